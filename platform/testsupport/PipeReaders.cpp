#include "PipeReaders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <stdexcept>

namespace testsupport {
namespace {

// How long EndsWithin tries to let a waiting reader go.
constexpr auto kLettingGo = std::chrono::seconds(10);

}  // namespace

std::string MakeHostPipe(const TempDeviceRoot& root, const std::string& relative) {
    const std::filesystem::path p = root.HostPath(relative);
    std::filesystem::create_directories(p.parent_path());
    if (mkfifo(p.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed: " + p.string());
    return p.string();
}

bool EndsWithin(std::chrono::milliseconds limit, const std::function<void()>& work,
                const std::vector<std::string>& pipes) {
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(limit) == std::future_status::ready) return true;
    // Each end opened and closed at once: a reader's open returns and its
    // reads see the end; a writer's open returns and its writes fail.
    const auto giveUp = std::chrono::steady_clock::now() + kLettingGo;
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        for (const std::string& pipe : pipes)
            for (int mode : {O_WRONLY, O_RDONLY}) {
                const int fd = open(pipe.c_str(), mode | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) close(fd);
            }
        if (std::chrono::steady_clock::now() < giveUp) continue;
        // A reader that holds both ends itself never sees the end: the
        // program ends here, failed, rather than at the test's time-out.
        ADD_FAILURE() << "a reader still waits on a pipe; the test program ends";
        std::fflush(stdout);
        std::_Exit(1);
    }
    return false;
}

}  // namespace testsupport
