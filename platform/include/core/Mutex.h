// Mutexes, named and unnamed.
//
// A mutex is a waitable kernel object (core/Handles.h): WaitForSingleObject
// takes it, ReleaseMutex gives it back. It is recursive: the owning thread may
// take it again and must release it as often as it took it; a thread that does
// not own it cannot release it (ERROR_NOT_OWNER).
//
// A named mutex is one object per name in a process (names are compared with
// their case): creating a name that exists returns a new handle to the same
// object, leaves the initial-owner request aside and sets ERROR_ALREADY_EXISTS
// (a fresh one sets ERROR_SUCCESS). It also excludes the other processes of
// the device: while a thread of this process owns it, the process holds an
// exclusive lock on a file under the device root's system folder, and a
// process that dies loses that lock. Another process's release is not seen as
// an event here, so waits on a named mutex check it every few milliseconds of
// real time; their time-outs still run on the layer's clock.
#pragma once

#include "core/Types.h"

extern "C" {
// name: null or empty for an unnamed mutex. Null on failure (GetLastError).
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
BOOL ReleaseMutex(HANDLE mutex);
}
