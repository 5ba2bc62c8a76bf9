// A device root of its own, the manual clock and a fresh in-process simulator per test.
#pragma once

#include "TestSupport.h"
#include "device/Simulator.h"

#include <gtest/gtest.h>

#include <string>

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseManualClock();
        PlatformDevice_Reset();
    }
    void TearDown() override { PlatformDevice_Reset(); }

    static std::string Control(const std::string& line) { return PlatformDevice_Control(line); }
    static void Machine(const std::string& machine) { ASSERT_EQ(Control("machine " + machine), "ok"); }
    // Clock time: movements outside a workout follow it.
    static void Wait(DWORD ms) { PlatformClock_Advance(ms); }
    static bool NotesContain(const std::string& text) { return Control("notes").find(text) != std::string::npos; }

    testsupport::TempDeviceRoot _root;
};
