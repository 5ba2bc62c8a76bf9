// The bus behind the I2C driver ("I2C1:", device/I2C.h), and a fake of it.
//
// The driver hands each transfer to the process's bus: a write of some bytes
// to a 7-bit device address, followed (for a read) by a read of some bytes.
// The default bus is /dev/i2c-1; tests install a FakeI2cBus, which records
// every transfer and answers from a register file per device: a write stores
// its data bytes from the register named by its first byte on, a read returns
// the registers from the one written before it. Thread-safe.
#pragma once

#include "core/Types.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace plat {

class II2cBus {
public:
    virtual ~II2cBus() = default;
    // False when the device does not answer.
    virtual bool Transfer(BYTE address7, const BYTE* write, DWORD writeCount, BYTE* read, DWORD readCount) = 0;
};

// Installs the bus for the process (null: /dev/i2c-1 again); returns the one
// installed before. Devices opened before keep their bus.
std::shared_ptr<II2cBus> SetI2cBus(std::shared_ptr<II2cBus> bus);

class FakeI2cBus : public II2cBus {
public:
    struct TransferRecord {
        BYTE address7;
        std::vector<BYTE> written;
        DWORD readCount;
    };

    bool Transfer(BYTE address7, const BYTE* write, DWORD writeCount, BYTE* read, DWORD readCount) override;

    void SetRegister(BYTE address7, BYTE reg, BYTE value);
    BYTE Register(BYTE address7, BYTE reg) const;
    // Writes to the register are accepted but not stored.
    void SetReadOnly(BYTE address7, BYTE reg);
    // Transfers to the device fail (no acknowledge).
    void SetAbsent(BYTE address7, bool absent);
    std::vector<TransferRecord> Transfers() const;
    void ClearTransfers();

private:
    mutable std::mutex _mutex;
    std::map<std::pair<BYTE, BYTE>, BYTE> _registers;
    std::set<std::pair<BYTE, BYTE>> _readOnly;
    std::set<BYTE> _absent;
    std::vector<TransferRecord> _transfers;
};

}  // namespace plat
