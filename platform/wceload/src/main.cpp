// The platform's CAB installer, "\windows\wceload.exe", for the console
// software package (PackageArchive.h):
//
//   wceload.exe [/noaskdest] [/delete N] [/noui] [/nouninstall] "<package>"
//
// Installs the package into "\Nand Flash" around its setup library's hooks.
// Nothing from the package runs or is written before every entry's size and
// SHA-256 have been checked. The files are written into a copy of
// "\Nand Flash" ("\Nand Flash.staging") that then takes the folder's place in
// one exchange, so an installation cut off at any point leaves the old tree
// or the new one, never a mixture; a staging folder left behind is removed
// by the next installation or by the update manager's start.
//
// An entry that names the users' data is left out with a line on the debug
// output, and the rest installs: the databases "data\user_data.db",
// "data\velmora_config.db" and "data\CustomPrograms.db" with their journals
// (-journal, -wal, -shm), or a path through one of them or the folder "data"
// as a file. Names compare as the file layer finds them, and also with
// trailing dots and blanks dropped, as a volume that strips them would.
//
// Exit codes: 0 everything installed; 1 no package named; 2 the package
// cannot be opened; 3 the package is malformed or an entry fails its check;
// 4 the setup library cannot be loaded or lacks a hook; 5 Install_Init
// cancelled; 6 installing failed (the flash folder is as it was).
#include "PackageArchive.h"

#include "core/Codec.h"
#include "core/Debug.h"
#include "core/DeviceRoot.h"
#include "core/Files.h"
#include "core/SetupLibrary.h"
#include "core/Text.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using namespace plat;

namespace {

const wchar_t kInstallFolder[] = L"\\Nand Flash";
const wchar_t kStaging[] = L"\\Nand Flash.staging";
const wchar_t kDataFolder[] = L"data";
const wchar_t* const kUsersDatabases[] = {L"user_data.db", L"velmora_config.db", L"CustomPrograms.db"};
const wchar_t* const kJournalSuffixes[] = {L"", L"-journal", L"-wal", L"-shm"};

enum ExitCode { kInstalled = 0, kUsage, kCannotOpen, kBadPackage, kBadSetup, kCancelled, kFailed };

void Say(const std::wstring& text) { OutputDebugStringW((L"[wceload] " + text + L"\r\n").c_str()); }

// The package's device path: the last argument that is no option (options
// taking a value swallow it).
std::wstring PackageArgument(int argc, char** argv) {
    std::wstring package;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "/delete" && i + 1 < argc) {
            ++i;
        } else if (!a.empty() && a[0] != '/') {
            package = FromUtf8(a);
        }
    }
    return package;
}

class PackageFile {
public:
    ~PackageFile() {
        if (_fd >= 0) close(_fd);
    }
    bool Open(const std::wstring& devicePath) {
        struct stat st;
        _fd = PlatformFile_OpenForReading(devicePath);  // a pipe is refused, never waited on
        if (_fd < 0 || fstat(_fd, &st) != 0) return false;
        _size = (uint64_t)st.st_size;
        return true;
    }
    uint64_t Size() const { return _size; }
    pkg::ReadAt Reader() const {
        return [fd = _fd](uint64_t offset, void* to, size_t count) {
            for (size_t done = 0; done < count;) {
                ssize_t n = pread(fd, (char*)to + done, count - done, (off_t)(offset + done));
                if (n <= 0) return false;
                done += (size_t)n;
            }
            return true;
        };
    }

private:
    int _fd = -1;
    uint64_t _size = 0;
};

// Copies one entry's content out of the package into a host file.
bool Extract(const pkg::ReadAt& read, const pkg::Entry& e, const std::string& hostPath) {
    int fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
    if (fd < 0) return false;
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    for (uint64_t done = 0; ok && done < e.size;) {
        const size_t n = (size_t)std::min<uint64_t>(buffer.size(), e.size - done);
        ok = read(e.offset + done, buffer.data(), n) && write(fd, buffer.data(), n) == (ssize_t)n;
        done += n;
    }
    return close(fd) == 0 && ok;
}

class SetupLibrary {
public:
    ~SetupLibrary() {
        if (_module) dlclose(_module);
        if (!_path.empty()) unlink(_path.c_str());
    }
    bool Load(const pkg::ReadAt& read, const pkg::Entry& e) {
        // One installation at a time: what an installation that was cut off left is dropped.
        const std::string folder = PlatformSystemPath("wceload");
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
        _path = folder + "/setup-" + std::to_string(getpid()) + ".so";
        if (!Extract(read, e, _path)) return false;
        _module = dlopen(_path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!_module) return false;
        init = (Install_Init_Fn)dlsym(_module, "Install_Init");
        exit = (Install_Exit_Fn)dlsym(_module, "Install_Exit");
        return init && exit && dlsym(_module, "Uninstall_Init") && dlsym(_module, "Uninstall_Exit");
    }
    Install_Init_Fn init = nullptr;
    Install_Exit_Fn exit = nullptr;

private:
    void* _module = nullptr;
    std::string _path;
};

