// LoadLibraryW and friends: built-in modules of the layer, module loaders
// registered by other platform libraries, and shared libraries via dlopen.
#include "core/Codec.h"
#include "core/DeviceRoot.h"
#include "core/Process.h"
#include "core/internal/DevicePath.h"
#include "core/internal/Modules.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <map>
#include <mutex>

namespace plat {
namespace {

// Turns module names into handles and counts their loads. LoadLibraryW looks for a built-in by
// bare file name, then for a file on disk, which it offers to the registered loaders before
// falling back to dlopen. Either way the resulting ModuleObject goes into the table's loaded map
// under a key, so a second load finds the same entry and raises its count, and FreeLibrary drops
// the entry at zero. Registration, loading and lookup share that table and its recursive mutex;
// helpers ending in Locked rely on the caller holding it.
class BuiltinModule : public ModuleObject {
public:
    explicit BuiltinModule(std::vector<ModuleExport> exports) : _exports(std::move(exports)) {}
    // Exact, case-sensitive match; if a name is listed twice, the first entry wins.
    void* FindExport(const std::string& name) override {
        for (const ModuleExport& e : _exports)
            if (name == e.name) return e.address;
        return nullptr;
    }

private:
    std::vector<ModuleExport> _exports;
};

// A shared library, or with a null path the program itself.
class SharedLibraryModule : public ModuleObject {
public:
    // Takes over the dlopen reference, which the destructor gives back. A null library is allowed
    // and makes each lookup fail.
    explicit SharedLibraryModule(void* library) : _library(library) {}
    ~SharedLibraryModule() override {
        if (_library) dlclose(_library);
    }
    void* FindExport(const std::string& name) override { return _library ? dlsym(_library, name.c_str()) : nullptr; }

private:
    void* _library;
};

struct Loaded {
    HANDLE handle = nullptr;
    // LoadLibraryW calls not yet matched by FreeLibrary.
    int loads = 0;
    std::shared_ptr<ModuleObject> object;
};

// Recursive: opening a library runs its initialisers, which may register
// built-in modules of their own.
struct ModuleTable {
    std::recursive_mutex mutex;
    std::map<std::wstring, std::shared_ptr<BuiltinModule>> builtins;  // by lower-case file name
    std::vector<ModuleLoader> loaders;
    std::map<std::string, Loaded> loaded;  // "builtin:<name>" or the file's real host path
    // Made on first request and kept out of `loaded`, so it is neither counted nor freed.
    HANDLE program = nullptr;
};
ModuleTable& Table() {
    // Never deleted, so static constructors can register modules and code running at exit can
    // still free them, whatever the order of statics.
    static auto* table = new ModuleTable;
    return *table;
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = (wchar_t)std::towlower((wint_t)c);
    return text;
}

std::wstring FileNameOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The program's file does not move while it runs: read once.
const std::string& ProgramHostPath() {
    static const std::string path = [] {
        char target[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", target, sizeof target - 1);
        return n > 0 ? std::string(target, (size_t)n) : std::string();
    }();
    return path;
}

// The program's folder as a device path ("\Nand Flash\"), or empty when the
// program does not lie in the device root; worked out again only when the
// root changes.
std::wstring ProgramDeviceFolder() {
    static std::mutex mutex;
    static std::string root;
    static std::wstring folder;
    static bool known = false;
    std::lock_guard<std::mutex> lock(mutex);
    const std::string now = PlatformGetDeviceRoot();
    // `known` tells the first call apart from a root that is an empty string.
    if (!known || now != root) {
        std::wstring program;
        folder =
            HostToDevicePath(ProgramHostPath(), program) ? program.substr(0, program.rfind(L'\\') + 1) : std::wstring();
        root = now;
        known = true;
    }
    return folder;
}

std::wstring ProgramFileName() {
    const std::string& host = ProgramHostPath();
    std::wstring device;
    return HostToDevicePath(host, device) ? device : FromUtf8(host);
}

// Call with the table locked.
HANDLE ProgramHandleLocked() {
    ModuleTable& t = Table();
    if (!t.program) {
        auto program = std::make_shared<SharedLibraryModule>(dlopen(nullptr, RTLD_NOW));
        program->SetFileName(ProgramFileName());
        t.program = HandleInsert(program);
    }
    return t.program;
}

// Call with the table locked. One more load of a module already loaded.
HANDLE LoadAgainLocked(const std::string& key) {
    ModuleTable& t = Table();
    auto it = t.loaded.find(key);
    if (it == t.loaded.end()) return nullptr;
    if (!HandleGet(it->second.handle)) {  // closed with CloseHandle behind our back
        // Dropping the stale entry makes the caller load afresh, with a count of 1.
        t.loaded.erase(it);
        return nullptr;
    }
    ++it->second.loads;
    return it->second.handle;
}

HANDLE InsertLocked(const std::string& key, std::shared_ptr<ModuleObject> object) {
    Loaded entry;
    entry.handle = HandleInsert(object);
    entry.loads = 1;
    entry.object = std::move(object);
    Table().loaded[key] = entry;
    return entry.handle;
}

std::shared_ptr<ModuleObject> GetModule(HMODULE module) {
    auto object = HandleGetAs<ModuleObject>((HANDLE)module);
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

FARPROC FindProc(HMODULE module, const std::string& name) {
    auto object = GetModule(module);
    if (!object) return nullptr;
    void* address = object->FindExport(name);
    if (!address) SetLastError(ERROR_PROC_NOT_FOUND);
    return reinterpret_cast<FARPROC>(address);
}

}  // namespace

// Registering a name again replaces the module for later loads, but an entry already loaded keeps
// the old object, and LoadLibraryW goes on returning it until that entry is gone.
void RegisterBuiltinModule(const std::wstring& fileName, std::vector<ModuleExport> exports) {
    auto module = std::make_shared<BuiltinModule>(std::move(exports));
    module->SetFileName(L"\\windows\\" + fileName);
    ModuleTable& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    t.builtins[Lower(fileName)] = module;
}

void RegisterModuleLoader(ModuleLoader loader) {
    ModuleTable& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    t.loaders.push_back(std::move(loader));
}

bool HostToDevicePath(const std::string& hostPath, std::wstring& devicePath) {
    if (hostPath.empty()) return false;
    // Both sides are resolved, so a root reached through a symbolic link still matches.
    std::string root = RealPath(PlatformGetDeviceRoot());
    std::string file = RealPath(hostPath);
    // The slash check stops a sibling folder from passing: with root /data/dev, /data/dev2/a fails
    // because the character after the prefix is 2. The root itself is refused as too short.
    // /data/dev/bin/a gives \bin\a.
    if (file.size() <= root.size() + 1 || file.compare(0, root.size(), root) != 0 || file[root.size()] != '/')
        return false;
    std::wstring relative = FromUtf8(file.substr(root.size()));
    for (wchar_t& c : relative)
        if (c == L'/') c = L'\\';
    devicePath = relative;
    return true;
}

// A module file: a device path as given; a bare name in the program's folder
// (when the program lies in the device root), "\windows" and the root.
bool FindModuleFile(const std::wstring& name, std::string& hostPath) {
    std::vector<std::wstring> candidates;
    if (name.find_first_of(L"\\/") != std::wstring::npos) {
        candidates = {name};
    } else {
        const std::wstring folder = ProgramDeviceFolder();
        if (!folder.empty()) candidates.push_back(folder + name);
        candidates.push_back(L"\\windows\\" + name);
        candidates.push_back(L"\\" + name);
    }
    for (const std::wstring& candidate : candidates) {
        std::string host;
        struct stat st {};
        if (MapDevicePath(candidate.c_str(), host) && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            hostPath = host;
            return true;
        }
    }
    return false;
}

}  // namespace plat

using namespace plat;

extern "C" HMODULE LoadLibraryW(LPCWSTR fileName) {
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ModuleTable& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);

