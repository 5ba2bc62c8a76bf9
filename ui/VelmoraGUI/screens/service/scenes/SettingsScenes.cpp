// The settings page's scenes.
#include "SettingsScenes.h"

#include "foundation/controls/scenes/SceneSupport.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "records/ServiceLog.h"
#include "screens/service/SettingsScreen.h"
#include "settings/SystemSettings.h"

#include "device/Simulator.h"

namespace {

// The page, opened in service access in About on a machine with some use.
CSettingsScreen* OpenPage(scenes::Windows& keeper, CWnd* parent) {
    // The totals are stored before the page is made, so About finds them when it opens. The keeper
    // owns the page, and the pointer returned is good only while the keeper lives.
    _systemSettings.SetAccumulatedDistance(1234.5);
    _systemSettings.SetAccumulatedTime(7200);
    auto* page = keeper.Keep(std::make_unique<CSettingsScreen>(parent));
    page->Open(ACCESS_SERVICE);
    return page;
}

// The button's index travels in LPARAM and WPARAM stays 0. SendMessage returns after the page has
// handled the click, so presses take effect in the order written.
void Press(CSettingsScreen* page, int index) { page->SendMessage(WM_BUTTON_CLICK, 0, (LPARAM)index); }

// Only the release is sent, with no press before it. MAKELPARAM packs x into the low 16 bits and y
// into the high 16, in the page's own coordinates.
void Touch(CSettingsScreen* page, POINT at) { page->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y)); }

// Rows count from 0 and are not checked against the table, so `row` must be one that the layout
// has.
POINT RowCentre(int row) {
    const RECT& r = g_layoutMetrics->service.listRowTouch[(size_t)row];
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::unique_ptr<SceneWindows> About(CWnd* parent, const std::function<void()>&) {
    auto keeper = std::make_unique<scenes::Windows>();
    OpenPage(*keeper, parent);
    return keeper;
}

// RowCentre(1) is only a place on the screen, the second row of whatever section is showing, so
// the defaults section has to be opened before the touch.
std::unique_ptr<SceneWindows> DefaultsPad(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<scenes::Windows>();
    CSettingsScreen* page = OpenPage(*keeper, parent);
    Press(page, SideButtonOf(SECTION_DEFAULTS));
    pump();
    Touch(page, RowCentre(1));
    return keeper;
}

std::unique_ptr<SceneWindows> RegionLanguages(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<scenes::Windows>();
    CSettingsScreen* page = OpenPage(*keeper, parent);
    Press(page, SideButtonOf(SECTION_REGION));
    pump();
    // The third row of the region section; the touch opens its language list.
    Touch(page, RowCentre(2));
    return keeper;
}

std::unique_ptr<SceneWindows> ServiceLogList(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<scenes::Windows>();
    CSettingsScreen* page = OpenPage(*keeper, parent);
    std::vector<ServiceEvent> events;
    ServiceLog::LoadEvents(&events);
    // Sample events are written only into an empty log, so building the scene again does not pile
    // up more of them. This happens before the section is pressed, so the list finds them when it
    // opens.
    if (events.empty()) {
        ServiceLog::LogServiceEvent(1, 0, 0);
        // 1234.5 is the distance OpenPage stores, so the event agrees with the machine's total.
        ServiceLog::LogServiceEvent(0, 1234.5, 2.0);
        ServiceLog::LogServiceEvent(2, 0, 0);
        ServiceLog::LogServiceEvent(10, 0, 0);
    }
    Press(page, SideButtonOf(SECTION_SERVICE_LOG));
    pump();
    return keeper;
}

std::unique_ptr<SceneWindows> ErrorLogList(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<scenes::Windows>();
    CSettingsScreen* page = OpenPage(*keeper, parent);
    std::vector<ErrorEvent> errors;
    ErrorLog::LoadErrors(&errors);
    // As with the service log, samples go only into an empty log. Code 26 is logged twice in a
    // row, so the list has to deal with a repeated error.
    if (errors.empty()) {
        ErrorLog::LogError(26);
        ErrorLog::LogError(26);
        ErrorLog::LogError(0x41);
    }
    Press(page, SideButtonOf(SECTION_ERROR_LOG));
    pump();
    return keeper;
}

std::unique_ptr<SceneWindows> FactoryQuestion(CWnd* parent, const std::function<void()>& pump) {
    auto keeper = std::make_unique<scenes::Windows>();
    CSettingsScreen* page = OpenPage(*keeper, parent);
    Press(page, SideButtonOf(SECTION_DEFAULTS));
    pump();
    // The scene stops at the question and sends no answer to it.
    Press(page, SETTINGS_FACTORY_RESET);
    return keeper;
}

// Tells the simulated device and the settings the same machine, which must not drift apart. `type`
// indexes kTypes unchecked and so must be 0 to 3: type 2 with model 4 sends "machine bike 4".
void SetMachine(int type, int model, bool club) {
    static const char* const kTypes[] = {"treadmill", "elliptical", "bike", "vertan"};
    PlatformDevice_Control(std::string("machine ") + kTypes[type] + " " + std::to_string(model));
    _systemSettings.SetMachineType((tagMACHINE_TYPE)type);
    _systemSettings.SetModel(model);
    _systemSettings.SetIsInClub(club);
}

// A scene's windows on the machine it shows; once the windows are gone, the
// machine before comes back.
class ServiceKeeper : public SceneWindows {
public:
    // The old machine is read in the initialisers, before SetMachine overwrites it, and the new
    // one is in place before any page is opened.
    ServiceKeeper(int type, int model, bool club)
        : _type((int)_systemSettings.GetMachineType()), _model(_systemSettings.GetModel()),
          _club(_systemSettings.GetIsInClub()) {
        SetMachine(type, model, club);
    }
    ~ServiceKeeper() override {
        // Closed by hand because members are destroyed only after this body: without it the pages
        // would still be open while the machine changes under them.
        windows.reset();
        SetMachine(_type, _model, _club);
    }
    std::unique_ptr<scenes::Windows> windows = std::make_unique<scenes::Windows>();

private:
    int _type, _model;
    bool _club;
};

// The keeper comes first so that the page is built for the given machine; it then carries both the
// page and the way back to the caller.
std::unique_ptr<SceneWindows> SettingsRows(int type, int model, bool club, CWnd* parent,
                                           const std::function<void()>& pump) {
    auto keeper = std::make_unique<ServiceKeeper>(type, model, club);
    CSettingsScreen* page = OpenPage(*keeper->windows, parent);
    Press(page, SideButtonOf(SECTION_SETTINGS));
    pump();
    return keeper;
}

std::unique_ptr<SceneWindows> ClubTreadmill(CWnd* parent, const std::function<void()>& pump) {
    return SettingsRows(0, 4, true, parent, pump);
}

std::unique_ptr<SceneWindows> InductionBike(CWnd* parent, const std::function<void()>& pump) {
    return SettingsRows(2, 4, false, parent, pump);
}

// Opens choice `choice` of the test section on the given machine. The section is pressed first
// because the choice buttons belong to it. `opened` is written without a check, so callers that do
// not need the page still pass an address; what it receives is borrowed from the returned keeper.
std::unique_ptr<SceneWindows> TestPage(int type, int model, int choice, CWnd* parent, const std::function<void()>& pump,
                                       CSettingsScreen** opened) {
    auto keeper = std::make_unique<ServiceKeeper>(type, model, false);
    CSettingsScreen* page = OpenPage(*keeper->windows, parent);
    Press(page, SideButtonOf(SECTION_TEST));
    pump();
    Press(page, SETTINGS_FIRST_CHOICE + choice);
    pump();
    *opened = page;
    return keeper;
}

std::unique_ptr<SceneWindows> EngineeringTrace(CWnd* parent, const std::function<void()>& pump) {
    CSettingsScreen* page = nullptr;
    auto keeper = TestPage(0, 0, 0, parent, pump, &page);
    CEngineeringTestScreen& test = page->TestScreen();
    // The mode is set before the stroke, so that the touch test is the one that receives it.
    test.SetMode(ENGINEERING_TOUCH);
    // A stroke that leaves the corridor half-way.
    const int w = CSystemSettings::GetScreenWidth();
    const EngineeringLayout& l = CEngineeringTestScreen::Layout();
    // The slope of line A, taken from the layout so that the stroke fits any screen size; the line
    // must not be vertical.
    const double s = (double)(l.lineAEnd.y - l.lineAStart.y) / (l.lineAEnd.x - l.lineAStart.x);
    auto at = [&](int i) {
        // Multiplying before dividing spreads the rounding over the stroke. At a width of 1280 a
        // step is 22 pixels, so x runs from 120 at step 0 to 978 at step 39.
        const int x = 120 + i * (w - 400) / 40;
        // The first part is the line of slope s through (20, 20), parallel to line A. From step 26
        // on, each step adds 6 pixels downwards: 6 at step 26 and 84 at step 39, which takes the
        // stroke out of the corridor.
        return MAKELPARAM(x, (int)(s * x - 20 * s + 20) + (i > 25 ? (i - 25) * 6 : 0));
    };
    test.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(0));
    for (int i = 1; i < 40; ++i) test.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(i));
    // Released where the last move ended, so the release adds no further stretch to the stroke.
    test.SendMessage(WM_LBUTTONUP, 0, at(39));
    return keeper;
}

