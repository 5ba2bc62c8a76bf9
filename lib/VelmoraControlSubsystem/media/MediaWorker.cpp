/*
 * Guards the stop-selection flag with a critical section and brackets a media worker's loop with
 * its timer and COM set-up. StartMediaWorker and EndMediaWorker must run on the same thread, since
 * both the COM apartment and a timer without a window belong to it.
 */
#include "media/MediaWorker.h"

#include "core/Com.h"
#include "core/Messages.h"
#include "core/Time.h"

namespace {
constexpr UINT kRequestedTimerId = 222;
constexpr DWORD kStartPauseMs = 5000;
}  // namespace

CSelectionStop::CSelectionStop() : _stopSelection(false) { InitializeCriticalSection(&_selectionLock); }
CSelectionStop::~CSelectionStop() { DeleteCriticalSection(&_selectionLock); }

void CSelectionStop::Start() {
    EnterCriticalSection(&_selectionLock);
    _stopSelection = false;
    LeaveCriticalSection(&_selectionLock);
}

bool CSelectionStop::Stopped() {
    EnterCriticalSection(&_selectionLock);
    bool stopped = _stopSelection;
    LeaveCriticalSection(&_selectionLock);
    return stopped;
}

void CSelectionStop::Stop() {
    EnterCriticalSection(&_selectionLock);
    _stopSelection = true;
    LeaveCriticalSection(&_selectionLock);
}

UINT StartMediaWorker() {
    Sleep(kStartPauseMs);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // Without a window the system ignores the requested id and picks its own, so WM_TIMER must be
    // compared with the returned value.
    return (UINT)SetTimer(nullptr, kRequestedTimerId, 1000, nullptr);
}

void EndMediaWorker(UINT& timerId) {
    if (timerId) KillTimer(nullptr, timerId);
    timerId = 0;
    CoUninitialize();
}
