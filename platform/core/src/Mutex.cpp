// Mutexes: ownership kept under the kernel lock; a named mutex adds an
// exclusive flock on its lock file while this process owns it.
#include "core/Mutex.h"

#include "core/Codec.h"
#include "core/DeviceRoot.h"
#include "core/internal/Kernel.h"
#include "core/internal/NamedMutex.h"

#include <atomic>
#include <cerrno>
#include <cwchar>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace plat;

namespace {

// How often a wait re-checks a lock that another process may let go.
constexpr uint32_t kForeignPollMs = 5;

// Names the calling thread as an owner. Never reused, unlike the host's
// thread ids, so a mutex left owned by an ended thread cannot pass to a new one.
uint64_t CurrentThreadToken() {
    static std::atomic<uint64_t> next{1};
    thread_local uint64_t token = next.fetch_add(1);
    return token;
}

DWORD ErrorFromErrno(int e) {
    switch (e) {
    case ENOENT: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC: return ERROR_DISK_FULL;
    default: return ERROR_GEN_FAILURE;
    }
}

class MutexObject : public KernelObject {
public:
    MutexObject(std::wstring name, int lockFd) : _name(std::move(name)), _lockFd(lockFd) {}
    ~MutexObject() override;

    bool IsWaitable() const override { return true; }
    uint32_t RealPollMs() const override { return _lockFd >= 0 ? kForeignPollMs : 0; }

    bool IsSignaled() override {
        if (_owner == CurrentThreadToken()) return true;
        return _owner == 0 && TakeFileLock();
    }

    void Acquire() override {
        uint64_t me = CurrentThreadToken();
        if (_owner == me) {
            ++_count;
            return;
        }
        _owner = me;
        _count = 1;
    }

    // Kernel lock held. False when the caller does not own the mutex.
    bool Release() {
        if (_owner != CurrentThreadToken()) return false;
        if (--_count == 0) {
            _owner = 0;
            DropFileLock();
        }
        return true;
    }

private:
    bool TakeFileLock() {
        if (_lockFd < 0 || _fileLocked) return true;
        _fileLocked = flock(_lockFd, LOCK_EX | LOCK_NB) == 0;
        return _fileLocked;
    }

    void DropFileLock() {
        if (!_fileLocked) return;
        flock(_lockFd, LOCK_UN);
        _fileLocked = false;
    }

    const std::wstring _name;
    const int _lockFd;  // -1 for an unnamed mutex
    uint64_t _owner = 0;
    DWORD _count = 0;
    bool _fileLocked = false;
};

struct NameTable {
    std::mutex mutex;
    std::map<std::wstring, std::weak_ptr<MutexObject>> byName;
};

NameTable& Names() {
    static NameTable* t = new NameTable;  // never destroyed: handles may outlive statics
    return *t;
}

MutexObject::~MutexObject() {
    if (_lockFd < 0) return;
    close(_lockFd);  // lets go of the flock if still held
    NameTable& t = Names();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.byName.find(_name);
    // A newer object of the same name may have taken the entry already.
    if (it != t.byName.end() && it->second.expired()) t.byName.erase(it);
}

uint64_t Fnv1a(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

}  // namespace

namespace plat {

std::string NamedMutexLockPath(std::wstring_view name) {
    static const char kHex[] = "0123456789abcdef";
    constexpr size_t kMaxFileName = 200;
    std::string utf8 = ToUtf8(name);
    std::string file = "mutex-";
    for (unsigned char c : utf8) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (plain) {
            file += (char)c;
        } else {
            file += '%';
            file += kHex[c >> 4];
            file += kHex[c & 15];
        }
    }
    if (file.size() > kMaxFileName) {
        uint64_t h = Fnv1a(utf8);
        file.resize(kMaxFileName - 17);
        file += '~';
        for (int shift = 60; shift >= 0; shift -= 4) file += kHex[(h >> shift) & 15];
    }
    std::string dir = PlatformSystemPath("locks");
    mkdir(dir.c_str(), 0755);
    return dir + "/" + file;
}

}  // namespace plat

extern "C" HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
    if (!name || !*name) {
        auto mutex = std::make_shared<MutexObject>(std::wstring(), -1);
        if (initialOwner) {
            std::lock_guard<std::mutex> kernel(KernelMutex());
            mutex->Acquire();
        }
        SetLastError(ERROR_SUCCESS);
        return HandleInsert(std::move(mutex));
    }
    if (wcslen(name) > MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
    }

    NameTable& t = Names();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::weak_ptr<MutexObject>& entry = t.byName[name];
    if (auto existing = entry.lock()) {
        HANDLE handle = HandleInsert(std::move(existing));
        SetLastError(ERROR_ALREADY_EXISTS);
        return handle;
    }
    std::string path = NamedMutexLockPath(name);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        int e = errno;
        if (entry.expired()) t.byName.erase(name);
        SetLastError(ErrorFromErrno(e));
        return nullptr;
    }
    auto mutex = std::make_shared<MutexObject>(name, fd);
    entry = mutex;
    DWORD error = ERROR_SUCCESS;
    if (initialOwner) {
        std::lock_guard<std::mutex> kernel(KernelMutex());
        if (mutex->IsSignaled())
            mutex->Acquire();
        else
            error = ERROR_ALREADY_EXISTS;  // another process owns it: it exists there
    }
    HANDLE handle = HandleInsert(std::move(mutex));
    SetLastError(error);
    return handle;
}

extern "C" BOOL ReleaseMutex(HANDLE handle) {
    auto mutex = HandleGetAs<MutexObject>(handle);
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> kernel(KernelMutex());
    if (!mutex->Release()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    KernelNotifyLocked();
    return TRUE;
}
