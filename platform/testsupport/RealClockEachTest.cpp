// Linked into every test program (velmora_add_tests): each test starts on
// the real clock, whatever clock the test before it left on. A test that
// switches to the manual clock needs not switch back, and one that runs in
// real time (a far side in another process or thread) finds it so in any
// order of the tests.
#include "core/TestClock.h"

#include <gtest/gtest.h>

namespace {

class RealClockEachTest : public ::testing::EmptyTestEventListener {
    // After the fixture is gone, so its threads ended on the clock they began with.
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (PlatformClock_IsManual()) PlatformClock_UseReal();
    }
};

const bool kRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new RealClockEachTest);
    return true;
}();

}  // namespace
