// The Vandero link: the status record for the linked player.
#include "ConsoleWnd.h"

#include "device/MOTLINK.h"
#include "settings/SystemSettings.h"

namespace {

// The code that switches the link on, which marks it active first.
constexpr int kVanderoSwitchOn = 170;

}  // namespace

void CConsoleWnd::SendVanderoStatus(int code) {
    if (code == kVanderoSwitchOn) _systemSettings.SetVanderoActive(1);
    unsigned char record[32];
    FillVanderoStatusBlock((unsigned short)code, record);
    if (_systemSettings.GetVanderoActive() != 0) MOTLINK_SetVanderoStatus(record, sizeof record);
}
