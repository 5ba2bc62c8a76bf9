// The registry calls: key handles, the file store shared by the device's
// processes, and the Win32 rules for sizes and errors.
#include "core/Registry.h"

#include "core/internal/HostWrite.h"
#include "core/internal/KeepAside.h"
#include "RegistryTree.h"
#include "core/Debug.h"
#include "core/DeviceRoot.h"
#include "core/internal/Kernel.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace plat;
using plat::reg::Key;
using plat::reg::Tree;
using plat::reg::Value;

namespace {

// ---- key handles ----

// A key is reached by its path, so a handle sees the key that another
// process wrote, and learns when it has been deleted.
struct KeyRef {
    int root = 0;
    std::vector<std::wstring> path;  // names as stored
};

class KeyObject : public KernelObject {
public:
    explicit KeyObject(KeyRef ref) : ref(std::move(ref)) {}
    const KeyRef ref;
};

LONG ResolveHandle(HKEY key, KeyRef& out) {
    static const HKEY kRoots[reg::kRootCount] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS};
    for (int r = 0; r < reg::kRootCount; ++r) {
        if (key == kRoots[r]) {
            out = KeyRef{r, {}};
            return ERROR_SUCCESS;
        }
    }
    auto object = HandleGetAs<KeyObject>((HANDLE)key);
    if (!object) return ERROR_INVALID_HANDLE;
    out = object->ref;
    return ERROR_SUCCESS;
}

