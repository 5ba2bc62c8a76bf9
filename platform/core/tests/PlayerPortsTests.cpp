// The device's audio player ports, and the probe that finds free ones for a
// device run beside others.
#include "TestSupport.h"
#include "core/DeviceRoot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// The base needs two more ports above it, so 65533 is the highest that fits (65533 to 65535) and
// 65534 falls back to 7557. The lowest accepted is 1024. A line ending after the number is
// allowed, but other trailing text or a number too large for an int gives the default.
TEST(PlayerPortBase, TheDevicesFileNamesItWhenItsThreePortsFit) {
    testsupport::TempDeviceRoot root;
    EXPECT_EQ(PlatformPlayerPortBase(), 7557) << "no file";
    const struct {
        const char* text;
        int base;
    } cases[] = {
        {"20000\n", 20000}, {"1024", 1024},  {"65533\r\n", 65533},  {"65534", 7557},
        {"1023", 7557},     {"0", 7557},     {"-20000", 7557},      {"", 7557},
        {"port", 7557},     {"2000x", 7557}, {"20000 20003", 7557}, {"99999999999999999999", 7557},
    };
    for (const auto& c : cases) {
        root.WriteHostFile(".system/player-ports", c.text);
        EXPECT_EQ(PlatformPlayerPortBase(), c.base) << "[" << c.text << "]";
    }
}

// Given a vector, the probe leaves its sockets bound and hands them to the caller, who must close
// them; without one, the ports are free again on return.
TEST(PlayerPortBase, TheProbeFindsConsecutiveFreePortsAndKeepsThemWhenAsked) {
    std::vector<int> held;
    const int base = testsupport::BindFreeUdpPorts(3, &held);
    ASSERT_GE(base, 1024);
    ASSERT_EQ(held.size(), 3u);
    for (int n = 0; n < 3; ++n) EXPECT_FALSE(testsupport::UdpPortFree(base + n)) << "kept " << base + n;
    // A second probe meanwhile stays clear of the ports held.
    const int other = testsupport::BindFreeUdpPorts(3);
    // The two ranges of three must not overlap: with a base of 20000, the other must be at most
    // 19997 or at least 20003.
    EXPECT_TRUE(other + 3 <= base || other >= base + 3) << base << " " << other;
    for (int n = 0; n < 3; ++n) EXPECT_TRUE(testsupport::UdpPortFree(other + n)) << "let go " << other + n;
    for (int s : held) close(s);
    for (int n = 0; n < 3; ++n) EXPECT_TRUE(testsupport::UdpPortFree(base + n));
}

}  // namespace
