// SIGTERM and SIGINT as a WM_CLOSE thread message for the GUI thread, whose
// loop hands it to the main window (ProcessEntry.h): the console ends as it
// does when another program of the device asks it to, the workout stopped
// and saved and the machine at rest before the loop ends.
//
// The signals are blocked in every thread (main blocks them before any
// thread starts) and read from a signalfd by a watcher thread of this
// object. A thread has a message queue only once it has used one, so a
// signal that comes while the GUI thread is still starting up is kept and
// posted as soon as the queue exists.
#pragma once

#include "core/Messages.h"

#include <atomic>
#include <thread>

class CStopSignals {
public:
    // `signals` yields one signalfd_siginfo record a signal; the object owns it.
    CStopSignals(int signals, DWORD guiThread);
    ~CStopSignals();
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

    // True once a signal asked the program to end.
    bool Signalled() const { return _signalled.load(); }

private:
    void Watch();

    int _signals;
    int _end;
    DWORD _guiThread;
    std::atomic<bool> _signalled{false};
    std::thread _thread;
};
