// Device paths onto host paths, with the device's case-blind name lookup.
#include "core/internal/DevicePath.h"

#include "FilesInternal.h"
#include "core/Codec.h"
#include "core/Debug.h"
#include "core/DeviceRoot.h"
#include "core/Files.h"
#include "core/internal/FolderListings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <memory>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

// The one case folding of the layer (core/Files.h).
WCHAR PlatformFile_FoldCase(WCHAR c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? (wchar_t)(c + 32) : c;
    if (c < 0x100) {
        if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return (wchar_t)(c + 32);
        return c == 0xB5 ? (wchar_t)0x3BC : c;  // micro sign folds like Greek mu
    }
    if (c < 0x180) {  // Latin Extended-A: upper and lower case in pairs
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149) return c;  // no simple pair
        if (c == 0x178) return 0xFF;
        if (c == 0x17F) return L's';
        if (c < 0x138 || (c >= 0x14A && c < 0x178)) return (wchar_t)(c | 1);
        return (c & 1) ? (wchar_t)(c + 1) : c;  // 0x139-0x148, 0x179-0x17E
    }
    if (c >= 0x386 && c <= 0x3AB) {  // Greek
        if (c == 0x386) return 0x3AC;
        if (c >= 0x388 && c <= 0x38A) return (wchar_t)(c + 37);
        if (c == 0x38C) return 0x3CC;
        if (c == 0x38E || c == 0x38F) return (wchar_t)(c + 63);
        if (c >= 0x391 && c != 0x3A2) return (wchar_t)(c + 32);
        return c;
    }
    if (c == 0x3C2) return 0x3C3;                            // final sigma
    if (c >= 0x400 && c <= 0x40F) return (wchar_t)(c + 80);  // Cyrillic
    if (c >= 0x410 && c <= 0x42F) return (wchar_t)(c + 32);
    return c;
}

BOOL PlatformFile_NamesEqual(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return FALSE;
    for (size_t i = 0; i < a.size(); ++i)
        if (PlatformFile_FoldCase(a[i]) != PlatformFile_FoldCase(b[i])) return FALSE;
    return TRUE;
}

namespace plat {
namespace {

constexpr char kSystemFolder[] = ".system";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsForbidden(unsigned char c) {
    return c < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' || c == '*';
}

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = (char)(x + 32);
        if (y >= 'A' && y <= 'Z') y = (char)(y + 32);
        if (x != y) return false;
    }
    return true;
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::wstring Folded(std::wstring_view name) {
    std::wstring out(name);
    for (wchar_t& c : out) c = PlatformFile_FoldCase(c);
    return out;
}

// The host name in `folder` that matches `name` without regard to case: the
// smallest in byte order (the caller has already tried the exact name).
// Empty when none does.
std::string FindNoCase(const std::string& folder, const std::string& name, bool atRoot) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return {};
    const std::wstring want = Folded(FromUtf8(name));
    std::string best;
    while (dirent* e = readdir(dir)) {
        const char* n = e->d_name;
        if (strcmp(n, ".") == 0 || strcmp(n, "..") == 0) continue;
        if (atRoot && strcmp(n, kSystemFolder) == 0) continue;
        std::wstring have = FromUtf8(n);
        if (have.size() != want.size()) continue;
        bool same = true;
        for (size_t i = 0; same && i < have.size(); ++i) same = PlatformFile_FoldCase(have[i]) == want[i];
        if (same && (best.empty() || strcmp(n, best.c_str()) < 0)) best = n;
    }
    closedir(dir);
    return best;
}

// The slow road: `exact` (root + "/" + components) does not exist as given.
// Finds the longest prefix that exists as given, then looks the remaining
// components up folder by folder; from the first one that exists in no case
// on, the components keep the case they were given.
std::string ResolveNoCase(const std::string& root, const std::string& exact) {
    std::vector<size_t> ends;  // end offset in `exact` of each component
    for (size_t i = root.size(); i < exact.size();) {
        size_t j = exact.find('/', i + 1);
        if (j == std::string::npos) j = exact.size();
        ends.push_back(j);
        i = j;
    }
    size_t known = ends.size() - 1;  // the whole path is known not to exist
    while (known > 0 && !Exists(exact.substr(0, ends[known - 1]))) --known;

    std::string out = exact.substr(0, known ? ends[known - 1] : root.size());
    bool missing = false;
    for (size_t c = known; c < ends.size(); ++c) {
        size_t start = (c ? ends[c - 1] : root.size()) + 1;
        std::string name = exact.substr(start, ends[c] - start);
        if (!missing && (c == known || !Exists(out + "/" + name))) {
            std::string found = FindNoCase(out, name, c == 0);
            if (found.empty())
                missing = true;
            else
                name = std::move(found);
        }
        out += '/';
        out += name;
    }
    return out;
}

