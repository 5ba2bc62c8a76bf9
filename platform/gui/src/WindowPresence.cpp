// The listing of top-level windows that lets FindWindowW see other processes.
//
// Each listed window is one file in "<root>/.system/windows", named
// "<pid>-<process token>-<serial>" and holding, in UTF-8, the class name, a
// zero, the title, a zero and the window's handle in hex. The owner keeps a
// shared flock on the file while the window lives; a file whose lock can be
// taken belongs to a process that died, counts for nothing and is removed by
// whoever finds it. A file is written under a hidden name, locked and then
// renamed into place, so no reader sees it half written or unlocked; a new
// text gets a new file (a new serial) and the old one goes, so a name is never
// reused and removing a dead entry by name cannot hit a live one.
#include "core/internal/HostWrite.h"
#include "WindowState.h"
#include "core/Codec.h"
#include "core/DeviceRoot.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

struct Entry {
    int fd;
    std::string path;
};

struct Listing {
    std::mutex mutex;  // a leaf: nothing else is taken under it
    std::unordered_map<HWND, Entry> entries;
    uint64_t token = 0;
    uint64_t serial = 0;
};

Listing& L() {
    static Listing* listing = new Listing;
    return *listing;
}

// A bounded read: an entry is a few hundred bytes.
constexpr size_t kMaxEntryBytes = 16384;

std::string Folder() {
    std::string dir = PlatformSystemPath("windows");
    mkdir(dir.c_str(), 0755);
    return dir;
}

// Under the listing's mutex: writes a new entry and returns it (fd -1 on failure).
Entry WriteEntryLocked(HWND hwnd, const std::wstring& className, const std::wstring& title) {
    Listing& l = L();
    if (!l.token) {
        std::random_device rd;
        l.token = ((uint64_t)rd() << 32) | rd();
    }
    char name[96];
    snprintf(name, sizeof name, "%d-%016llx-%llu", (int)getpid(), (unsigned long long)l.token,
             (unsigned long long)++l.serial);
    std::string dir = Folder();
    std::string hidden = dir + "/." + name;
    std::string path = dir + "/" + name;
    char handle[32];
    snprintf(handle, sizeof handle, "%llx", (unsigned long long)(uintptr_t)hwnd);
    std::string content = ToUtf8(className);
    content.push_back('\0');
    content += ToUtf8(title);
    content.push_back('\0');
    content += handle;

    int fd = open(hidden.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Entry{-1, {}};
    if (flock(fd, LOCK_SH) != 0 || !plat::WriteAll(fd, content.data(), content.size()) ||
        rename(hidden.c_str(), path.c_str()) != 0) {
        unlink(hidden.c_str());
        close(fd);
        return Entry{-1, {}};
    }
    return Entry{fd, path};
}

void RemoveEntry(const Entry& e) {
    unlink(e.path.c_str());
    close(e.fd);
}


}  // namespace

void PublishPresence(HWND hwnd, const std::wstring& className, const std::wstring& title) {
    std::lock_guard<std::mutex> lock(L().mutex);
    Entry fresh = WriteEntryLocked(hwnd, className, title);
    auto it = L().entries.find(hwnd);
    if (it != L().entries.end()) {
        RemoveEntry(it->second);
        L().entries.erase(it);
    }
    if (fresh.fd >= 0) L().entries.emplace(hwnd, fresh);
}

void UpdatePresence(HWND hwnd, const std::wstring& className, const std::wstring& title) {
    std::lock_guard<std::mutex> lock(L().mutex);
    auto it = L().entries.find(hwnd);
    if (it == L().entries.end()) return;
    Entry fresh = WriteEntryLocked(hwnd, className, title);
    if (fresh.fd < 0) return;  // the old text stays listed
    RemoveEntry(it->second);
    it->second = fresh;
}

void WithdrawPresence(HWND hwnd) {
    std::lock_guard<std::mutex> lock(L().mutex);
    auto it = L().entries.find(hwnd);
    if (it == L().entries.end()) return;
    RemoveEntry(it->second);
    L().entries.erase(it);
}

HWND FindForeignWindow(LPCWSTR className, LPCWSTR windowName) {
    std::string dir = Folder();
    DIR* d = opendir(dir.c_str());
    if (!d) return nullptr;
    HWND found = nullptr;
    int self = (int)getpid();
    while (!found) {
        dirent* e = readdir(d);
        if (!e) break;
        if (e->d_name[0] == '.') continue;
        char* end = nullptr;
        long pid = strtol(e->d_name, &end, 10);
        if (end == e->d_name || *end != '-' || pid <= 0 || pid == self) continue;
        std::string path = dir + "/" + e->d_name;
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Nobody holds it: the process that listed it is gone.
            unlink(path.c_str());
            close(fd);
            continue;
        }
        std::string bytes(kMaxEntryBytes, '\0');
        ssize_t n = read(fd, bytes.data(), bytes.size());
        close(fd);
        if (n <= 0) continue;
        bytes.resize((size_t)n);
        size_t first = bytes.find('\0');
        size_t second = first == std::string::npos ? first : bytes.find('\0', first + 1);
        if (second == std::string::npos) continue;
        std::wstring cls = FromUtf8(std::string_view(bytes).substr(0, first));
        std::wstring title = FromUtf8(std::string_view(bytes).substr(first + 1, second - first - 1));
        if (className && !NamesEqual(cls, className)) continue;
        if (windowName && !NamesEqual(title, windowName)) continue;
        uint64_t remote = strtoull(bytes.c_str() + second + 1, nullptr, 16);
        // Apart from every handle of this process: IsWindow is FALSE for it.
        found = (HWND)(uintptr_t)(0x4000000000000000ull | ((uint64_t)(uint32_t)pid << 32) | (remote & 0xFFFFFFFFull));
    }
    closedir(d);
    return found;
}

}  // namespace plat
