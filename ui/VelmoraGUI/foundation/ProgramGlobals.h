// The console program's globals that the pages read and write: the user
// slots, the current and the chosen user, the USB media controller and the
// machine interface of the machine type. They are defined here so that every
// page library and its tests link without the program; the main window sets
// them while it is built (and the machine interface whenever it hands the
// machine its limits).
//
// GUI thread, except g_users: the Wi-Fi client's thread works on the same
// records, so every access to the list goes through CUsers::Lock, and each
// thread copies a record under it before working on it (CUsers::CopyUser,
// CUsers::StoreUser).
#pragma once

#include "programs/ProgramTable.h"
#include "records/User.h"

#include <vector>

class IMachineInterface;
class USBPlayerController;

// The five user slots in the order of the table `users`; slot 0 is the guest.
extern std::vector<CUser> g_users;
// The slot of the user who uses the console.
extern int g_currentUserSlot;
// The slot last chosen on the home page (or by the last cloud login).
extern int g_selectedUserSlot;
// The one way to change the two slots: a change of user has one place to
// hook and to test. SetUserSlots makes the user both current and chosen.
void SetCurrentUserSlot(int slot);
void SetSelectedUserSlot(int slot);
void SetUserSlots(int slot);
// The main window's USB media controller; null until it is set up.
extern USBPlayerController* g_usbController;
// The machine interface of the machine type, the last that took the model's
// limits; null until then.
extern IMachineInterface* g_machineInterface;
// True once the console was asked to end (the main window's WM_CLOSE):
// from then on no page starts or moves the machine.
extern bool g_consoleEndRequested;
