// CConsoleWifi: the Wi-Fi client's reports: stored networks, cloud request
// results, the link's rounds and its coming online, and the Wi-Fi status
// they decide.
#include "ConsoleWifi.h"

#include "core/Files.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/PageWnd.h"
#include "settings/DebugOut.h"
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
// Certificates of the cloud service's secure connections.
const wchar_t* const kCertificateFiles[] = {L"\\Nand Flash\\certs\\GoDaddy.cer", L"\\Nand Flash\\certs\\certfile.cer"};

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

CConsoleWifi::CConsoleWifi(IWifiHost& host) : _host(host) {}

void CConsoleWifi::Start(HWND window) {
    _client.SetParent(window);
    _client.SetUserList(&g_users);
    for (const wchar_t* certificate : kCertificateFiles) {
        if (GetFileAttributesW(certificate) == INVALID_FILE_ATTRIBUTES)
            vcs::DebugOut(std::wstring(L"Start-up: no certificate ") + certificate);
        _client.AddCertificateFile(certificate);
    }
    _client.Start();
    g_wifiInterface = &_client;
}

LRESULT CConsoleWifi::OnAddPreferredNetwork(WPARAM, LPARAM index) {
    PreferredNetwork network = _systemSettings.GetPreferredNetwork((int)index);
    _client.AddPreferredNetwork(&network, false);
    _client.UpdatePreferredList();
    return 0;
}

LRESULT CConsoleWifi::OnOnline(WPARAM, LPARAM) {
    _noResponses = 0;
    Follow(false);
    return 0;
}

void CConsoleWifi::EnterStandby() {
    _client.EnterEup();
    _noResponses = 0;
}

// The one place that decides the Wi-Fi status every page shows.
void CConsoleWifi::Follow(bool tick) { RefreshWifiStatus(_host.CurrentPage(), tick); }

LRESULT CConsoleWifi::OnRequestResult(WPARAM request, LPARAM status) {
    const int id = (int)request;
    if ((int)status == kStatusNoResponse) {
        CountNoResponse(id);
        return 0;
    }
    if (id == WIFI_REQ_SYNC_CLOCK && status == kStatusSuccess) {
        _host.TellShownPage(WM_CLOCK_SYNCED, 1, status);
    } else if (OneOf(id, kUserRequests)) {
        _host.TellUserPageOverWorkout(_host.Showing(kWorkoutPage));
        _host.TellPage(kUserPage, WM_CLOUD_USER_RESULT, request, status);
    } else if (id == WIFI_REQ_MACHINE_ID && status == kStatusSuccess) {
        if (_host.Showing(kSettingsPage)) _host.TellPage(kSettingsPage, WM_MACHINE_ID_RESULT, request, status);
    } else if (id == WIFI_REQ_UNLINK_USER && status == kStatusSuccess) {
        ResetUnlinkedUser();
    }
    return 0;
}

// Before a server is known every no-response counts, and the page that shows
// hears of the third; during a workout the workout page's own count decides.
void CConsoleWifi::CountNoResponse(int request) {
    if (_client.GetWifiEngineeringInfo(kUrlInfo).size() <= kNoServerUrlLength) {
        if (++_noResponses == kNoResponseNotice) _host.TellShownPage(WM_CLOUD_NO_RESPONSE, 0, 0);
    } else if (_host.Showing(kWorkoutPage)) {
        if (++_workoutNoResponses == kNoResponseNotice) _host.TellShownPage(WM_CLOUD_NO_RESPONSE, 0, 0);
    } else if (OneOf(request, kNoticedRequests)) {
        _host.TellShownPage(WM_CLOUD_NO_RESPONSE, 0, 0);
    }
}

// The slot the unlink was for goes back to its defaults while it is still
// linked or logged in; the guest slot and an unknown one stay.
void CConsoleWifi::ResetUnlinkedUser() {
    const int slot = _client.LastUnlinkSlot();
    if (slot <= 0 || slot >= (int)g_users.size()) return;
    CUser user;
    if (!CUsers::CopyUser(&g_users, slot, user) || !(user._setup != 0 || user._cloudLinked)) return;
    user.DeleteUser(DefaultFirstName(slot), L"");
    CUsers::StoreUser(&g_users, slot, user);
}
