// The manual clock for tests.
//
// PlatformClock_UseManual switches the process to a clock that stands still
// until PlatformClock_Advance moves it. Advancing wakes every sleeper and wait
// whose time has come and makes due timers fire, so tests never sleep in real
// time; PlatformClock_UseReal goes back to the real clock (each test of a
// program starts on it, whatever the one before used). PlatformClock_Settle
// then waits (in real time, bounded) until every thread started with
// CreateThread is blocked in a wait of the layer with nothing left to do, so
// that a test can check what those threads did.
#pragma once

#include "core/Types.h"

extern "C" {
// utcStart: the UTC time the clock starts at (null: 2026-01-01 12:00:00).
// tickStart: the first GetTickCount value (lets a test reach the 32-bit wrap).
void PlatformClock_UseManual(const SYSTEMTIME* utcStart, DWORD tickStart);
BOOL PlatformClock_IsManual();
// Back to the real clock; every wait takes its deadline as a time of it.
void PlatformClock_UseReal();
void PlatformClock_Advance(DWORD milliseconds);
// Advances in steps of `step` ms, settling after each step.
void PlatformClock_AdvanceBy(DWORD milliseconds, DWORD step);
// TRUE when every layer thread settled within `realTimeoutMs`.
BOOL PlatformClock_Settle(DWORD realTimeoutMs);
}
