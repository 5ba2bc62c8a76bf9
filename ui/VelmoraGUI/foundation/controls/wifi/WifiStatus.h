// The Wi-Fi status every page shows: the Wi-Fi client's link state, signal
// bars and network in use as the main window last read them, and what the
// status icons draw from them.
//
// One place decides it. The client reports its link to the main window
// (WM_WIFI_LIST_UPDATED after each of its rounds, WM_WIFI_ONLINE); the main
// window's handler of those reports, which also looks once a second (the
// client does not report its signal bars), calls RefreshWifiStatus, and
// that posts WM_WIFI_STATUS_CHANGED to the page that shows when what a
// status icon shows changed. Pages and controls only read it; scenes and
// tests put a status in place with StageWifiStatus. tools/SeamCheck fails
// when any other file calls either. The start values hold until the first
// look. GUI thread.
#pragma once

#include <string>

class CPageWnd;

// Connected or online: a signal icon shows.
extern bool g_wifiConnected;
// Joining (waiting for an address or reconnecting) while the page that shows joins a network (the
// region page's connection tab): the joining animation runs.
extern bool g_wifiConnecting;
// The link's state at the last look (KVTWifiInterface::WIFI_STATE; 0
// without a client).
extern int g_wifiState;
// The signal bars of the network in use at the last look while connected.
extern int g_wifiBars;
// The name of the network in use at the last look while connected; empty
// otherwise. The pages mark the network in use by it.
extern std::wstring g_wifiNetwork;
// The joining animation's one frame, which every picture of a joining
// draws from: 0 while the client does not join and at the look that finds
// it joining, one step at each look a second later while it still joins
// (it runs on through kWifiJoinFrames, the cycle of every picture).
extern int g_wifiJoinFrame;
constexpr int kWifiJoinFrames = 20;
// The status icon's picture of the frame, 0 to 4 (five pictures).
inline int WifiIconFrame() { return g_wifiJoinFrame % 5; }
// A joining row's picture of the frame, 1 to 4 (four pictures: the Wi-Fi
// panel's row and the first-boot list's row of the network being joined).
inline int WifiRowFrame() { return 1 + g_wifiJoinFrame % 4; }

// One look at the client (g_wifiInterface) for the page `shown` (null: none
// shows); `tick`: a second has passed, so a running joining steps on.
// When what a status icon shows changed, `shown` hears WM_WIFI_STATUS_CHANGED.
void RefreshWifiStatus(CPageWnd* shown, bool tick);
// The status as given, for a scene or a test that shows one; no page hears.
void StageWifiStatus(bool connected, bool connecting, int state, int bars, int joinFrame = 0,
                     const std::wstring& network = L"");
