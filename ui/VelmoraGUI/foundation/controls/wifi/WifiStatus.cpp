// The Wi-Fi status and its one look at the client.
#include "WifiStatus.h"

#include "KVTWifiInterface.h"
#include "WifiInterfaceGlobal.h"
#include "WifiNetworks.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/PageWnd.h"

#include <tuple>

namespace {

constexpr int kIconFrames = 5;
// Connected, the animation stands before its first frame.
constexpr int kFrameBeforeFirst = kIconFrames - 1;

// What a status icon shows: the link's icon while connected, the frame
// while joining, else nothing.
auto Shown() {
    return std::make_tuple(g_wifiConnected, g_wifiConnecting, g_wifiConnected ? g_wifiState : 0,
                           g_wifiConnected ? g_wifiBars : 0, g_wifiConnecting ? g_wifiIconFrame : 0);
}

}  // namespace

bool g_wifiConnected = false;
bool g_wifiConnecting = false;
int g_wifiState = 0;
int g_wifiBars = 0;
int g_wifiIconFrame = kFrameBeforeFirst;

void RefreshWifiStatus(CPageWnd* shown, bool tick) {
    const auto before = Shown();
    const bool wasConnecting = g_wifiConnecting;
    g_wifiState = g_wifiInterface ? (int)g_wifiInterface->GetWifiState() : 0;
    g_wifiConnected = g_wifiState == KVTWifiInterface::WIFI_CONNECTED || g_wifiState == KVTWifiInterface::WIFI_ONLINE;
    g_wifiConnecting = IsJoiningState(g_wifiState) && shown && shown->ShowsWifiJoin();
    if (g_wifiConnected) {
        g_wifiBars = g_wifiInterface->GetSignalStrength();
        g_wifiIconFrame = kFrameBeforeFirst;
    }
    if (g_wifiConnecting && (tick || !wasConnecting)) g_wifiIconFrame = (g_wifiIconFrame + 1) % kIconFrames;
    if (Shown() != before && shown && shown->m_hWnd) ::PostMessageW(shown->m_hWnd, WM_WIFI_STATUS_CHANGED, 0, 0);
}

void StageWifiStatus(bool connected, bool connecting, int state, int bars, int iconFrame) {
    g_wifiConnected = connected;
    g_wifiConnecting = connecting;
    g_wifiState = state;
    g_wifiBars = bars;
    g_wifiIconFrame = iconFrame;
}
