/*
 * Sets up and tears down a media controller's worker thread, and holds the outside calls that
 * start, stop or disconnect it by posting to its queue. StartMediaWorker and EndMediaWorker are a
 * pair for one thread, since both COM and the timer belong to the thread that calls them.
 */
#include "MediaWorker.h"

#include "CMessageThread.h"
#include "core/Com.h"
#include "core/Messages.h"
#include "core/Time.h"

namespace {
constexpr UINT kRequestedTimerId = 222;
constexpr DWORD kStartPauseMs = 5000;
// BreakConnection is called before the device goes to standby: the worker is
// given this long to let go of the device first.
constexpr DWORD kDisconnectGraceMs = 100;
}  // namespace

void CSelectionStop::Start() {
    CriticalSectionLock lock(&_selectionLock);
    _stopSelection = false;
}

bool CSelectionStop::Stopped() {
    CriticalSectionLock lock(&_selectionLock);
    return _stopSelection;
}

void CSelectionStop::Stop() {
    CriticalSectionLock lock(&_selectionLock);
    _stopSelection = true;
}

UINT StartMediaWorker() {
    Sleep(kStartPauseMs);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // Without a window SetTimer ignores the requested id and returns its own, which EndMediaWorker
    // needs to kill the timer.
    return (UINT)SetTimer(nullptr, kRequestedTimerId, 1000, nullptr);
}

void EndMediaWorker(UINT& timerId) {
    if (timerId) KillTimer(nullptr, timerId);
    timerId = 0;
    CoUninitialize();
}

bool StartMediaController(CMessageThread& worker, HWND& owner, HWND window) {
    owner = window;
    return worker.CMessageThread::Start();
}

void StopMediaController(CMessageThread& worker, bool running) {
    if (running) worker.PostMessage(WM_PROGRAM_STOP, 0, 0);
}

void BreakMediaConnection(CMessageThread& worker, bool running) {
    if (!running) return;
    worker.PostMessage(WM_MEDIA_DISCONNECT, 0, 0);
    Sleep(kDisconnectGraceMs);
}