bool RemoveTree(const std::wstring& devicePath) {
    std::string host;
    if (!PlatformFile_HostPath(devicePath, host)) return false;
    std::error_code ec;
    std::filesystem::remove_all(host, ec);
    return !ec;
}

// Copies a folder's tree with the layer's copy, which keeps attributes and times.
bool CopyTree(const std::wstring& from, const std::wstring& to) {
    if (!CreateDirectoryW(to.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((from + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    bool ok = true;
    do {
        const std::wstring name = found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = CopyTree(from + L"\\" + name, to + L"\\" + name);
        else
            ok = CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE) != FALSE;
    } while (ok && FindNextFileW(find, &found));
    FindClose(find);
    return ok;
}

// A name as a volume that drops trailing dots and blanks would store it.
bool SameStoredName(std::wstring_view name, std::wstring_view file) {
    return PlatformFile_NamesEqual(name.substr(0, name.find_last_not_of(L". ") + 1), file);
}

bool IsUsersDatabase(std::wstring_view name) {
    for (const wchar_t* database : kUsersDatabases)
        for (const wchar_t* suffix : kJournalSuffixes)
            if (SameStoredName(name, std::wstring(database) + suffix)) return true;
    return false;
}

// The users' data is the machine's own: no package replaces or resets it.
// `path` is relative to the install folder, its parts separated by "\".
bool NamesUsersData(std::wstring_view path) {
    const size_t slash = path.find(L'\\');
    if (!SameStoredName(path.substr(0, slash), kDataFolder)) return false;
    return slash == std::wstring_view::npos ||
           IsUsersDatabase(path.substr(slash + 1, path.find(L'\\', slash + 1) - slash - 1));
}

// Writes one entry into the staging copy, making its folders.
bool Stage(const pkg::ReadAt& read, const pkg::Entry& e) {
    const std::wstring target = std::wstring(kStaging) + L"\\" + e.path;
    for (size_t at = target.find(L'\\', wcslen(kStaging) + 1); at != std::wstring::npos;
         at = target.find(L'\\', at + 1)) {
        const std::wstring folder = target.substr(0, at);
        if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::string host;
    if (!PlatformFile_HostPath(target, host) || !Extract(read, e, host)) return false;
    // A journal beside a database the package replaces belongs to the old
    // file: rolled back into the new one, it would damage it.
    DeleteFileW((target + L"-journal").c_str());
    return true;
}

// Makes the staged tree durable, then swaps it in and removes the old one.
bool Install(const pkg::ReadAt& read, const pkg::Package& package) {
    RemoveTree(kStaging);
    if (!CopyTree(kInstallFolder, kStaging)) return false;
    for (const pkg::Entry& e : package.entries) {
        if (e.flags & pkg::kSetupLibrary) continue;
        if (NamesUsersData(e.path)) {
            Say(L"Refused " + e.path + L": a package never replaces the users' data.");
            continue;
        }
        if (!Stage(read, e)) {
            Say(L"Cannot write " + e.path);
            return false;
        }
    }
    sync();
    if (!PlatformFile_ExchangeFolders(kStaging, kInstallFolder)) return false;
    RemoveTree(kStaging);
    return true;
}

int Run(int argc, char** argv) {
    const std::wstring packagePath = PackageArgument(argc, argv);
    if (packagePath.empty()) {
        Say(L"No package given.");
        return kUsage;
    }
    PackageFile file;
    if (!file.Open(packagePath)) {
        Say(L"Cannot open " + packagePath);
        return kCannotOpen;
    }
    pkg::Package package;
    std::string error;
    if (!pkg::ReadTable(file.Reader(), file.Size(), package, error) ||
        !pkg::VerifyContents(file.Reader(), package, error)) {
        Say(L"Package refused: " + FromUtf8(error));
        return kBadPackage;
    }
    SetupLibrary setup;
    if (!setup.Load(file.Reader(), package.Setup())) {
        Say(L"The package's setup library cannot be loaded.");
        return kBadSetup;
    }
    if (setup.init(nullptr, TRUE, FALSE, kInstallFolder) != codeINSTALL_INIT_CONTINUE) {
        Say(L"Installation cancelled by the setup library.");
        return kCancelled;
    }
    if (!Install(file.Reader(), package)) {
        RemoveTree(kStaging);
        Say(L"Installation failed; nothing was changed.");
        return kFailed;
    }
    setup.exit(nullptr, kInstallFolder, 0, 0, 0, 0, 0);
    Say(L"Installed " + std::to_wstring(package.entries.size() - 1) + L" files.");
    return kInstalled;
}

}  // namespace

int main(int argc, char** argv) {
    PlatformParseDeviceRootOption(argc, argv);
    return Run(argc, argv);
}
