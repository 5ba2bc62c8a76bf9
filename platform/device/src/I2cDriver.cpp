// The I2C driver "I2C1:" over the process's bus: /dev/i2c-1, a fake, or the
// simulated AV input device.
#include "device/internal/I2cBus.h"

#include "core/internal/StreamDevice.h"
#include "device/I2C.h"

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

namespace plat {
namespace {

// Carries I2C read and write requests from a stream device to a bus chosen at open time. OpenI2c
// takes the installed bus if there is one, then the Linux adapter, then a simulated decoder.
// I2cDevice checks the request and calls Transfer on that bus. The installed bus is shared by the
// process under BusMutex, while FakeI2cBus guards its registers and records with its own mutex.
constexpr const char kBusPath[] = "/dev/i2c-1";
constexpr BYTE kAvDecoder = 0x55;  // 7-bit
constexpr BYTE kAvStatusRegister = 0x21;

class LinuxI2cBus final : public II2cBus {
public:
    explicit LinuxI2cBus(int fd) : _fd(fd) {}
    ~LinuxI2cBus() override { close(_fd); }

    bool Transfer(BYTE address7, const BYTE* write, DWORD writeCount, BYTE* read, DWORD readCount) override {
        // A transfer is at most a write followed by a read. Passing both in one I2C_RDWR call
        // joins them with a repeated start, so the register number written first still applies to
        // the read.
        i2c_msg messages[2];
        int count = 0;
        if (writeCount > 0)
            messages[count++] = i2c_msg{address7, 0, (__u16)writeCount, const_cast<BYTE*>(write)};
        if (readCount > 0) messages[count++] = i2c_msg{address7, I2C_M_RD, (__u16)readCount, read};
        // An empty transfer succeeds without touching the adapter.
        if (count == 0) return true;
        i2c_rdwr_ioctl_data data{messages, (__u32)count};
        return ioctl(_fd, I2C_RDWR, &data) >= 0;
    }

private:
    int _fd;
};

std::mutex& BusMutex() {
    static std::mutex mutex;
    return mutex;
}
// Hold BusMutex while using the returned reference; it refers to the shared pointer itself, not a
// copy.
std::shared_ptr<II2cBus>& InstalledBus() {
    static std::shared_ptr<II2cBus> bus;
    return bus;
}

// Keeps the bus it was opened with, so a later SetI2cBus affects only devices opened afterwards.
class I2cDevice final : public StreamDeviceObject {
public:
    explicit I2cDevice(std::shared_ptr<II2cBus> bus) : _bus(std::move(bus)) {}

    BOOL IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned) override {
        *returned = 0;
        if (code != IOCTL_I2C_READ && code != IOCTL_I2C_WRITE) return Fail(ERROR_NOT_SUPPORTED);
        if (!in || inSize < sizeof(I2C_TRANSFER)) return Fail(ERROR_INVALID_PARAMETER);
        const auto& t = *static_cast<const I2C_TRANSFER*>(in);
        const bool reading = code == IOCTL_I2C_READ;
        // Checked for reads as well, because a read may first write bytes such as a register
        // number.
        if ((t.writeCount > 0 && !t.writeData) || t.writeCount > 0xFFFF) return Fail(ERROR_INVALID_PARAMETER);
        if (reading && (!t.readData || t.readCount == 0 || t.readCount > 0xFFFF || !out ||
                        outSize < sizeof(I2C_READ_RESULT)))
            return Fail(ERROR_INVALID_PARAMETER);
        // Requests carry the address in 8-bit form with the direction bit lowest: 0xAA becomes
        // 0x55.
        const BYTE address7 = t.address >> 1;
        if (!_bus->Transfer(address7, t.writeData, t.writeCount, reading ? t.readData : nullptr,
                            reading ? t.readCount : 0))
            return Fail(ERROR_GEN_FAILURE);
        if (reading) {
            auto* result = static_cast<I2C_READ_RESULT*>(out);
            result->reserved = 0;
            // The result points at the caller's own read buffer. The returned count is the number
            // of data bytes, not the size of this structure.
            result->data = t.readData;
            *returned = t.readCount;
        } else {
            *returned = t.writeCount;
        }
        return TRUE;
    }

private:
    static BOOL Fail(DWORD error) {
        SetLastError(error);
        return FALSE;
    }
    std::shared_ptr<II2cBus> _bus;
};

// Without a bus device the AV input is the live test picture: its decoder
// answers as one that always has a signal (register 0x21, bit 0) and keeps
// the channel it is given.
std::shared_ptr<II2cBus> SimulatedBus() {
    // One instance serves the whole process, so registers written through one handle are still
    // there after a reopen.
    static const auto bus = [] {
        auto simulated = std::make_shared<FakeI2cBus>();
        simulated->SetRegister(kAvDecoder, kAvStatusRegister, 0x01);
        return simulated;
    }();
    return bus;
}

std::shared_ptr<KernelObject> OpenI2c(DWORD, DWORD, DWORD) {
    std::shared_ptr<II2cBus> bus;
    {
        // The lock covers only the copy of the pointer; opening the adapter happens outside it.
        std::lock_guard<std::mutex> lock(BusMutex());
        bus = InstalledBus();
    }
    if (!bus) {
        int fd = open(kBusPath, O_RDWR | O_CLOEXEC);
        bus = fd >= 0 ? std::make_shared<LinuxI2cBus>(fd) : SimulatedBus();
    }
    return std::make_shared<I2cDevice>(std::move(bus));
}

const struct Registration {
    Registration() { RegisterStreamDevice(L"I2C1:", &OpenI2c); }
} kRegistration;

}  // namespace

