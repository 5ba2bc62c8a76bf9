// USBMonitor: tells the console's main window when a USB drive arrives or
// goes (WM_USB_DRIVE_CHANGED, wParam 1 arrived, 0 removed), 5 seconds after
// the platform reported it, so that the drive's file system is mounted.
//
// A CMessageThread whose worker waits on a platform message queue of device
// notifications instead of a message loop. The GUI thread calls Start, Stop
// and the destructor; Stop closes the queue, which ends the worker's wait.
#pragma once

#include "CMessageThread.h"
#include "MediaMessages.h"

#include <atomic>

class USBMonitor : public CMessageThread {
public:
    USBMonitor();
    ~USBMonitor();
    USBMonitor(const USBMonitor&) = delete;
    USBMonitor& operator=(const USBMonitor&) = delete;

    using CMessageThread::Start;
    void Stop() override;
    virtual bool Start(HWND owner);

protected:
    void Run() override;

private:
    void CloseQueue();

    std::atomic<HANDLE> _queue;
    HWND _owner;
    std::atomic<bool> _active;
    std::atomic<bool> _stopRequested;
};