std::unique_ptr<SceneWindows> EngineeringKeys(CWnd* parent, const std::function<void()>& pump) {
    CSettingsScreen* page = nullptr;
    auto keeper = TestPage(0, 0, 1, parent, pump, &page);
    // Seven key messages go straight to the test screen, in this order; 38 comes twice, so one key
    // is seen pressed again.
    for (int key : {40, 38, 38, 57, 32, 99, 62}) page->TestScreen().SendMessage(WM_CONSOLE_KEY, key, 0);
    return keeper;
}

std::unique_ptr<SceneWindows> EngineeringTreadmill(CWnd* parent, const std::function<void()>& pump) {
    CSettingsScreen* page = nullptr;
    return TestPage(0, 2, 3, parent, pump, &page);
}

std::unique_ptr<SceneWindows> EngineeringBike(CWnd* parent, const std::function<void()>& pump) {
    CSettingsScreen* page = nullptr;
    return TestPage(2, 0, 3, parent, pump, &page);
}

}  // namespace

const std::vector<GalleryScene>& ServiceScenes() {
    // These scenes change the machine and so are built on a ServiceKeeper, while those of
    // SettingsScenes run on whatever machine is set.
    static const std::vector<GalleryScene> scenes = {
        {"settings-club-treadmill", &ClubTreadmill},
        {"settings-induction-bike", &InductionBike},
        {"engineering-trace", &EngineeringTrace},
        {"engineering-keys", &EngineeringKeys},
        {"engineering-hardware-treadmill", &EngineeringTreadmill},
        {"engineering-hardware-bike", &EngineeringBike},
    };
    return scenes;
}

const std::vector<GalleryScene>& SettingsScenes() {
    // Filled on the first call and kept, so callers may hold on to the reference.
    static const std::vector<GalleryScene> scenes = {
        {"settings-about", &About},
        {"settings-defaults-pad", &DefaultsPad},
        {"settings-region-languages", &RegionLanguages},
        {"settings-service-log", &ServiceLogList},
        {"settings-error-log", &ErrorLogList},
        {"settings-factory-question", &FactoryQuestion},
    };
    return scenes;
}
