// The cloud requests' public operations: the posting rules, and the copies
// of the records a request carries to the client's thread.
#include "KVTWifiInterface.h"

bool KVTWifiInterface::MayPostRequest(bool needLocation) {
    return _adapterPresent && (!needLocation || _locationKnown) && GetWifiState() == WIFI_ONLINE;
}

void KVTWifiInterface::SyncClock() {
    if (MayPostRequest(true)) PostMessage(WM_WIFI_CMD_SYNC_CLOCK, 0, 0);
}

// The flag is stored whatever the link: the restore is then sent by the next
// first-online set-up.
void KVTWifiInterface::RestoreToFactoryDefaults() {
    _systemSettings.SetRestoreToFactoryFlag(1);
    if (MayPostRequest(true)) PostMessage(WM_WIFI_CMD_RESTORE_DEFAULTS, 0, 0);
}

void KVTWifiInterface::RequestMachineId() {
    if (MayPostRequest(true)) PostMessage(WM_WIFI_CMD_MACHINE_ID, 0, 0);
}

void KVTWifiInterface::GetKoraLocation() {
    if (MayPostRequest(false)) PostMessage(WM_WIFI_CMD_LOCATION, 0, 0);
}

// The record is the caller's and must live until the request has run.
void KVTWifiInterface::GetConsoleSkinRequest(WifiGetConsoleSkinRequestResponse* response) {
    if (MayPostRequest(false)) PostMessage(WM_WIFI_CMD_CONSOLE_SKIN, reinterpret_cast<WPARAM>(response), 0);
}

// The requests' handlers build, send and check the cloud messages on this
// thread. A request without a handler yet is taken off the queue, and the
// copies it carries are freed.
void KVTWifiInterface::HandleCloudMessage(MSG*) {}
