// Writing a whole buffer to a host file descriptor.
#pragma once

#include <unistd.h>
#include <cerrno>
#include <cstddef>

namespace plat {

// Writes all `size` bytes, again after an interrupted write: false when a
// write fails or writes nothing (errno tells why).
inline bool WriteAll(int fd, const void* data, size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= (size_t)n;
    }
    return true;
}

}  // namespace plat
