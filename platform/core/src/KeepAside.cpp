// Renaming a damaged file aside without replacing anything.
#include "core/internal/KeepAside.h"

#include "core/Time.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace plat {

namespace {

// Tries this many names before giving up: far more kept files than a person
// would ever want to look at.
constexpr int kMaxAsideNames = 1000;

std::string Stamp() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char text[32];
    snprintf(text, sizeof text, "%04u%02u%02u-%02u%02u%02u", (unsigned)t.wYear, (unsigned)t.wMonth, (unsigned)t.wDay,
             (unsigned)t.wHour, (unsigned)t.wMinute, (unsigned)t.wSecond);
    return text;
}

}  // namespace

bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without RENAME_NOREPLACE: the check and the rename are two
    // steps, which is good enough for names made unique by their time.
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(from.c_str(), to.c_str()) == 0;
}

bool KeepAside(const std::string& hostPath, std::string& aside) {
    const std::string base = hostPath + ".damaged-" + Stamp();
    for (int n = 1; n <= kMaxAsideNames; ++n) {
        aside = n == 1 ? base : base + "-" + std::to_string(n);
        if (RenameNoReplace(hostPath, aside)) return true;
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

}  // namespace plat
