// CIIC and CvaIIC over the I2C driver and the fake bus.
#include "IIC.h"

#include "DeviceTestHooks.h"
#include "core/Debug.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own empty bus.
// SetUp puts it behind the driver and TearDown takes it away again.
class IICTest : public ::testing::Test {
protected:
    void SetUp() override { plat::SetI2cBus(_bus); }
    void TearDown() override { plat::SetI2cBus(nullptr); }

    std::shared_ptr<plat::FakeI2cBus> _bus = std::make_shared<plat::FakeI2cBus>();
};

TEST_F(IICTest, WriteSendsTheRegisterByteBeforeTheData) {
    CIIC device(0xA8, 0xA8, 20000, IADDR_SIZE_8BIT);
    ASSERT_TRUE(device.Open());
    const BYTE value = 0x28;
    // Preset to a wrong value, so the check below proves that Write sets the count itself.
    DWORD count = 99;
    EXPECT_TRUE(device.Write(0xDC, &value, 1, &count, 0));
    EXPECT_EQ(count, 1u);  // the driver reports 2 bytes, the register byte is not counted
    auto transfers = _bus->Transfers();
    ASSERT_EQ(transfers.size(), 1u);
    // The device is opened with the address in its 8-bit form, while the bus records the 7-bit
    // one: 0xA8 >> 1 = 0x54.
    EXPECT_EQ(transfers[0].address7, 0x54);
    EXPECT_EQ(transfers[0].written, (std::vector<BYTE>{0xDC, 0x28}));
    EXPECT_EQ(transfers[0].readCount, 0u);

    // More than the buffer holds is refused without a transfer.
    std::vector<BYTE> big(256, 1);
    // 255 data bytes are the most one write takes. A refused write also sets the count to 0.
    EXPECT_FALSE(device.Write(0x10, big.data(), 256, &count, 0));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(_bus->Transfers().size(), 1u);
    std::vector<BYTE> most(255, 2);
    EXPECT_TRUE(device.Write(0x10, most.data(), 255, &count, 0));
    EXPECT_EQ(count, 255u);
}

TEST_F(IICTest, ReadSendsOnlyTheLowByteOfTheRegister) {
    _bus->SetRegister(0x55, 0x21, 0x5A);
    _bus->SetRegister(0x55, 0x22, 0xA5);
    CIIC device(0xAA, 0xAA, 20000, IADDR_SIZE_8BIT);
    ASSERT_TRUE(device.Open());
    BYTE buffer[2] = {};
    DWORD count = 0;
    // Register 0x121 goes out as 0x21. One transfer of two bytes then returns registers 0x21 and
    // 0x22 in order.
    EXPECT_TRUE(device.Read(0x121, buffer, 2, &count));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(buffer[0], 0x5A);
    EXPECT_EQ(buffer[1], 0xA5);
    auto transfers = _bus->Transfers();
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].written, std::vector<BYTE>{0x21});
    EXPECT_EQ(transfers[0].readCount, 2u);
}

TEST_F(IICTest, AClosedDeviceTransfersNothing) {
    CIIC device(0xA8, 0xA8, 20000, IADDR_SIZE_8BIT);
    BYTE value = 0;
    DWORD count = 5;
    EXPECT_FALSE(device.Read(0xDC, &value, 1, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(device.Write(0xDC, &value, 1, &count, 0));
    ASSERT_TRUE(device.Open());
    device.Close();
    device.Close();  // a second close does nothing
    EXPECT_FALSE(device.Read(0xDC, &value, 1, &count));
    // Covers the calls before Open as well as the read after Close.
    EXPECT_TRUE(_bus->Transfers().empty());
}

TEST_F(IICTest, SecondWrapperReadsAndWritesSingleBytes) {
    CvaIIC device;
    ASSERT_TRUE(device.Open());
    EXPECT_EQ(device.Write(0xA8, 0xDC, 0x29), 0);
    // Write returns 0 here and also for the absent device below, so only the bus register shows
    // that the byte arrived.
    EXPECT_EQ(_bus->Register(0x54, 0xDC), 0x29);
    EXPECT_EQ(device.Read(0xA8, 0xDC), 0x29);

    _bus->SetAbsent(0x54, true);
    PlatformDebug_BeginCapture();
    // A failed read gives 0, the same as a register that holds 0. The captured debug text is what
    // tells them apart.
    EXPECT_EQ(device.Read(0xA8, 0xDC), 0);
    EXPECT_EQ(device.Write(0xA8, 0xDC, 0x29), 0);
    EXPECT_EQ(PlatformDebug_EndCapture(), L"[0]IOCTL_I2C_READ Ret Value FAIL\nDeviceIoControl return Fail [0]\n");
    device.Close();
    device.Close();
}

}  // namespace
