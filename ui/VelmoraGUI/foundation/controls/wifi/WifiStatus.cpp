// The Wi-Fi status and its one look at the client.
#include "WifiStatus.h"

#include "KVTWifiInterface.h"
#include "WifiInterfaceGlobal.h"
#include "WifiNetworks.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/PageWnd.h"

#include <tuple>

namespace {

// What a status icon shows: the link's icon while connected, the frame
// while joining, else nothing.
auto Shown() {
    // The bars count only while connected and the frame only while connecting; otherwise each
    // reads as 0, so a leftover value behind a hidden icon never looks like a change.
    return std::make_tuple(g_wifiConnected, g_wifiConnecting, g_wifiConnected ? g_wifiState : 0,
                           g_wifiConnected ? g_wifiBars : 0, g_wifiConnecting ? WifiIconFrame() : 0);
}

}  // namespace

bool g_wifiConnected = false;
bool g_wifiConnecting = false;
int g_wifiState = 0;
int g_wifiBars = 0;
std::wstring g_wifiNetwork;
int g_wifiJoinFrame = 0;

void RefreshWifiStatus(CPageWnd* shown, bool tick) {
    // Taken before any global is overwritten, since the comparison at the end needs the old
    // picture.
    const auto before = Shown();
    const bool wasJoining = IsJoiningState(g_wifiState);
    g_wifiState = g_wifiInterface ? (int)g_wifiInterface->GetWifiState() : 0;
    g_wifiConnected = g_wifiState == KVTWifiInterface::WIFI_CONNECTED || g_wifiState == KVTWifiInterface::WIFI_ONLINE;
    const bool joining = IsJoiningState(g_wifiState);
    g_wifiConnecting = joining && shown && shown->ShowsWifiJoin();
    // The bars keep their last value once the link drops, while the name below is emptied.
    if (g_wifiConnected) g_wifiBars = g_wifiInterface->GetSignalStrength();
    g_wifiNetwork = g_wifiConnected ? g_wifiInterface->GetCurrentSSID() : std::wstring();
    // The first look that finds a joining shows frame 0; later ticks give 1, 2 and so on to 19,
    // then 0 again. A look without a tick leaves the frame where it is.
    if (!joining || !wasJoining) g_wifiJoinFrame = 0;
    else if (tick) g_wifiJoinFrame = (g_wifiJoinFrame + 1) % kWifiJoinFrames;
    if (Shown() != before && shown && shown->m_hWnd) ::PostMessageW(shown->m_hWnd, WM_WIFI_STATUS_CHANGED, 0, 0);
}

// Stored unchecked and without a post; the next RefreshWifiStatus overwrites all of it.
void StageWifiStatus(bool connected, bool connecting, int state, int bars, int joinFrame, const std::wstring& network) {
    g_wifiConnected = connected;
    g_wifiConnecting = connecting;
    g_wifiState = state;
    g_wifiBars = bars;
    g_wifiJoinFrame = joinFrame;
    g_wifiNetwork = network;
}
