// CIIC and CvaIIC over the I2C driver.
#include "IIC.h"

#include "core/Debug.h"
#include "core/Files.h"
#include "core/Handles.h"
#include "device/I2C.h"

#include <cstring>

namespace {

constexpr DWORD kTransferTimeout = 100;

HANDLE OpenDevice() {
    return CreateFileW(L"I2C1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

// Takes the handle by reference and resets it, so a Close followed by the destructor closes it
// once.
void CloseDevice(HANDLE& device) {
    if (device == INVALID_HANDLE_VALUE) return;
    CloseHandle(device);
    device = INVALID_HANDLE_VALUE;
}

// The record carries the buffer pointers themselves. The callers pass locals, or their own
// caller's buffer, which stay valid because DeviceIoControl is called without an OVERLAPPED and so
// finishes before it returns.
I2C_TRANSFER Record(BYTE address, DWORD writeCount, DWORD readCount, BYTE* write, BYTE* read) {
    return I2C_TRANSFER{address, 0, 1, 0, writeCount, readCount, write, read, kTransferTimeout};
}

}  // namespace

// ---- CIIC ----

CIIC::CIIC(BYTE readAddress, BYTE writeAddress, DWORD value, IADDR_SIZE addressSize)
    : _readAddress(readAddress),
      _writeAddress(writeAddress),
      _value(value),
      _device(INVALID_HANDLE_VALUE),
      _addressSize(addressSize) {}

CIIC::~CIIC() { Close(); }

BOOL CIIC::Open() {
    _device = OpenDevice();
    return _device != INVALID_HANDLE_VALUE;
}

void CIIC::Close() { CloseDevice(_device); }

void CIIC::SetReadAddress(BYTE address) { _readAddress = address; }
void CIIC::SetWriteAddress(BYTE address) { _writeAddress = address; }

BOOL CIIC::Read(DWORD reg, BYTE* buffer, DWORD length, DWORD* count) {
    if (count) *count = 0;
    if (_device == INVALID_HANDLE_VALUE) return FALSE;
    BYTE registerByte = (BYTE)reg;
    // One transfer does both halves: it writes the single register byte, then reads `length`
    // bytes.
    I2C_TRANSFER record = Record(_readAddress, 1, length, &registerByte, buffer);
    I2C_READ_RESULT result{};
    DWORD returned = 0;
    BOOL ok = DeviceIoControl(_device, IOCTL_I2C_READ, &record, sizeof record, &result, sizeof result, &returned,
                              nullptr);
    if (count) *count = returned;
    return ok;
}

BOOL CIIC::Write(DWORD reg, const BYTE* data, DWORD length, DWORD* count, int) {
    if (count) *count = 0;
    // The register byte and at most 255 data bytes fit the buffer.
    if (length > 255 || (length > 0 && !data)) return FALSE;
    BYTE buffer[256];
    buffer[0] = (BYTE)reg;
    // With no data the pointer may be null; only the register byte is sent then.
    if (length > 0) memcpy(buffer + 1, data, length);
    // The count includes the register byte: 4 data bytes make a transfer of 5.
    I2C_TRANSFER record = Record(_writeAddress, length + 1, 0, buffer, nullptr);
    DWORD returned = 0;
    BOOL ok = DeviceIoControl(_device, IOCTL_I2C_WRITE, &record, sizeof record, nullptr, 0, &returned, nullptr);
    // Takes the register byte off again, 5 becoming 4. A count of 0 stays 0, where subtracting
    // would wrap to 0xFFFFFFFF.
    if (count) *count = returned > 0 ? returned - 1 : 0;
    return ok;
}

// ---- CvaIIC ----

CvaIIC::CvaIIC() : _device(INVALID_HANDLE_VALUE) {}
CvaIIC::~CvaIIC() { Close(); }

BOOL CvaIIC::Open() {
    _device = OpenDevice();
    return _device != INVALID_HANDLE_VALUE;
}

void CvaIIC::Close() { CloseDevice(_device); }

BYTE CvaIIC::Read(BYTE address, BYTE reg) {
    BYTE value = 0;
    I2C_TRANSFER record = Record(address, 1, 1, &reg, &value);
    I2C_READ_RESULT result{};
    DWORD returned = 0;
    BOOL ok = DeviceIoControl(_device, IOCTL_I2C_READ, &record, sizeof record, &result, sizeof result, &returned,
                              nullptr);
    // Success is judged by the returned size and the data pointer, while `ok` is only printed. A
    // register that holds 0 looks the same to the caller as a failure.
    if (returned != 0 && result.data) return *result.data;
    NKDbgPrintfW(L"[%d]IOCTL_I2C_READ Ret Value FAIL\n", ok);
    return 0;
}

BYTE CvaIIC::Write(BYTE address, BYTE reg, BYTE value) {
    // The register number goes first on the bus, the value second, the same layout as in
    // CIIC::Write.
    BYTE bytes[2] = {reg, value};
    I2C_TRANSFER record = Record(address, 2, 0, bytes, nullptr);
    DWORD returned = 0;
    BOOL ok = DeviceIoControl(_device, IOCTL_I2C_WRITE, &record, sizeof record, nullptr, 0, &returned, nullptr);
    if (ok <= 0) NKDbgPrintfW(L"DeviceIoControl return Fail [%d]\n", ok);
    return 0;
}