// Returns the bus that was installed before, so a caller can put it back. Installing null makes
// later opens choose between the adapter and the simulation again.
std::shared_ptr<II2cBus> SetI2cBus(std::shared_ptr<II2cBus> bus) {
    std::lock_guard<std::mutex> lock(BusMutex());
    std::swap(InstalledBus(), bus);
    return bus;
}

// ---- the fake ----

bool FakeI2cBus::Transfer(BYTE address7, const BYTE* write, DWORD writeCount, BYTE* read, DWORD readCount) {
    // The record is made before the absence test, so failed transfers appear in Transfers too.
    std::lock_guard<std::mutex> lock(_mutex);
    _transfers.push_back(TransferRecord{address7, std::vector<BYTE>(write, write + writeCount), readCount});
    if (_absent.count(address7)) return false;
    BYTE reg = writeCount > 0 ? write[0] : 0;
    // The first byte picks the register and the rest fill the ones after it: {0x10, 5, 6} stores 5
    // in 0x10 and 6 in 0x11. The BYTE index wraps from 0xFF to 0. Writes to read-only registers
    // are skipped but still advance it.
    for (DWORD i = 1; i < writeCount; ++i, ++reg)
        if (!_readOnly.count({address7, reg})) _registers[{address7, reg}] = write[i];
    // Reading starts again at the chosen register, or at 0 when nothing was written; no position
    // is kept between transfers.
    reg = writeCount > 0 ? write[0] : 0;
    for (DWORD i = 0; i < readCount; ++i, ++reg) {
        auto it = _registers.find({address7, reg});
        read[i] = it != _registers.end() ? it->second : 0;
    }
    return true;
}

void FakeI2cBus::SetRegister(BYTE address7, BYTE reg, BYTE value) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Goes past the read-only set, so a test can change a value that Transfer may not.
    _registers[{address7, reg}] = value;
}

BYTE FakeI2cBus::Register(BYTE address7, BYTE reg) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _registers.find({address7, reg});
    return it != _registers.end() ? it->second : 0;
}

void FakeI2cBus::SetReadOnly(BYTE address7, BYTE reg) {
    std::lock_guard<std::mutex> lock(_mutex);
    _readOnly.insert({address7, reg});
}

void FakeI2cBus::SetAbsent(BYTE address7, bool absent) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (absent)
        _absent.insert(address7);
    else
        _absent.erase(address7);
}

std::vector<FakeI2cBus::TransferRecord> FakeI2cBus::Transfers() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _transfers;
}

void FakeI2cBus::ClearTransfers() {
    std::lock_guard<std::mutex> lock(_mutex);
    _transfers.clear();
}

}  // namespace plat
