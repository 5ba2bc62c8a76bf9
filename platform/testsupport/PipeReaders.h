// For tests of readers that must never wait on a pipe: a named pipe where a
// reader expects a file, and a deadline that fails such a test rather than
// letting it hang.
#pragma once

#include "TestSupport.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Makes a named pipe below the root (its folders too): what a drive can hold
// under any name. Its host path.
std::string MakeHostPipe(const TempDeviceRoot& root, const std::string& relative);

// Runs `work` on a thread of its own: true when it ends within `limit`. A
// reader still waiting then on the open or a read of one of `pipes` (host
// paths) is let go by opening their other ends, again until it ends; one
// that cannot be let go (it holds a pipe open for writing itself) fails the
// test and ends the program after ten seconds more.
bool EndsWithin(std::chrono::milliseconds limit, const std::function<void()>& work,
                const std::vector<std::string>& pipes);

}  // namespace testsupport
