// The removable drives and the key thread.
//
// The removable drives ("\hdd", "\hdd2", below the device root) may stop
// answering for as long as they stay in, their mount points included: the
// thread that acts on the stop key and feeds the board's watchdog (the key
// thread) makes no file call at or below one. The file layer reports every
// such call it is given, whatever built its path: a debug line "<device
// path>: a file call of the key thread on a removable drive", and the path
// kept for PlatformFile_TakeKeyThreadDriveCalls (the first few since the
// last take). The console's link to the board (MOTLINKThread::Start with a
// window, device/Corvix.h) names that window's thread the key thread, and
// its Stop names none again.
#pragma once

#include "core/Types.h"

#include <string>
#include <vector>

// The key thread (0: none).
void PlatformFile_SetKeyThread(DWORD threadId);
// The device paths reported since the last take, in order.
std::vector<std::wstring> PlatformFile_TakeKeyThreadDriveCalls();
// Whether the device path names a removable drive's mount point or a file
// below it, from its spelling alone (no file call: any thread may ask).
bool PlatformFile_OnRemovableDrive(const std::wstring& devicePath);
