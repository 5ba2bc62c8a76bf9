// How long the key thread's messages take.
//
// The key thread (core/DriveCalls.h: the thread that acts on the stop key and
// feeds the board's watchdog) spends at most a second in one message. The
// layer times each DispatchMessageW of that thread on the one clock, from the
// call to its return (a dispatch inside another counts in the outer one), and
// keeps the longest, with its message and wParam, until it is taken. Whether
// the key thread is inside a dispatch, and how many it has finished, let a
// test move the manual clock while that thread waits in a message without
// charging it for the real time it merely runs.
#pragma once

#include "core/Types.h"

extern "C" {
struct PlatformKeyDispatch {
    DWORD ms;  // 0 when the key thread dispatched nothing since the last take
    UINT message;
    WPARAM wParam;
};
// The longest dispatch of the key thread since the last take; then forgotten.
PlatformKeyDispatch PlatformMessages_TakeLongestKeyDispatch();
// TRUE while the key thread is inside a dispatch; `finished` (may be null):
// the number of its dispatches that have returned.
BOOL PlatformMessages_KeyThreadInDispatch(DWORD* finished);
}
