// The Wi-Fi client the pages read.
#include "WifiInterfaceGlobal.h"

KVTWifiInterface* g_wifiInterface = nullptr;
