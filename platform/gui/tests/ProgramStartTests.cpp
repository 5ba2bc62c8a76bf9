// A program's start: the layer's options taken out of its arguments.
#include "gui/internal/Display.h"
#include "TestSupport.h"
#include "core/DeviceRoot.h"
#include "gui/ProgramStart.h"
#include "gui/Windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs PlatformProgramStart on made-up command lines and checks the resulting screen size, the
// arguments left over and the error text. Start does one whole start and end and returns what it
// saw in a Started, so the tests compare plain values after the program has ended. The fixture
// resets the environment variables that would otherwise steer the screen and display.
struct Started {
    bool started;
    int width, height;
    std::vector<std::string> rest;
    std::string error;
};

Started Start(std::vector<std::string> args) {
    std::vector<char*> argv;
    // argv points into the strings of args, so these have to stay in place until the leftovers are
    // copied into rest.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = (int)args.size();
    Started run{};
    run.started = PlatformProgramStart(argc, argv.data(), "test", &run.error);
    run.width = GetSystemMetrics(SM_CXSCREEN);
    run.height = GetSystemMetrics(SM_CYSCREEN);
    // argc is by now the count the start left behind, so options it took out do not appear here.
    for (int i = 0; i < argc; ++i) run.rest.push_back(argv[i]);
    PlatformProgramEnd();
    return run;
}

class ProgramStart : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("VELMORA_SCREEN");
        setenv("VELMORA_DISPLAY", "headless", 1);
    }
    void TearDown() override {
        unsetenv("VELMORA_SCREEN");
        unsetenv("VELMORA_DISPLAY");
    }
    testsupport::TempDeviceRoot root;
};

TEST_F(ProgramStart, TheScreenOptionSizesTheScreenAndLeavesTheProgramsOwnArguments) {
    struct Case {
        std::vector<std::string> args;
        const char* environment;
        int width, height;
    } cases[] = {
        {{"p", "--screen", "1024x600", "x"}, nullptr, 1024, 600},
        {{"p", "x", "--screen=1368x768"}, "1024x600", 1368, 768},
        {{"p", "x"}, "1024x600", 1024, 600},
        {{"p", "x"}, nullptr, 1368, 768},
        {{"p", "--display=headless", "x", "--screen=800X480"}, nullptr, 800, 480},
    };
    for (const Case& c : cases) {
        // Setting or clearing for each row keeps the previous one from leaking in: row four
        // expects 1368x768 although row three set 1024x600.
        if (c.environment) setenv("VELMORA_SCREEN", c.environment, 1);
        else unsetenv("VELMORA_SCREEN");
        Started run = Start(c.args);
        EXPECT_TRUE(run.started) << run.error;
        EXPECT_EQ(run.width, c.width);
        EXPECT_EQ(run.height, c.height);
        EXPECT_EQ(run.rest, (std::vector<std::string>{"p", "x"}));
    }
}

TEST_F(ProgramStart, AMalformedScreenSizeStartsNothing) {
    // Covers a missing side, a zero, a negative, letters, a third number and a width too large.
    for (const char* size : {"1024", "x600", "1024x", "0x600", "1024x-1", "axb", "1024x600x2", "99999x600"}) {
        Started run = Start({"p", "--screen", size});
        EXPECT_FALSE(run.started) << size;
        EXPECT_NE(run.error.find(size), std::string::npos) << run.error;
        EXPECT_EQ(plat::DisplayRunningKind(), plat::DisplayKind::Auto);
    }
    setenv("VELMORA_SCREEN", "big", 1);
    Started run = Start({"p"});
    EXPECT_FALSE(run.started);
    EXPECT_NE(run.error.find("VELMORA_SCREEN"), std::string::npos);
}

TEST_F(ProgramStart, TheDeviceRootOptionIsTaken) {
    testsupport::TempDeviceRoot other;
    Started run = Start({"p", "--device-root", other.Path()});
    EXPECT_TRUE(run.started);
    // Start has already ended the program, so this needs the device root to outlast
    // PlatformProgramEnd.
    EXPECT_EQ(PlatformGetDeviceRoot(), other.Path());
    EXPECT_EQ(run.rest, (std::vector<std::string>{"p"}));
}

}  // namespace