bool Printable(const std::wstring& name) {
    for (wchar_t c : name) {
        uint32_t u = (uint32_t)c;
        if (u < 0x20 || u == 0x7F || (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF) return false;
    }
    return true;
}

// "a\b\c" -> {a, b, c}; a trailing or doubled '\' adds nothing.
LONG SplitSubKey(LPCWSTR subKey, std::vector<std::wstring>& parts) {
    parts.clear();
    if (!subKey) return ERROR_SUCCESS;
    if (subKey[0] == L'\\') return ERROR_BAD_PATHNAME;
    std::wstring name;
    for (const wchar_t* p = subKey;; ++p) {
        if (*p == L'\\' || *p == 0) {
            if (!name.empty()) {
                if (!Printable(name)) return ERROR_INVALID_PARAMETER;
                parts.push_back(std::move(name));
                name.clear();
            }
            if (*p == 0) return ERROR_SUCCESS;
        } else {
            name += *p;
        }
    }
}

Key* Walk(Tree& tree, const KeyRef& ref) {
    Key* key = &tree.roots[ref.root];
    for (const std::wstring& name : ref.path) {
        key = key->FindSubkey(name);
        if (!key) return nullptr;
    }
    return key;
}

HKEY NewHandle(KeyRef ref) { return (HKEY)HandleInsert(std::make_shared<KeyObject>(std::move(ref))); }

// ---- the store ----

LONG ErrorFromErrno(int e, LONG otherwise) {
    switch (e) {
    case ENOSPC: return ERROR_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    default: return otherwise;
    }
}

struct Stamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{}, ctime{};

    static Stamp Of(const struct stat& st) {
        return Stamp{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const Stamp& o) const {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
               ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

class Store {
public:
    // Runs `read` on the tree as the file holds it now.
    template <class F>
    LONG Read(F read) {
        std::lock_guard<std::mutex> lock(_mutex);
        std::string path = PlatformSystemPath("registry");
        struct stat st;
        Stamp now = stat(path.c_str(), &st) == 0 ? Stamp::Of(st) : Stamp{};
        if (!_loaded || path != _path || !(now == _stamp)) Load(path);
        return read(_tree);
    }

    // Runs `change` on the tree read afresh under the file lock and writes
    // the result when it reports a change.
    template <class F>
    LONG Change(F change) {
        std::lock_guard<std::mutex> lock(_mutex);
        std::string path = PlatformSystemPath("registry");
        int lockFd = open(PlatformSystemPath("registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lockFd < 0) return ErrorFromErrno(errno, ERROR_CANTOPEN);
        while (flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {
        }
        // Always read again: a stamp can miss a replacement made within the
        // file system's timestamp granularity, and a lost update is not an option.
        Load(path);
        bool changed = false;
        LONG result = change(_tree, changed);
        if (result == ERROR_SUCCESS && changed && _unreadable) result = KeepUnreadableFile(path);
        if (result == ERROR_SUCCESS && changed) result = Save(path);
        flock(lockFd, LOCK_UN);
        close(lockFd);
        return result;
    }

private:
    void Load(const std::string& path) {
        _path = path;
        _loaded = true;
        _tree = Tree();
        _stamp = Stamp{};
        _unreadable = false;
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // No registry yet: empty. Any other failure: nothing can be read.
            _unreadable = errno != ENOENT;
            if (_unreadable) Report(path, std::string("cannot be opened: ") + strerror(errno) + "; read as empty");
            return;
        }
        struct stat st;
        std::string text;
        bool ok = fstat(fd, &st) == 0;
        int e = errno;
        if (ok) {
            _stamp = Stamp::Of(st);
            char buf[65536];
            ssize_t n;
            while ((n = read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
                if (n > 0) text.append(buf, (size_t)n);
            e = errno;
            ok = n == 0;
        }
        close(fd);
        std::vector<std::string> skipped;
        if (!ok) {
            _unreadable = true;
            Report(path, std::string("cannot be read: ") + strerror(e) + "; read as empty");
        } else if (!reg::ParseRegistry(text, _tree, skipped)) {
            _unreadable = true;
            Report(path, "is not registry text; read as empty");
        }
        for (const std::string& line : skipped) Report(path, line + "; skipped and kept in the file");
        _reported = _stamp;
    }

    // One debug line for each problem of a file, once per version of it: a
    // change reads the file again and need not repeat what was said.
    void Report(const std::string& path, const std::string& problem) {
        if (_stamp.exists && _stamp == _reported) return;
        NKDbgPrintfW(L"registry: %hs %hs\n", path.c_str(), problem.c_str());
    }

    // A file that could not be read at all is kept for a person to look at,
    // never written over.
    LONG KeepUnreadableFile(const std::string& path) {
        std::string aside;
        if (plat::KeepAside(path, aside)) {
            NKDbgPrintfW(L"registry: %hs kept as %hs\n", path.c_str(), aside.c_str());
            return ERROR_SUCCESS;
        }
        if (errno == ENOENT) return ERROR_SUCCESS;
        int e = errno;
        NKDbgPrintfW(L"registry: %hs cannot be kept aside (%hs); nothing written\n", path.c_str(), strerror(e));
        _loaded = false;
        return ErrorFromErrno(e, ERROR_WRITE_FAULT);
    }

    LONG Save(const std::string& path) {
        std::string tmp = path + ".tmp";
        std::string text = reg::FormatRegistry(_tree);
        int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = fd >= 0 && plat::WriteAll(fd, text.data(), text.size()) && fsync(fd) == 0;
        int e = errno;
        if (fd >= 0) close(fd);
        if (ok && rename(tmp.c_str(), path.c_str()) != 0) {
            ok = false;
            e = errno;
        }
        if (!ok) {
            unlink(tmp.c_str());
            _loaded = false;  // the tree holds a change the file does not: read it again next time
            return ErrorFromErrno(e, ERROR_WRITE_FAULT);
        }
        // The rename is durable once the folder is synced.
        int dir = open(PlatformSystemPath("").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
        struct stat st;
        _stamp = stat(path.c_str(), &st) == 0 ? Stamp::Of(st) : Stamp{};
        _reported = _stamp;  // what it holds was reported when it was read
        _unreadable = false;
        return ERROR_SUCCESS;
    }

    std::mutex _mutex;
    Tree _tree;
    std::string _path;  // the file the tree was read from
    Stamp _stamp;
    Stamp _reported;  // the version of the file whose problems were reported
    bool _loaded = false;
    bool _unreadable = false;  // the file is there but could not be read at all
};

Store& TheStore() {
    static Store* store = new Store;  // never destroyed: other statics may still use it
    return *store;
}

}  // namespace

extern "C" LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                                PHKEY result, LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    KeyRef base;
    std::vector<std::wstring> parts;
    LONG status = ResolveHandle(key, base);
    if (status == ERROR_SUCCESS) status = SplitSubKey(subKey, parts);
    if (status != ERROR_SUCCESS) return status;

    KeyRef opened = base;
    bool created = false;
    auto walk = [&](Tree& tree, bool mayCreate) -> LONG {
        Key* k = Walk(tree, base);
        if (!k) return ERROR_KEY_DELETED;
        opened.path = base.path;
        for (const std::wstring& name : parts) {
            Key* sub = k->FindSubkey(name);
            if (!sub) {
                if (!mayCreate) return ERROR_FILE_NOT_FOUND;
                sub = k->AddSubkey(name);
                created = true;
            }
            opened.path.push_back(sub->name);
            k = sub;
        }
        return ERROR_SUCCESS;
    };
    // Opening an existing key is the common case; it needs no file lock.
    status = TheStore().Read([&](Tree& tree) { return walk(tree, false); });
    if (status == ERROR_FILE_NOT_FOUND) {
        status = TheStore().Change([&](Tree& tree, bool& changed) {
            LONG s = walk(tree, true);
            changed = created;
            return s;
        });
    }
    if (status != ERROR_SUCCESS) return status;
    *result = NewHandle(std::move(opened));
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

extern "C" LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    KeyRef ref;
    std::vector<std::wstring> parts;
    LONG status = ResolveHandle(key, ref);
    if (status == ERROR_SUCCESS) status = SplitSubKey(subKey, parts);
    if (status != ERROR_SUCCESS) return status;
    status = TheStore().Read([&](Tree& tree) -> LONG {
        Key* k = Walk(tree, ref);
        if (!k) return ERROR_KEY_DELETED;
        for (const std::wstring& name : parts) {
            k = k->FindSubkey(name);
            if (!k) return ERROR_FILE_NOT_FOUND;
            ref.path.push_back(k->name);
        }
        return ERROR_SUCCESS;
    });
    if (status != ERROR_SUCCESS) return status;
    *result = NewHandle(std::move(ref));
    return ERROR_SUCCESS;
}

extern "C" LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data,
                                 LPDWORD dataSize) {
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    KeyRef ref;
    LONG status = ResolveHandle(key, ref);
    if (status != ERROR_SUCCESS) return status;
    return TheStore().Read([&](Tree& tree) -> LONG {
        Key* k = Walk(tree, ref);
        if (!k) return ERROR_KEY_DELETED;
        Value* v = k->FindValue(valueName ? valueName : L"");
        if (!v) return ERROR_FILE_NOT_FOUND;
        if (type) *type = v->type;
        DWORD size = (DWORD)v->data.size();
        if (!data) {
            if (dataSize) *dataSize = size;
            return ERROR_SUCCESS;
        }
        if (*dataSize < size) {
            *dataSize = size;
            return ERROR_MORE_DATA;
        }
        if (size) memcpy(data, v->data.data(), size);
        *dataSize = size;
        return ERROR_SUCCESS;
    });
}

extern "C" LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    if (!data && dataSize) return ERROR_INVALID_PARAMETER;
    KeyRef ref;
    LONG status = ResolveHandle(key, ref);
    if (status != ERROR_SUCCESS) return status;
    std::vector<BYTE> bytes(data, data + dataSize);
    std::wstring name = valueName ? valueName : L"";
    return TheStore().Change([&](Tree& tree, bool& changed) -> LONG {
        Key* k = Walk(tree, ref);
        if (!k) return ERROR_KEY_DELETED;
        Value* v = k->FindValue(name);
        if (!v) {
            k->values.push_back(Value{name, type, std::move(bytes)});
            changed = true;
        } else if (v->type != type || v->data != bytes) {  // the same value again costs no write
            v->type = type;
            v->data = std::move(bytes);
            changed = true;
        }
        return ERROR_SUCCESS;
    });
}

extern "C" LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
    KeyRef ref;
    std::vector<std::wstring> parts;
    LONG status = ResolveHandle(key, ref);
    if (status == ERROR_SUCCESS) status = SplitSubKey(subKey, parts);
    if (status != ERROR_SUCCESS) return status;
    if (parts.empty()) return ERROR_INVALID_PARAMETER;
    return TheStore().Change([&](Tree& tree, bool& changed) -> LONG {
        Key* k = Walk(tree, ref);
        if (!k) return ERROR_KEY_DELETED;
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            k = k->FindSubkey(parts[i]);
            if (!k) return ERROR_FILE_NOT_FOUND;
        }
        changed = k->RemoveSubkey(parts.back());
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

extern "C" LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
    KeyRef ref;
    LONG status = ResolveHandle(key, ref);
    if (status != ERROR_SUCCESS) return status;
    return TheStore().Change([&](Tree& tree, bool& changed) -> LONG {
        Key* k = Walk(tree, ref);
        if (!k) return ERROR_KEY_DELETED;
        changed = k->RemoveValue(valueName ? valueName : L"");
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

extern "C" LONG RegFlushKey(HKEY key) {
    KeyRef ref;
    LONG status = ResolveHandle(key, ref);
    if (status != ERROR_SUCCESS) return status;
    // Every change is already synced to the file.
    return TheStore().Read([&](Tree& tree) -> LONG { return Walk(tree, ref) ? ERROR_SUCCESS : ERROR_KEY_DELETED; });
}

extern "C" LONG RegCloseKey(HKEY key) {
    KeyRef ref;
    LONG status = ResolveHandle(key, ref);
    if (status != ERROR_SUCCESS) return status;
    if (!HandleGetAs<KeyObject>((HANDLE)key)) return ERROR_SUCCESS;  // a predefined root stays open
    return HandleRemove((HANDLE)key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
