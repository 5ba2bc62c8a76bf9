// The shared network list and joining a network.
#include "WifiNetworks.h"

#include "WifiInterfaceGlobal.h"
#include "WifiPanel.h"

#include <algorithm>

// Rebuilds the shared network list from the client and hands it the network to join, remembering
// that name so that the lists can recognise its row. Both jobs do without the client while
// g_wifiInterface is null.
std::vector<KVTWifiInterface::Network> g_networkList;
CWifiPanel* g_wifiPanel = nullptr;
std::wstring g_wifiChosenNetwork;

void SetWifiChosenNetwork(const std::wstring& network) { g_wifiChosenNetwork = network; }

void RefreshNetworkList(CWifiPanel* panel) {
    g_networkList.clear();
    if (g_wifiInterface) {
        g_wifiInterface->GetNetworkList(&g_networkList);
        const std::wstring current = g_wifiInterface->GetCurrentSSID();
        const bool listed = std::any_of(g_networkList.begin(), g_networkList.end(),
                                        [&](const KVTWifiInterface::Network& n) { return n.SSID == current; });
        // An empty current name adds no row. An added one carries just its name and signal.
        if (!current.empty() && !listed) {
            KVTWifiInterface::Network inUse;
            inUse.SSID = current;
            inUse.Signal = g_wifiInterface->GetSignalStrength();
            g_networkList.insert(g_networkList.begin(), inUse);
        }
    }
    // Comes last, because the panel counts its rows and pages from the finished list.
    if (panel) panel->ShowFirstPage();
}

void AddHiddenNetwork(std::wstring ssid, std::wstring key) {
    // Must come before the std::move below, which may leave ssid empty, and before the client
    // test, so the choice is kept either way.
    SetWifiChosenNetwork(ssid);
    if (!g_wifiInterface) return;
    PreferredNetwork network;
    network.SSID = std::move(ssid);
    network.Key = std::move(key);
    network.Hidden = true;
    g_wifiInterface->AddPreferredNetwork(&network, true);
    g_wifiInterface->UpdatePreferredList();
}

bool IsJoiningState(int state) {
    return state == KVTWifiInterface::WIFI_RECONNECT || state == KVTWifiInterface::WIFI_WAIT_FOR_IP;
}