    // The folder part is ignored here: \Temp\Foo.dll loads a built-in registered as foo.dll even
    // if such a file exists.
    std::wstring builtinName = Lower(FileNameOf(fileName));
    auto builtin = t.builtins.find(builtinName);
    if (builtin != t.builtins.end()) {
        std::string key = "builtin:" + ToUtf8(builtinName);
        if (HANDLE again = LoadAgainLocked(key)) return (HMODULE)again;
        // The builtins map keeps its own reference, so freeing the last load and loading again
        // gives the same object under a new entry.
        return (HMODULE)InsertLocked(key, builtin->second);
    }

    std::string hostPath;
    if (!FindModuleFile(fileName, hostPath)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Resolved first, so that two spellings of one file, or links to it, share an entry and a
    // count.
    std::string key = RealPath(hostPath);
    if (HANDLE again = LoadAgainLocked(key)) return (HMODULE)again;

    std::shared_ptr<ModuleObject> object;
    // Loaders are asked in the order they were registered and the first to return an object wins;
    // dlopen is tried when none does.
    for (const ModuleLoader& loader : t.loaders)
        if ((object = loader(key))) break;
    if (!object) {
        // RTLD_NOW makes an unresolved function fail here rather than at its first call;
        // RTLD_LOCAL keeps the library's symbols from resolving references in libraries loaded
        // later.
        void* library = dlopen(key.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            SetLastError(ERROR_BAD_EXE_FORMAT);
            return nullptr;
        }
        object = std::make_shared<SharedLibraryModule>(library);
    }
    std::wstring devicePath;
    // Outside the device root the name is what the caller passed, not the host path.
    object->SetFileName(HostToDevicePath(key, devicePath) ? devicePath : std::wstring(fileName));
    return (HMODULE)InsertLocked(key, std::move(object));
}

extern "C" BOOL FreeLibrary(HMODULE module) {
    std::shared_ptr<ModuleObject> last;  // let go outside the lock: dlclose runs finalisers
    {
        ModuleTable& t = Table();
        std::lock_guard<std::recursive_mutex> lock(t.mutex);
        if (module && (HANDLE)module == t.program) return TRUE;
        for (auto it = t.loaded.begin(); it != t.loaded.end(); ++it) {
            if (it->second.handle != (HANDLE)module) continue;
            // After two loads the first call goes from 2 to 1 and keeps the entry; the second
            // reaches 0 and removes it.
            if (--it->second.loads == 0) {
                // Moved out before the erase, which could otherwise destroy the object with the
                // lock held.
                last = std::move(it->second.object);
                HandleRemove(it->second.handle);
                t.loaded.erase(it);
            }
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

extern "C" FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName) {
    if ((uintptr_t)procName <= 0xFFFF) {  // an ordinal: modules here export by name only
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return FindProc(module, ToUtf8(procName));
}

extern "C" FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    if ((uintptr_t)procName <= 0xFFFF) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return FindProc(module, procName);
}

// Adds no load, so the result must not be paired with a FreeLibrary. Matching is by lower-case
// file name alone, and a built-in that was registered but not loaded is not found.
extern "C" HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    ModuleTable& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    if (!moduleName) return (HMODULE)ProgramHandleLocked();
    std::wstring wanted = Lower(FileNameOf(moduleName));
    if (wanted == Lower(FileNameOf(ProgramFileName()))) return (HMODULE)ProgramHandleLocked();
    for (const auto& entry : t.loaded)
        if (Lower(FileNameOf(entry.second.object->FileName())) == wanted) return (HMODULE)entry.second.handle;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

extern "C" DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
    std::wstring name;
    if (!module) {
        name = ProgramFileName();
    } else {
        auto object = GetModule(module);
        if (!object) return 0;
        name = object->FileName();
    }
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A name that fills the buffer exactly is cut too, as the null needs room: with size 5,
    // `abcde` becomes `abcd` and the call returns 5. A nonzero return below size means the whole
    // name was stored.
    if (name.size() >= size) {
        wmemcpy(fileName, name.data(), size - 1);
        fileName[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    wmemcpy(fileName, name.data(), name.size());
    fileName[name.size()] = 0;
    return (DWORD)name.size();
}
