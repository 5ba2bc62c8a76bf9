// Linked into the GUI layer's test program: each test starts on a new
// screen of the default size, whatever size or pixels the test before it
// left, as each starts when ctest runs it alone. A test that configures a
// screen of its own needs not put the default back.
#include "gui/internal/Screen.h"

#include <gtest/gtest.h>

namespace {

class DefaultScreenEachTest : public ::testing::EmptyTestEventListener {
    // After the fixture is gone, so that its windows drew on its own screen.
    void OnTestEnd(const ::testing::TestInfo&) override {
        plat::ConfigureScreen(plat::kDefaultScreenWidth, plat::kDefaultScreenHeight);
    }
};

const bool kRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DefaultScreenEachTest);
    return true;
}();

}  // namespace
