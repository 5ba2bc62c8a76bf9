// The Wi-Fi networks the set-up pages list, and joining one.
//
// g_networkList is the program's one list of the networks around the
// console, as the Wi-Fi client (g_wifiInterface) last scanned them; the
// Wi-Fi panel shows it four to a page and the first-boot page six. GUI
// thread only.
#pragma once

#include "KVTWifiInterface.h"

#include <string>
#include <vector>

class CWifiPanel;

extern std::vector<KVTWifiInterface::Network> g_networkList;
// The shared Wi-Fi panel (g_menuShared's), once the first menu screen made it.
extern CWifiPanel* g_wifiPanel;

// A fresh scan into g_networkList, the network in use put first when the
// scan lacks it; then the panel shows its first page. Without a client the
// list is empty.
void RefreshNetworkList(CWifiPanel* panel);

// The network last chosen to join, whose row the lists animate while the
// client waits for an address; written by AddHiddenNetwork (scenes and tests
// set it with SetWifiChosenNetwork). Its start value holds until then.
extern std::wstring g_wifiChosenNetwork;
void SetWifiChosenNetwork(const std::wstring& network);

// Joining a network: it becomes the chosen network, then the client stores
// it as a hidden preferred network and updates its list; the client's thread
// joins it at its next round. The SSID and key go as given: text typed on the
// on-screen keyboard is undoubled by its page first. Without a client only
// the choice is kept.
void AddHiddenNetwork(std::wstring ssid, std::wstring key);

// The client is joining the network written last: it waits for its next
// round (WIFI_RECONNECT, which one round can take to online) or for an
// address (WIFI_WAIT_FOR_IP). The joined network's row shows the joining
// frames all that while.
bool IsJoiningState(int state);
