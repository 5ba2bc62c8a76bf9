// The main window's Wi-Fi and cloud client, which the status bars and the
// Wi-Fi panel read: null until the main window has set the client up (it
// then stays for the life of the program). GUI thread.
#pragma once

class KVTWifiInterface;

extern KVTWifiInterface* g_wifiInterface;
