// The listing of top-level windows that lets FindWindowW see other processes,
// and the posts that reach them from there.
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
//
// A process that lists a window also reads what other processes post to its
// windows, on a thread of its own, from a datagram socket in the abstract
// namespace named after its pid and token ("velmora-window-posts-<pid>-
// <token>"): a record of the window's listed handle (low 32 bits) and the
// message. Only WM_CLOSE crosses: it carries nothing, where other messages may
// carry pointers that mean nothing in another process.
#include "core/internal/HostWrite.h"
#include "WindowState.h"
#include "core/Codec.h"
#include "core/DeviceRoot.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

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
    bool postsOpened = false;  // the post socket was tried (with the first listed window)
    std::thread postReader;    // lives as long as the program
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

// A handle of another process's window: apart from every handle of this
// process (IsWindow is FALSE for it), it carries the pid and the low 32 bits
// of the handle as the owner listed it.
constexpr uint64_t kForeignMark = 0x4000000000000000ull;
constexpr uint64_t kPidMask = 0x3FFFFFFFull;

HWND ForeignHandle(long pid, uint64_t listed) {
    return (HWND)(uintptr_t)(kForeignMark | (((uint64_t)pid & kPidMask) << 32) | (listed & 0xFFFFFFFFull));
}

bool ReadForeignHandle(HWND hwnd, long* pid, uint32_t* listed) {
    const uint64_t value = (uint64_t)(uintptr_t)hwnd;
    if ((value & ~(kForeignMark | (kPidMask << 32) | 0xFFFFFFFFull)) != 0 || !(value & kForeignMark)) return false;
    *pid = (long)((value >> 32) & kPidMask);
    *listed = (uint32_t)value;
    return true;
}

// What another process posts to a listed window.
struct ForeignPost {
    uint32_t window;  // the low 32 bits of the handle as listed
    uint32_t message;
};

bool CrossesProcesses(UINT message) { return message == WM_CLOSE; }

// The abstract address of the posts to a process, by its pid and token text.
socklen_t PostAddress(long pid, const std::string& token, sockaddr_un* address) {
    memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    const int length = snprintf(address->sun_path + 1, sizeof address->sun_path - 1, "velmora-window-posts-%ld-%s", pid,
                                token.c_str());
    return (socklen_t)(offsetof(sockaddr_un, sun_path) + 1 + (size_t)length);
}

// Under the listing's mutex: the process's token (made on first use), as text.
std::string TokenTextLocked() {
    Listing& l = L();
    if (!l.token) {
        std::random_device rd;
        l.token = ((uint64_t)rd() << 32) | rd();
    }
    char text[24];
    snprintf(text, sizeof text, "%016llx", (unsigned long long)l.token);
    return text;
}

// The thread that hands other processes' posts to this process's windows.
void ReadPosts(int fd) {
    for (;;) {
        ForeignPost post;
        const ssize_t n = recv(fd, &post, sizeof post, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return;
        if (n != (ssize_t)sizeof post || !CrossesProcesses(post.message)) continue;
        HWND target = nullptr;
        {
            std::lock_guard<std::mutex> lock(L().mutex);
            for (const auto& [hwnd, entry] : L().entries)
                if ((uint32_t)(uintptr_t)hwnd == post.window) target = hwnd;
        }
        if (target) PostMessageW(target, post.message, 0, 0);
    }
}

// Under the listing's mutex, once: the socket other processes post to.
void OpenPostsLocked() {
    Listing& l = L();
    if (l.postsOpened) return;
    l.postsOpened = true;
    sockaddr_un address;
    const socklen_t length = PostAddress((long)getpid(), TokenTextLocked(), &address);
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (bind(fd, (const sockaddr*)&address, length) != 0) {
        close(fd);
        return;
    }
    l.postReader = std::thread(ReadPosts, fd);
}

// Under the listing's mutex: writes a new entry and returns it (fd -1 on failure).
Entry WriteEntryLocked(HWND hwnd, const std::wstring& className, const std::wstring& title) {
    Listing& l = L();
    char name[96];
    snprintf(name, sizeof name, "%d-%s-%llu", (int)getpid(), TokenTextLocked().c_str(), (unsigned long long)++l.serial);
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
    OpenPostsLocked();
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

namespace {

// A listed window of another living process.
struct ForeignEntry {
    long pid;
    std::string token;
    std::wstring className, title;
    uint64_t listed;  // its handle as the owner listed it
};

// Hands each listed window of another living process to `visit` until it
// returns true (then true); entries of dead processes are removed on the way.
bool VisitForeignEntries(const std::function<bool(const ForeignEntry&)>& visit) {
    std::string dir = Folder();
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    bool stopped = false;
    int self = (int)getpid();
    while (!stopped) {
        dirent* e = readdir(d);
        if (!e) break;
        if (e->d_name[0] == '.') continue;
        char* end = nullptr;
        long pid = strtol(e->d_name, &end, 10);
        const char* tokenEnd = end && *end == '-' ? strchr(end + 1, '-') : nullptr;
        if (end == e->d_name || !tokenEnd || pid <= 0 || pid == self) continue;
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
        ForeignEntry entry{pid, std::string((const char*)end + 1, tokenEnd),
                           FromUtf8(std::string_view(bytes).substr(0, first)),
                           FromUtf8(std::string_view(bytes).substr(first + 1, second - first - 1)),
                           strtoull(bytes.c_str() + second + 1, nullptr, 16)};
        stopped = visit(entry);
    }
    closedir(d);
    return stopped;
}

}  // namespace

HWND FindForeignWindow(LPCWSTR className, LPCWSTR windowName) {
    HWND found = nullptr;
    VisitForeignEntries([&](const ForeignEntry& e) {
        if (className && !NamesEqual(e.className, className)) return false;
        if (windowName && !NamesEqual(e.title, windowName)) return false;
        found = ForeignHandle(e.pid, e.listed);
        return true;
    });
    return found;
}

bool PostForeignWindow(HWND hwnd, UINT message, WPARAM, LPARAM) {
    long pid;
    uint32_t listed;
    if (!ReadForeignHandle(hwnd, &pid, &listed) || !CrossesProcesses(message)) return false;
    // Only to a window still listed by its living process.
    std::string token;
    if (!VisitForeignEntries([&](const ForeignEntry& e) {
            if (e.pid != pid || (uint32_t)e.listed != listed) return false;
            token = e.token;
            return true;
        }))
        return false;
    sockaddr_un address;
    const socklen_t length = PostAddress(pid, token, &address);
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const ForeignPost post{listed, message};
    const bool sent =
        sendto(fd, &post, sizeof post, MSG_DONTWAIT, (const sockaddr*)&address, length) == (ssize_t)sizeof post;
    close(fd);
    return sent;
}

}  // namespace plat
