// The Wi-Fi status every page shows: the Wi-Fi client's link state and
// signal bars as the main window last read them, and what the status icons
// draw from them.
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
// The frame of the joining animation the status icons draw, 0 to 4: one
// step a second while it runs, 0 first.
extern int g_wifiIconFrame;

// One look at the client (g_wifiInterface) for the page `shown` (null: none
// shows); `tick`: a second has passed, so a running animation steps on.
// When what a status icon shows changed, `shown` hears WM_WIFI_STATUS_CHANGED.
void RefreshWifiStatus(CPageWnd* shown, bool tick);
// The status as given, for a scene or a test that shows one; no page hears.
void StageWifiStatus(bool connected, bool connecting, int state, int bars, int iconFrame = 0);
