// Every test program fails a test whose key thread made a file call on a
// removable drive (core/DriveCalls.h; KeyThreadDriveCalls.cpp).
#pragma once

namespace testsupport {

// A failure of the running test for each file call the key thread made on a
// removable drive since the last take, naming the paths; the reports are
// taken either way.
void FailForKeyThreadDriveCalls();

}  // namespace testsupport
