// Threads, critical sections and events.
//
// CreateThread starts a thread of the layer. It has a 32-bit id that is never
// reused, a message queue from the moment CreateThread returns (a message
// posted before the thread first reads its queue is kept, core/Messages.h),
// and a handle that is signalled when the thread ends. Every thread, whoever
// made it, gets an id of the same kind from GetCurrentThreadId.
//
// Every blocking call here (waiting for a thread or an event, a critical
// section held by another thread) waits in the kernel's one wait: time-outs
// run on the layer's clock, and a thread blocked in any of them counts as
// settled for PlatformClock_Settle (core/TestClock.h).
//
// Thread priorities are recorded and read back, and applied to the host
// scheduler where the process may: TIME_CRITICAL and HIGHEST as real-time
// round-robin threads (priorities 2 and 1) where real time is permitted,
// otherwise, like the others, as the thread's nice value counted from the
// process's own: TIME_CRITICAL -20, HIGHEST -10, ABOVE_NORMAL -5, NORMAL 0,
// BELOW_NORMAL +5, LOWEST +10, ABOVE_IDLE +15, IDLE +19. Raising a thread
// above the process's own nice value takes CAP_SYS_NICE or RLIMIT_NICE;
// without it the priority is only recorded (PlatformThread_PriorityApplied
// says which). Setting one never fails for a valid thread. A thread made by
// CreateThread starts at normal; one a library makes starts at its creator's.
#pragma once

#include "core/Handles.h"
#include "core/Types.h"

#define WINAPI

typedef DWORD (*PTHREAD_START_ROUTINE)(LPVOID parameter);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;

#define THREAD_ALL_ACCESS 0x001F03FFu

// Priorities of the console's platform: 0 is the highest.
#define THREAD_PRIORITY_TIME_CRITICAL 0
#define THREAD_PRIORITY_HIGHEST 1
#define THREAD_PRIORITY_ABOVE_NORMAL 2
#define THREAD_PRIORITY_NORMAL 3
#define THREAD_PRIORITY_BELOW_NORMAL 4
#define THREAD_PRIORITY_LOWEST 5
#define THREAD_PRIORITY_ABOVE_IDLE 6
#define THREAD_PRIORITY_IDLE 7
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

// A recursive lock kept in place: its address may be handed to another thread
// (a message can carry it). The fields belong to the layer.
struct CRITICAL_SECTION {
    DWORD OwningThread;   // thread id of the holder, 0 when free
    LONG RecursionCount;  // times the holder entered
    LONG Waiters;         // threads blocked in the kernel waiting for it
    DWORD Reserved;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;
typedef CRITICAL_SECTION* PCRITICAL_SECTION;

extern "C" {
// Stack size and creation flags are ignored: threads start at once.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
// A new handle to a running thread of the layer; NULL (ERROR_INVALID_PARAMETER)
// when no such thread runs.
HANDLE OpenThread(DWORD access, BOOL inheritHandle, DWORD threadId);
// STILL_ACTIVE until the thread has ended, then what its start routine returned.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD GetCurrentThreadId();
// A pseudo handle meaning "the calling thread" (for the priority calls only).
HANDLE GetCurrentThread();
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// The layer's extension: TRUE when the thread runs at the nice value of its
// recorded priority, FALSE when the priority is only recorded (not permitted,
// not one of the eight, or the thread has ended) or the handle is no thread.
BOOL PlatformThread_PriorityApplied(HANDLE thread);
// The layer's extension for threads a library makes and owns (a media
// framework's streaming threads): puts the calling thread at the priority on
// the host scheduler as SetThreadPriority would, without recording it, so
// that the layer keeps no state for the thread. TRUE when it is applied.
BOOL PlatformThread_ApplyPriority(int priority);

void InitializeCriticalSection(LPCRITICAL_SECTION cs);
void DeleteCriticalSection(LPCRITICAL_SECTION cs);
void EnterCriticalSection(LPCRITICAL_SECTION cs);
void LeaveCriticalSection(LPCRITICAL_SECTION cs);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs);

// Unnamed events only: a name fails with ERROR_NOT_SUPPORTED.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
}
