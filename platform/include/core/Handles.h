// Handles and waiting.
//
// Every kernel object of the layer (file, thread, event, named mutex, process,
// find handle, module) is reached through a HANDLE taken from one table. A
// closed or unknown handle fails with ERROR_INVALID_HANDLE instead of touching
// freed memory. Waits read the layer's one clock (core/Time.h): a time-out
// runs on it, so a test that advances a manual clock wakes the waiters.
#pragma once

#include "core/Types.h"

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64

// The right to wait on a thread or process (OpenThread, OpenProcess), and the
// exit code of one that has not ended yet.
#define SYNCHRONIZE 0x00100000u
#define STILL_ACTIVE 259

extern "C" {
BOOL CloseHandle(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
}
