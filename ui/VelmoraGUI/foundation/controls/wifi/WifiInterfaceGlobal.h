// The main window's Wi-Fi and cloud client, which the Wi-Fi status, the
// network list and the cloud requests use: null until the main window has
// set the client up (it then stays for the life of the program). GUI thread.
#pragma once

class KVTWifiInterface;

extern KVTWifiInterface* g_wifiInterface;
