// The Wi-Fi client's reports: stored networks, cloud request results, the
// link's rounds and its coming online, and the Wi-Fi status they decide.
#include "ConsoleWnd.h"

#include "ConsolePages.h"
#include "ProcessEntry.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "settings/SystemSettings.h"

#include <algorithm>

namespace {

constexpr int kStatusSuccess = 0;
constexpr int kStatusNoResponse = 51;
// Repeated no-responses before the page that shows hears of it.
constexpr int kNoResponseNotice = 3;
// A cloud URL this short names no server yet.
constexpr size_t kNoServerUrlLength = 8;
constexpr int kUrlInfo = 4;

// Requests whose no-response the page that shows hears of at once.
constexpr int kNoticedRequests[] = {WIFI_REQ_SYNC_CLOCK,     WIFI_REQ_SYNC_USER,     WIFI_REQ_LOGIN,
                                    WIFI_REQ_REGISTER,       WIFI_REQ_MACHINE_ID,    WIFI_REQ_CHECK_XID,
                                    WIFI_REQ_RESET_PASSCODE, WIFI_REQ_USER_CALORIES, WIFI_REQ_UNLINK_USER};
// Requests of the user page, whose results it shows.
constexpr int kUserRequests[] = {WIFI_REQ_LOGIN, WIFI_REQ_REGISTER, WIFI_REQ_CHECK_XID, WIFI_REQ_RESET_PASSCODE,
                                 WIFI_REQ_USER_CALORIES};

bool OneOf(int request, const auto& requests) {
    return std::find(std::begin(requests), std::end(requests), request) != std::end(requests);
}

// The default first name of a slot reset after an unlink.
std::wstring DefaultFirstName(int slot) {
    const wchar_t letter = slot >= 1 && slot <= 3 ? (wchar_t)(L'A' + slot - 1) : L'D';
    return std::wstring(L"User ") + letter;
}

}  // namespace

LRESULT CConsoleWnd::OnAddPreferredNetwork(WPARAM, LPARAM index) {
    PreferredNetwork network = _systemSettings.GetPreferredNetwork((int)index);
    _wifiClient.AddPreferredNetwork(&network, false);
    _wifiClient.UpdatePreferredList();
    return 0;
}

LRESULT CConsoleWnd::OnWifiOnline(WPARAM, LPARAM) {
    SetCloudNoResponseCount(0);
    FollowWifiLink(false);
    return 0;
}

LRESULT CConsoleWnd::OnWifiListUpdated(WPARAM wParam, LPARAM lParam) {
    FollowWifiLink(false);
    return ForwardToSetupScreens(wParam, lParam);
}

// The one place that decides the Wi-Fi status every page shows.
void CConsoleWnd::FollowWifiLink(bool tick) { RefreshWifiStatus(_currentPage, tick); }

LRESULT CConsoleWnd::OnWifiRequestResult(WPARAM request, LPARAM status) {
    const int id = (int)request;
    if ((int)status == kStatusNoResponse) {
        CountCloudNoResponse(id);
        return 0;
    }
    if (id == WIFI_REQ_SYNC_CLOCK && status == kStatusSuccess) {
        if (_currentPage) PostMessageW(_currentPage->m_hWnd, WM_CLOCK_SYNCED, 1, status);
    } else if (OneOf(id, kUserRequests)) {
        UserScreen()->_workoutPageCurrent = _currentPage == _pages[kWorkoutPage];
        PostMessageW(_pages[kUserPage]->m_hWnd, WM_CLOUD_USER_RESULT, request, status);
    } else if (id == WIFI_REQ_MACHINE_ID && status == kStatusSuccess) {
        if (_currentPage == _pages[kSettingsPage])
            PostMessageW(_pages[kSettingsPage]->m_hWnd, WM_MACHINE_ID_RESULT, request, status);
    } else if (id == WIFI_REQ_UNLINK_USER && status == kStatusSuccess) {
        ResetUnlinkedUser();
    }
    return 0;
}

// Before a server is known every no-response counts, and the page that shows
// hears of the third; during a workout the workout page counts its own.
void CConsoleWnd::CountCloudNoResponse(int request) {
    if (_wifiClient.GetWifiEngineeringInfo(kUrlInfo).size() <= kNoServerUrlLength) {
        if (AddCloudNoResponse() == kNoResponseNotice && _currentPage)
            PostMessageW(_currentPage->m_hWnd, WM_CLOUD_NO_RESPONSE, 0, 0);
    } else if (_currentPage && _currentPage == _pages[kWorkoutPage]) {
        if (++WorkoutScreen()->_cloudNoResponseCount == kNoResponseNotice)
            PostMessageW(_currentPage->m_hWnd, WM_CLOUD_NO_RESPONSE, 0, 0);
    } else if (OneOf(request, kNoticedRequests) && _currentPage) {
        PostMessageW(_currentPage->m_hWnd, WM_CLOUD_NO_RESPONSE, 0, 0);
    }
}

// The slot the unlink was for goes back to its defaults while it is still
// linked or logged in; the guest slot and an unknown one stay.
void CConsoleWnd::ResetUnlinkedUser() {
    const int slot = _wifiClient.LastUnlinkSlot();
    if (slot <= 0 || slot >= (int)g_users.size()) return;
    CUser user;
    if (!CUsers::CopyUser(&g_users, slot, user) || !(user._setup != 0 || user._cloudLinked)) return;
    user.DeleteUser(DefaultFirstName(slot), L"");
    CUsers::StoreUser(&g_users, slot, user);
}
