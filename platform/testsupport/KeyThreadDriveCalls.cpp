// Linked into every test program (velmora_add_tests): a test whose key
// thread (the window thread that feeds the board's watchdog) made a file
// call on a removable drive fails, naming the paths, whatever built them.
#include "KeyThreadDriveCalls.h"

#include "core/Codec.h"
#include "core/DriveCalls.h"

#include <gtest/gtest.h>

namespace testsupport {

void FailForKeyThreadDriveCalls() {
    for (const std::wstring& path : PlatformFile_TakeKeyThreadDriveCalls())
        ADD_FAILURE() << "the key thread made a file call on a removable drive: " << plat::ToUtf8(path);
}

}  // namespace testsupport

namespace {

class KeyThreadDriveCallsFail : public ::testing::EmptyTestEventListener {
    // Before the result is printed: listeners hear a test's end last to first.
    void OnTestEnd(const ::testing::TestInfo&) override { testsupport::FailForKeyThreadDriveCalls(); }
};

const bool kRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new KeyThreadDriveCallsFail);
    return true;
}();

}  // namespace
