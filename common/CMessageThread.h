// CMessageThread: the base of every long-lived worker.
//
// An object owns one thread with a message queue. Start (called by the owner,
// mostly the GUI thread) creates the thread, which runs Run: InitInstance,
// then every message of the queue handed to TranslateMessage (1 handled,
// 0 not handled, -1 end the loop), then TermInstance. The owner talks to the
// worker with PostMessage, which posts only while the worker runs and drops
// the message otherwise; the worker answers by posting to a window it was
// given. Thread timers (SetThreadTimer) belong to the thread that sets them,
// so derived classes set them in InitInstance and kill them in TermInstance.
//
// Stop asks the worker to end and does not wait. Before the object goes, its
// owner (or the derived destructor) calls StopAndWait, which stops it as Stop
// does and waits until the thread has ended; WaitUntilEnded only waits. The
// destructor does not wait: it reports a thread that still runs, and stops
// a debug build unless the owner waited for it with a bound and left it
// behind (LeftBehind: the workout programs' stop).
//
// Derived classes override the six virtual operations under their names and
// add their own virtual operations after them. The destructor is not virtual:
// every object is destroyed through its own type, or through a base that
// declares a virtual destructor of its own (IProgram).
#pragma once

#include "core/Messages.h"
#include "core/Sync.h"

#include <atomic>
#include <vector>

class CMessageThread {
protected:
    virtual void Run();

public:
    virtual bool Start();
    virtual void Stop();

protected:
    // The handler of every message but WM_QUIT: 1 handled, 0 not, -1 end the loop.
    virtual int TranslateMessage(MSG* msg);
    virtual void InitInstance();
    virtual void TermInstance();

public:
    CMessageThread();
    // Copies the timer list, the thread id, the thread handle and the running flag.
    CMessageThread(const CMessageThread& other);
    ~CMessageThread();

    void PostMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // A thread timer of the calling thread; the id is appended to the timer list
    // (0 when SetTimer failed).
    UINT SetThreadTimer(UINT periodMs);
    // Kills the timer and removes the first equal id from the list; always TRUE.
    BOOL KillThreadTimer(UINT timerId);

    // Stops the worker as Stop does, then waits until its thread has ended
    // (also when Start has returned but the worker has not begun Run yet).
    // On the worker's own thread it only stops: a thread cannot wait for itself.
    void StopAndWait();
    // Waits until the thread of the last Start has ended, without asking it to stop.
    void WaitUntilEnded();

protected:
    static DWORD WINAPI ThreadProc(LPVOID object);
    // The owner waited for the thread with a bound and gave it up.
    void LeftBehind() { _leftBehind = true; }

    std::vector<UINT> _timerIds;  // thread timers set and not yet killed, in the order set
    DWORD _threadId;              // written by Start
    HANDLE _hThread;              // written by Start, closed by Stop
    std::atomic<bool> _running;   // true while Run runs; written only by the worker
    bool _leftBehind = false;     // owner's thread only
};
