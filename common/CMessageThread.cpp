// CMessageThread: message loop, start, stop and thread timers of a worker.
#include "CMessageThread.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace {

// True when the thread is still running. The layer's OpenThread finds running
// threads only, and thread ids are never reused.
bool ThreadRuns(DWORD threadId) {
    if (!threadId) return false;
    HANDLE h = OpenThread(SYNCHRONIZE, FALSE, threadId);
    if (!h) return false;
    CloseHandle(h);
    return true;
}

void WaitForThread(HANDLE h) {
    WaitForSingleObject(h, INFINITE);
    CloseHandle(h);
}

}  // namespace

CMessageThread::CMessageThread() : _threadId(0), _hThread(nullptr), _running(false) {}

CMessageThread::CMessageThread(const CMessageThread& other)
    : _timerIds(other._timerIds), _threadId(other._threadId), _hThread(other._hThread),
      _running(other._running.load()) {}

CMessageThread::~CMessageThread() {
    for (UINT id : _timerIds) ::KillTimer(nullptr, id);
    _timerIds.clear();
    if (_threadId != GetCurrentThreadId() && ThreadRuns(_threadId)) {
        // The owner must call StopAndWait first: the thread still uses this object.
        std::fprintf(stderr, "CMessageThread %p destroyed while its thread %u still runs\n", (void*)this,
                     (unsigned)_threadId);
        assert(_leftBehind && "CMessageThread destroyed while its thread still runs");
    }
}

DWORD WINAPI CMessageThread::ThreadProc(LPVOID object) {
    if (object) static_cast<CMessageThread*>(object)->Run();
    return 0;
}

void CMessageThread::Run() {
    _running = true;
    InitInstance();
    MSG msg;
    for (;;) {
        // GetMessageW cannot fail here (no window filter); -1 would only spin.
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1 || msg.message == WM_QUIT) break;
        if (TranslateMessage(&msg) == -1) break;
    }
    TermInstance();
    _running = false;
}

bool CMessageThread::Start() {
    if (_running) return false;
    _hThread = CreateThread(nullptr, 0, ThreadProc, this, 0, &_threadId);
    return _hThread != nullptr;
}

void CMessageThread::Stop() {
    if (_hThread) {
        CloseHandle(_hThread);
        _hThread = nullptr;
    }
    if (_running) PostThreadMessageW(_threadId, WM_QUIT, 0, 0);
}

int CMessageThread::TranslateMessage(MSG*) { return 0; }
void CMessageThread::InitInstance() {}
void CMessageThread::TermInstance() {}

void CMessageThread::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (_running) PostThreadMessageW(_threadId, message, wParam, lParam);
}

UINT CMessageThread::SetThreadTimer(UINT periodMs) {
    UINT id = (UINT)SetTimer(nullptr, 0, periodMs, nullptr);
    _timerIds.push_back(id);
    return id;
}

BOOL CMessageThread::KillThreadTimer(UINT timerId) {
    ::KillTimer(nullptr, timerId);
    auto it = std::find(_timerIds.begin(), _timerIds.end(), timerId);
    if (it != _timerIds.end()) _timerIds.erase(it);
    return TRUE;
}

void CMessageThread::StopAndWait() {
    if (!_threadId || _threadId == GetCurrentThreadId()) {
        Stop();
        return;
    }
    // A handle of our own: Stop closes the one Start kept.
    HANDLE h = OpenThread(SYNCHRONIZE, FALSE, _threadId);
    bool wasRunning = _running;
    Stop();
    if (!h) return;  // the thread has ended already
    // Started but not yet in Run: Stop posted nothing (a derived Stop's own
    // message was dropped too). The queue exists from CreateThread on, so a
    // WM_QUIT posted now ends the loop as soon as it begins.
    if (!wasRunning) PostThreadMessageW(_threadId, WM_QUIT, 0, 0);
    WaitForThread(h);
    if (_hThread) {  // a derived Stop that does not close it
        CloseHandle(_hThread);
        _hThread = nullptr;
    }
}

void CMessageThread::WaitUntilEnded() {
    if (!_threadId || _threadId == GetCurrentThreadId()) return;
    if (HANDLE h = OpenThread(SYNCHRONIZE, FALSE, _threadId)) WaitForThread(h);
}
