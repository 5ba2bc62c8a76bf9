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

// Stores the network as a hidden preferred network of the client and asks
// it to update its list; the client's thread then joins it. The SSID and key
// go as given: text typed on the on-screen keyboard is undoubled by its page
// first. Nothing without a client.
void AddHiddenNetwork(std::wstring ssid, std::wstring key);

// The client is joining the network written last: it waits for its next
// round (WIFI_RECONNECT, which one round can take to online) or for an
// address (WIFI_WAIT_FOR_IP). The joined network's row shows the joining
// frames all that while.
bool IsJoiningState(int state);

// True when the client is joined to no network, or to one of g_networkList's
// (SSIDs compared case-sensitively); without a client, true.
bool IsCurrentNetworkKnown();
