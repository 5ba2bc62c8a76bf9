/*
 * Waits on a worker thread for block-device notifications and turns each one into a message to the
 * owner window. Run creates the queue, publishes it in _queue and then loops; Stop, called from
 * another thread, closes that queue to end the loop. _stopRequested and _active cover a stop that
 * comes while Run is still setting up.
 */
#include "USBMonitor.h"

#include "core/Time.h"
#include "device/MsgQueue.h"

#include <cstring>

namespace {
constexpr DWORD kMountPauseMs = 5000;
constexpr DWORD kLargestMessage = 64;
}  // namespace

USBMonitor::USBMonitor() : _queue(nullptr), _owner(nullptr), _active(false), _stopRequested(false) {}

USBMonitor::~USBMonitor() {
    Stop();
    WaitUntilEnded();
    CloseQueue();
}

bool USBMonitor::Start(HWND owner) {
    _owner = owner;
    _stopRequested = false;
    return CMessageThread::Start();
}

void USBMonitor::CloseQueue() {
    // The exchange hands the handle to one caller only, so Stop and the worker cannot both close
    // the same queue.
    if (HANDLE q = _queue.exchange(nullptr)) CloseMsgQueue(q);
}

void USBMonitor::Stop() {
    // Also asked before the worker is waiting: it then ends instead of waiting.
    _stopRequested = true;
    if (_active) CloseQueue();
}

void USBMonitor::Run() {
    _running = true;
    MSGQUEUEOPTIONS options{};
    options.dwSize = sizeof(MSGQUEUEOPTIONS);
    options.dwFlags = MSGQUEUE_NOPRECOMMIT;
    options.dwMaxMessages = 0;
    options.cbMaxMessage = kLargestMessage;
    options.bReadAccess = TRUE;
    HANDLE queue = CreateMsgQueue(L"USB_DRIVE_NOTIFICATION_MSG_Q", &options);
    if (!queue) {
        _running = false;
        return;
    }
    _queue = queue;
    HANDLE notifications = RequestDeviceNotifications(&BLOCK_DRIVER_GUID, queue, TRUE);
    if (!notifications) {
        CloseQueue();
        _running = false;
        return;
    }
    _active = true;
    // A Stop that ran before _active was set closed nothing. Testing the request after setting
    // _active means that one side or the other closes the queue.
    if (_stopRequested) CloseQueue();

    BYTE buffer[kLargestMessage + 64];
    for (;;) {
        std::memset(buffer, 0, sizeof buffer);
        if (WaitForSingleObject(queue, INFINITE) != WAIT_OBJECT_0) break;
        DWORD read = 0, flags = 0;
        if (!ReadMsgQueue(queue, buffer, sizeof buffer, &read, INFINITE, &flags)) continue;
        Sleep(kMountPauseMs);
        DWORD attached = 0;
        // Builds the 32-bit value byte by byte, lowest first, so the offset need not be aligned:
        // 1, 0, 0, 0 gives 1.
        for (int i = 0; i < 4; ++i) attached |= (DWORD)buffer[DEVDETAIL_ATTACHED_OFFSET + i] << (8 * i);
        PostMessageW(_owner, WM_USB_DRIVE_CHANGED, attached ? 1 : 0, 0);
    }
    StopDeviceNotifications(notifications);
    _active = false;
    _running = false;
}
