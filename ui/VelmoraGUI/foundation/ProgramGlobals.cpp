// The console program's globals that the pages share.
#include "ProgramGlobals.h"

// Holds the shared state as plain globals; the list starts empty though both slots already read 0,
// so neither may index it before it is filled.
std::vector<CUser> g_users;
int g_currentUserSlot = 0;
int g_selectedUserSlot = 0;

void SetCurrentUserSlot(int slot) { g_currentUserSlot = slot; }
void SetSelectedUserSlot(int slot) { g_selectedUserSlot = slot; }
void SetUserSlots(int slot) {
    SetCurrentUserSlot(slot);
    SetSelectedUserSlot(slot);
}
USBPlayerController* g_usbController = nullptr;
IMachineInterface* g_machineInterface = nullptr;
bool g_consoleEndRequested = false;
