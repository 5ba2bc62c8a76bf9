// The platform's I2C driver: the stream device "I2C1:" (CreateFileW), driven
// with DeviceIoControl and two control codes.
//
// Both codes take one I2C_TRANSFER as input: the device's 8-bit address (0xA8
// is the 7-bit device 0x54), the bytes to write and the buffer to read into.
// IOCTL_I2C_READ writes, then reads with a repeated start; its output is an
// I2C_READ_RESULT whose `data` points to the bytes read. IOCTL_I2C_WRITE only
// writes and has no output. The bytes-returned count is the number of bytes
// read (IOCTL_I2C_READ) or written (IOCTL_I2C_WRITE). A failed transfer
// returns FALSE with ERROR_GEN_FAILURE and a count of 0.
//
// The record has the fields of the driver's 24-byte record; its pointers are
// the process's own, so it is larger on a 64-bit build.
//
// Behind the device is /dev/i2c-1 (ioctl I2C_RDWR); without it "I2C1:" cannot
// be opened (ERROR_FILE_NOT_FOUND). Tests install a fake bus
// (platform/device/internal/I2cBus.h).
#pragma once

#include "core/Types.h"

#define IOCTL_I2C_READ 0x00222FDC
#define IOCTL_I2C_WRITE 0x00222FE0

struct I2C_TRANSFER {
    BYTE address;  // 8-bit form
    BYTE reserved0;  // 0
    BYTE reserved1;  // 1
    BYTE reserved2;  // 0
    DWORD writeCount;  // register number and data
    DWORD readCount;  // 0 for a write
    BYTE* writeData;
    BYTE* readData;  // null for a write
    DWORD timeout;  // 100
};

struct I2C_READ_RESULT {
    DWORD reserved;
    BYTE* data;  // the bytes read
};
