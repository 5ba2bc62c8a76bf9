// CIIC and CvaIIC: the AV input device's registers through the platform's I2C
// driver, the stream device "I2C1:" (device/I2C.h).
//
// Addresses are the 8-bit form (0xA8); registers are one byte (only the low
// byte of a register number is sent). A closed object holds
// INVALID_HANDLE_VALUE; copies share the handle. Not thread-safe: each owner
// opens, transfers and closes on its own thread.
#pragma once

#include "Pictrol.h"
#include "core/Types.h"

// The register address size of a device; kept, not used by the transfers.
enum IADDR_SIZE { IADDR_SIZE_8BIT = 1, IADDR_SIZE_16BIT = 2 };

class PICTROL_API CIIC {
public:
    CIIC(BYTE readAddress, BYTE writeAddress, DWORD value, IADDR_SIZE addressSize);
    ~CIIC();
    CIIC& operator=(const CIIC& other) = default;

    BOOL Open();
    void Close();
    void SetReadAddress(BYTE address);
    void SetWriteAddress(BYTE address);
    // Writes the register number, then reads `length` bytes into `buffer`;
    // *count receives the bytes read (0 on a closed device).
    BOOL Read(DWORD reg, BYTE* buffer, DWORD length, DWORD* count);
    // Writes the register number and `length` data bytes (at most 255; more
    // fails); *count receives the data bytes written.
    BOOL Write(DWORD reg, const BYTE* data, DWORD length, DWORD* count, int unused);

private:
    BYTE _readAddress;
    BYTE _writeAddress;
    DWORD _value;
    HANDLE _device;
    IADDR_SIZE _addressSize;
};

class PICTROL_API CvaIIC {
public:
    CvaIIC();
    ~CvaIIC();
    CvaIIC& operator=(const CvaIIC& other) = default;

    BOOL Open();
    void Close();
    // The byte read, 0 on failure (with a debug line).
    BYTE Read(BYTE address, BYTE reg);
    // Always 0; a failure prints a debug line.
    BYTE Write(BYTE address, BYTE reg, BYTE value);

private:
    HANDLE _device;
};
