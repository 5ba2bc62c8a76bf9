// The home page's sheets in English, German and Japanese: the page, its
// user list open, locked, and out of order.
#include "Sheets.h"
#include "app/HomeScreen.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/scenes/WindowBaseScenes.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "settings/SystemSettings.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The page with five named users, the guest current; what the scene changed
// is put back when it goes.
class HomeWindows : public SceneWindows {
public:
    // The initialisers copy the globals before the body overwrites them. The destructor needs
    // those copies, so nothing may touch g_users ahead of them.
    HomeWindows() : _users(g_users), _slot(g_currentUserSlot) {
        const wchar_t* names[] = {L"Guest", L"Anna", L"Ben", L"Chiara", L"Daniel"};
        // Replaces the whole list with five fresh users whose _id equals their slot, so no user
        // from before shows on a sheet.
        g_users.assign(5, CUser());
        for (int slot = 0; slot < 5; ++slot) {
            g_users[slot]._id = slot;
            g_users[slot]._name = names[slot];
        }
        g_currentUserSlot = 1;
    }
    ~HomeWindows() override {
        // The page goes first, while the users it was built with are still in place. The lock and
        // the out-of-order state are simply cleared, not saved and restored like the users and the
        // slot.
        page.reset();
        _systemSettings.UnlockScreen();
        _systemSettings.SetOutOfOrder(false);
        g_users = _users;
        g_currentUserSlot = _slot;
    }

    std::unique_ptr<CHomeScreen> page;

private:
    std::vector<CUser> _users;
    int _slot;
};

// HomeWindows is made before the page, since its constructor sets up the users that CHomeScreen is
// then built with. The pump lets messages queued by Show be handled before the scene is used.
std::unique_ptr<HomeWindows> ShowHome(CWnd* parent, const std::function<void()>& pump) {
    auto windows = std::make_unique<HomeWindows>();
    windows->page = std::make_unique<CHomeScreen>(parent);
    windows->page->Show();
    pump();
    return windows;
}

// SendMessage returns after the page has handled the click. The pump then handles what the click
// has queued, so the sheet shows the finished state.
void Click(CHomeScreen& page, int index, const std::function<void()>& pump) {
    page.SendMessage(WM_BUTTON_CLICK, (WPARAM)&page.Button(index), index);
    pump();
}

std::unique_ptr<SceneWindows> BuildHomePage(CWnd* parent, const std::function<void()>& pump) {
    return ShowHome(parent, pump);
}

std::unique_ptr<SceneWindows> BuildHomeUserList(CWnd* parent, const std::function<void()>& pump) {
    auto windows = ShowHome(parent, pump);
    Click(*windows->page, kHomeCurrentUser, pump);
    return windows;
}

std::unique_ptr<SceneWindows> BuildHomeLocked(CWnd* parent, const std::function<void()>& pump) {
    auto windows = ShowHome(parent, pump);
    Click(*windows->page, kHomeLock, pump);
    return windows;
}

std::unique_ptr<SceneWindows> BuildHomeOutOfOrder(CWnd* parent, const std::function<void()>& pump) {
    // Set before the page exists, so the page is built and shown in this state. HomeWindows'
    // destructor clears it again.
    _systemSettings.SetOutOfOrder(true);
    return ShowHome(parent, pump);
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<GalleryScene>& HomeScenes() {
    static const std::vector<GalleryScene> scenes = {{"home-page", &BuildHomePage},
                                                     {"home-user-list", &BuildHomeUserList},
                                                     {"home-locked", &BuildHomeLocked},
                                                     {"home-out-of-order", &BuildHomeOutOfOrder}};
    return scenes;
}

}  // namespace

std::vector<Sheet> HomeSheets() { return SceneSheets(HomeScenes()); }