// ResolveNoCase through the kept folder listings (FolderListings.h): the
// same answer without reading a folder or looking at the disk while the
// folders on the path are unchanged. `linkBelowVolume`: a component after
// the first may be a link (as LinkBelowVolume would find). False when a
// folder's listing cannot be kept: the caller takes ResolveNoCase.
bool ResolveThroughListings(const std::string& root, const std::string& exact, std::string& out,
                            bool& linkBelowVolume) {
    out.reserve(exact.size() + 8);
    out = root;
    linkBelowVolume = false;
    bool missing = false;
    std::string found;
    for (size_t i = root.size() + 1; i <= exact.size();) {
        size_t end = exact.find('/', i);
        if (end == std::string::npos) end = exact.size();
        std::string_view name(exact.data() + i, end - i);
        bool link = false;
        if (!missing) {
            const bool atRoot = out.size() == root.size();
            switch (FindInListing(out, name, atRoot, found, link)) {
            case ListingAnswer::Found:
                name = found;
                linkBelowVolume = linkBelowVolume || (link && !atRoot);
                break;
            case ListingAnswer::None:
                missing = true;  // from here on the components keep their case
                break;
            case ListingAnswer::Unknown:
                return false;
            }
        }
        out += '/';
        out += name;
        i = end + 1;
    }
    return true;
}

bool BuildExact(const std::string& root, std::wstring_view devicePath, std::string& hostPath) {
    const std::string bytes = ToUtf8(devicePath);
    hostPath = root;
    bool first = true;
    for (size_t i = 0; i <= bytes.size();) {
        size_t j = i;
        while (j < bytes.size() && !IsSeparator(bytes[j])) ++j;
        std::string_view part(bytes.data() + i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            SetLastError(ERROR_INVALID_NAME);
            return false;
        }
        for (char c : part) {
            if (IsForbidden((unsigned char)c)) {
                SetLastError(ERROR_INVALID_NAME);
                return false;
            }
        }
        if (first && EqualsAsciiNoCase(part, kSystemFolder)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        first = false;
        hostPath += '/';
        hostPath += part;
    }
    // Every call that maps a device path comes here before it looks at the disk.
    BeforeDriveCall(root, hostPath);
    return true;
}

// The real path of `path`, "" when it cannot be resolved (a dangling link,
// a loop, no access).
std::string RealPath(const std::string& path) {
    std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
    return real ? std::string(real.get()) : std::string();
}

// Where the volume's name ends in `host` (the root's entry it starts with);
// npos for the root or a volume itself.
size_t VolumeEnd(const std::string& root, const std::string& host) {
    return host.size() <= root.size() ? std::string::npos : host.find('/', root.size() + 1);
}

// Whether a link lies on `host` below its volume (one lstat a component, up to
// the first that does not exist).
bool LinkBelowVolume(size_t volumeEnd, const std::string& host) {
    std::string prefix = host;  // cut in place at each component's end
    struct stat st;
    for (size_t end = volumeEnd; end != std::string::npos;) {
        end = host.find('/', end + 1);
        if (end != std::string::npos) prefix[end] = '\0';
        if (lstat(prefix.c_str(), &st) != 0) return false;  // the rest does not exist
        if (S_ISLNK(st.st_mode)) return true;
        if (end != std::string::npos) prefix[end] = '/';
    }
    return false;
}

// Whether `host` (below `root`) stays inside its volume once links are
// resolved. The volume may itself be a link, as the USB drive is (to its
// mount point): what it points at is the volume. Below it a path without
// links cannot leave (".." never gets this far); a path through a link is
// resolved and compared. Refused (ERROR_ACCESS_DENIED, a debug line): a link
// that leads outside, or one that cannot be resolved, since creating through
// a dangling link would make its target wherever it points.
bool StaysInVolume(const std::string& root, const std::string& host) {
    const size_t volumeEnd = VolumeEnd(root, host);
    if (volumeEnd == std::string::npos || !LinkBelowVolume(volumeEnd, host)) return true;
    // What exists of the path is what it reaches; anything after is made there.
    struct stat st;
    std::string existing = host;
    while (existing.size() > volumeEnd && lstat(existing.c_str(), &st) != 0) existing.resize(existing.rfind('/'));
    std::string volume = RealPath(host.substr(0, volumeEnd));
    const std::string reached = RealPath(existing);
    if (!volume.empty() && volume.back() != '/') volume += '/';
    if (!volume.empty() && !reached.empty() && (reached + '/').compare(0, volume.size(), volume) == 0) return true;
    NKDbgPrintfW(L"Device path %s: a link leads out of its volume; refused\n", FromUtf8(host).c_str());
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
}

// openat2 with RESOLVE_NO_SYMLINKS: one open that fails on any link.
long OpenNoSymlinks(const char* path, int flags) {
    open_how how{};
    how.flags = (uint64_t)flags;
    how.resolve = RESOLVE_NO_SYMLINKS;
    return syscall(SYS_openat2, AT_FDCWD, path, &how, sizeof how);
}

bool KernelOpensWithoutLinks() {
    static const bool can = [] {
        const long fd = OpenNoSymlinks("/", O_PATH | O_CLOEXEC);
        if (fd >= 0) close((int)fd);
        return fd >= 0;
    }();
    return can;
}

}  // namespace

