// Point-to-point message queues and device notifications.
//
// A message queue carries whole messages of bytes, first in, first out. Its
// read handle is waitable: signalled while a message waits, and also once the
// handle has been closed, so that a thread waiting on it wakes up (and its
// next read or wait on the closed handle fails). Queues of the same name in
// one process share their messages; an unnamed queue is its handle's alone.
//
// RequestDeviceNotifications writes a DEVDETAIL record into a queue whenever
// a device of the class arrives or goes. The one class known here is the
// block-driver class: the USB drive, which the console sees as the folder
// "\hdd". The drive is there when "\hdd" is a folder of the device root: the
// simulator's "usb insert" makes it (a link), and on a machine with a real
// drive the layer makes that link to where the system mounted the drive
// (libudev reports the block device, /proc/self/mountinfo its mount). Every
// process that asks is told; "all" also reports a drive already there.
#pragma once

#include "core/Types.h"

#define MSGQUEUE_NOPRECOMMIT 0x00000001
#define MSGQUEUE_ALLOW_BROKEN 0x00000002
#define MSGQUEUE_MSGALERT 0x00000001

struct MSGQUEUEOPTIONS {
    DWORD dwSize;         // 20
    DWORD dwFlags;        // MSGQUEUE_NOPRECOMMIT, MSGQUEUE_ALLOW_BROKEN
    DWORD dwMaxMessages;  // 0: no limit
    DWORD cbMaxMessage;   // the largest message, in bytes
    BOOL bReadAccess;     // TRUE: the read end, FALSE: a write end
};
typedef MSGQUEUEOPTIONS* LPMSGQUEUEOPTIONS;

// {A4E7EDDA-E575-4252-9D6B-4195D48BB865}: block drivers (storage).
inline constexpr GUID BLOCK_DRIVER_GUID = {0xA4E7EDDA, 0xE575, 0x4252, {0x9D, 0x6B, 0x41, 0x95, 0xD4, 0x8B, 0xB8, 0x65}};

// The record of a device notification, as the bytes in the queue lie:
// little-endian, the name in UTF-16LE with its terminator.
#define DEVDETAIL_ATTACHED_OFFSET 20  // BOOL: nonzero arrived, 0 removed
#define DEVDETAIL_NAME_LENGTH_OFFSET 24
#define DEVDETAIL_NAME_OFFSET 28
#define DEVDETAIL_FIXED_SIZE 32

extern "C" {
HANDLE CreateMsgQueue(LPCWSTR name, LPMSGQUEUEOPTIONS options);
// Waits up to `timeout` ms for a message; a buffer too small for it fails
// with ERROR_INSUFFICIENT_BUFFER and the message is dropped.
BOOL ReadMsgQueue(HANDLE queue, LPVOID buffer, DWORD bufferSize, LPDWORD bytesRead, DWORD timeout, DWORD* flags);
BOOL WriteMsgQueue(HANDLE queue, LPVOID data, DWORD dataSize, DWORD timeout, DWORD flags);
BOOL CloseMsgQueue(HANDLE queue);

HANDLE RequestDeviceNotifications(const GUID* deviceClass, HANDLE queue, BOOL all);
BOOL StopDeviceNotifications(HANDLE notifications);
}
