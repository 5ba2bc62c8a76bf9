#include "PipeReaders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <stdexcept>

namespace testsupport {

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
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        for (const std::string& pipe : pipes)
            for (int mode : {O_WRONLY, O_RDONLY}) {
                const int fd = open(pipe.c_str(), mode | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) close(fd);
            }
    }
    return false;
}

}  // namespace testsupport