bool ExactHostPath(std::wstring_view devicePath, std::string& hostPath) {
    const std::string root = PlatformGetDeviceRoot();
    return BuildExact(root, devicePath, hostPath) && StaysInVolume(root, hostPath);
}

bool ExactHostPathText(std::wstring_view devicePath, std::string& hostPath) {
    return BuildExact(PlatformGetDeviceRoot(), devicePath, hostPath);
}

int OpenWithoutLinks(const std::string& hostPath, int flags) {
    if (KernelOpensWithoutLinks()) return (int)OpenNoSymlinks(hostPath.c_str(), flags);
    // A kernel or sandbox without openat2: look for links first.
    const std::string root = PlatformGetDeviceRoot();
    const size_t volumeEnd = VolumeEnd(root, hostPath);
    if (volumeEnd != std::string::npos && LinkBelowVolume(volumeEnd, hostPath)) {
        errno = ELOOP;
        return -1;
    }
    return open(hostPath.c_str(), flags);
}

bool MapDevicePath(std::wstring_view devicePath, std::string& hostPath) {
    const std::string root = PlatformGetDeviceRoot();
    std::string exact;
    if (!BuildExact(root, devicePath, exact)) return false;
    if (exact.size() == root.size() || Exists(exact)) {
        hostPath = std::move(exact);
    } else {
        bool linkBelowVolume = false;
        if (!ResolveThroughListings(root, exact, hostPath, linkBelowVolume)) {
            hostPath = ResolveNoCase(root, exact);
        } else if (!linkBelowVolume) {
            return true;  // without a link below the volume the path cannot leave it
        }
    }
    return StaysInVolume(root, hostPath);
}

namespace {
// The device paths a thread found not to exist as given (a memo by hash:
// one of another path with the same slot and hash only costs that path
// the full lookup, never a wrong answer).
constexpr size_t kNotAsGivenSlots = 64;
thread_local uint64_t t_notAsGiven[kNotAsGivenSlots];

uint64_t PathHash(std::wstring_view devicePath) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (wchar_t c : devicePath) h = (h ^ (uint64_t)c) * 1099511628211ull;
    return h | 1;  // never the empty slot's 0
}
}  // namespace

bool SeenNotAsGiven(std::wstring_view devicePath) {
    const uint64_t h = PathHash(devicePath);
    return t_notAsGiven[h % kNotAsGivenSlots] == h;
}

bool MapDevicePathNotAsGiven(std::wstring_view devicePath, const std::string& exact, std::string& hostPath) {
    const uint64_t h = PathHash(devicePath);
    t_notAsGiven[h % kNotAsGivenSlots] = h;
    const std::string root = PlatformGetDeviceRoot();
    bool linkBelowVolume = false;
    if (exact.size() > root.size() && exact.compare(0, root.size(), root) == 0 &&
        ResolveThroughListings(root, exact, hostPath, linkBelowVolume))
        return !linkBelowVolume || StaysInVolume(root, hostPath);
    return MapDevicePath(devicePath, hostPath);
}

bool MapDevicePath(const wchar_t* devicePath, std::string& hostPath) {
    if (!devicePath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return MapDevicePath(std::wstring_view(devicePath), hostPath);
}

}  // namespace plat
