// Host errors, the share table, stored attributes and the safe copy.
#include "FilesInternal.h"
#include "core/Codec.h"
#include "core/Debug.h"
#include "core/DeviceRoot.h"
#include "core/DriveCalls.h"
#include "core/Sync.h"
#include "core/internal/DevicePath.h"
#include "core/internal/HostError.h"
#include "core/internal/HostWrite.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plat {

// ---- errors ----

DWORD Win32ErrorFromErrno(int error) {
    // Several host errors share one code, so the mapping cannot be undone. ENOENT means a missing
    // file here; SetLastErrorFromErrno tells a missing folder apart.
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EFBIG: return ERROR_DISK_FULL;
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    default: return ERROR_GEN_FAILURE;
    }
}

// ENOENT alone does not say which part of the path is missing, so the parent is looked at: if it
// is absent or no folder, the error becomes ERROR_PATH_NOT_FOUND. The stat may change errno, so
// the code is worked out from the argument first.
void SetLastErrorFromErrno(int error, const std::string& hostPath) {
    DWORD code = Win32ErrorFromErrno(error);
    if (error == ENOENT) {
        struct stat st;
        if (stat(HostParent(hostPath).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) code = ERROR_PATH_NOT_FOUND;
    }
    SetLastError(code);
}

// ---- share table ----

namespace {

// A flat list: a process holds a few tens of files open at most, and a scan
// of them is quicker than any map on the open road.
struct ShareEntry {
    FileId id;
    DWORD access;
    DWORD share;
    // Compared by address only; it is the key by which ShareRemove finds the entry.
    const void* owner;
};

struct Shares {
    std::mutex mutex;
    std::vector<ShareEntry> open;
};

Shares& TheShares() {
    static Shares* s = new Shares;  // never destroyed: handles may be closed during exit
    return *s;
}

// Sharing has to agree both ways. If a file is open for GENERIC_READ with only FILE_SHARE_READ, a
// second open for GENERIC_WRITE is refused even if it shares everything itself, because the first
// open's share lacks FILE_SHARE_WRITE.
bool Conflicts(DWORD access, DWORD share, DWORD otherAccess, DWORD otherShare) {
    auto denies = [](DWORD a, DWORD s) {
        return ((a & GENERIC_READ) && !(s & FILE_SHARE_READ)) || ((a & GENERIC_WRITE) && !(s & FILE_SHARE_WRITE)) ||
               ((a & kDeleteAccess) && !(s & FILE_SHARE_DELETE));
    };
    return denies(access, otherShare) || denies(otherAccess, share);
}

}  // namespace

// The functions ending in Locked take no lock themselves. Hold this mutex from ShareAllowsLocked
// through ShareAddLocked, or another thread can add a conflicting entry between the two.
// ShareRemove locks it itself, so calling that with the mutex held would deadlock.
std::mutex& ShareMutex() { return TheShares().mutex; }

std::mutex& NameCreationMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}

bool ShareAllowsLocked(const FileId& id, DWORD access, DWORD share) {
    for (const ShareEntry& e : TheShares().open)
        if (e.id == id && Conflicts(access, share, e.access, e.share)) return false;
    return true;
}

void ShareAddLocked(const FileId& id, DWORD access, DWORD share, const void* owner) {
    TheShares().open.push_back(ShareEntry{id, access, share, owner});
}

// The entry is found by owner, not by file id, and one call removes one entry. An unknown owner
// changes nothing.
void ShareRemove(const FileId&, const void* owner) {
    Shares& s = TheShares();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (size_t i = 0; i < s.open.size(); ++i) {
        if (s.open[i].owner == owner) {
            // The last entry fills the gap, so removal shifts nothing; the order of the list
            // carries no meaning.
            s.open[i] = s.open.back();
            s.open.pop_back();
            return;
        }
    }
}

// ---- open files ----

bool StatFd(int fd, FdInfo& info) {
    // statx with a null path (Linux 6.11 on) skips copying a path name in,
    // which a plain fstat does: measured a third of an open's extra cost.
    static std::atomic<bool> nullPathWorks{true};
    // Relaxed order is enough, since the flag guards no other data: a thread that sees it late
    // only makes one more failing call.
    if (nullPathWorks.load(std::memory_order_relaxed)) {
        struct statx sx;
        if (syscall(SYS_statx, fd, nullptr, AT_EMPTY_PATH, STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE, &sx) == 0) {
            info.id = FileId{makedev(sx.stx_dev_major, sx.stx_dev_minor), sx.stx_ino};
            info.mode = sx.stx_mode;
            info.size = sx.stx_size;
            return true;
        }
        // These errors are taken to mean that the kernel does not know this form of the call, and
        // every later call then goes to fstat. Another error, such as EBADF, is about the
        // descriptor itself and is returned with errno intact.
        if (errno != EFAULT && errno != ENOSYS && errno != EINVAL) return false;
        nullPathWorks.store(false, std::memory_order_relaxed);
    }
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    info.id = IdOf(st);
    info.mode = st.st_mode;
    info.size = (uint64_t)st.st_size;
    return true;
}

namespace {

// The removable drives' mount points: entries of the device root.
constexpr std::string_view kRemovableDrives[] = {"hdd", "hdd2"};
// How many reported paths are kept until they are taken.
constexpr size_t kKeptDriveCalls = 16;

// Zero stands for no key thread, which turns the reports off.
std::atomic<DWORD> g_keyThread{0};

struct DriveCalls {
    std::mutex mutex;
    std::vector<std::wstring> kept;
};
DriveCalls& TheDriveCalls() {
    static DriveCalls* calls = new DriveCalls;
    return *calls;
}

bool SameAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

// Whether `host` is `folder` or lies below it, the root's entry that `folder`
// names compared without regard to case (a device path keeps the case it was
// written in until it is looked up).
bool AtOrBelow(const std::string& host, const std::string& root, const std::string& folder) {
    if (host.size() < folder.size() || host.compare(0, root.size(), root) != 0) return false;
    // The character after the folder's name must be a slash, or hdd would also take in hdd2/x.
    if (host.size() > folder.size() && host[folder.size()] != '/') return false;
    return SameAsciiNoCase(std::string_view(host).substr(root.size(), folder.size() - root.size()),
                           std::string_view(folder).substr(root.size()));
}

// The device path of `host` below the device root, for the report.
std::wstring DeviceName(const std::string& root, const std::string& host) {
    // The root is cut off but the slash after it stays: with root /r, /r/hdd/a becomes \hdd\a.
    std::wstring name = FromUtf8(std::string_view(host).substr(root.size()));
    for (wchar_t& c : name)
        if (c == L'/') c = L'\\';
    return name;
}

}  // namespace

void WaitWhileTheDriveStalls(const std::string& host) {
    // Read once, at the first call; a later change of the environment has no effect.
    static const char* const stalled = getenv("VELMORA_STALLED_DRIVE");
    if (!stalled || !*stalled) return;
    const std::string root = PlatformGetDeviceRoot();
    std::string folder = root;
    // The value is joined straight onto the root, so it must begin with its own separator.
    for (const char* c = stalled; *c; ++c) folder += *c == '\\' ? '/' : *c;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    // A value of separators alone would name the root itself and is ignored.
    if (folder.size() <= root.size() || !AtOrBelow(host, root, folder)) return;
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0) return;
    // From here the calling thread is held, looking again every 20 ms, until the folder can no
    // longer be found under its name.
    NKDbgPrintfW(L"%s: waits on the stalled drive\n", FromUtf8(host).c_str());
    while (lstat(folder.c_str(), &st) == 0) usleep(20000);
}

void BeforeDriveCall(const std::string& root, const std::string& host) {
    // Only paths with something after the root's slash count; the root itself lies on no drive.
    if (host.size() <= root.size() + 1 || host.compare(0, root.size(), root) != 0 || host[root.size()] != '/') return;
    // A path with no further slash gives npos, which min turns into the path's end. With root /r,
    // /r/hdd2/a.mp3 has end 7 and the entry hdd2.
    const size_t end = std::min(host.find('/', root.size() + 1), host.size());
    const std::string_view entry = std::string_view(host).substr(root.size() + 1, end - root.size() - 1);
    bool onADrive = false;
    for (std::string_view drive : kRemovableDrives) onADrive = onADrive || SameAsciiNoCase(entry, drive);
    if (!onADrive) return;
    const DWORD keyThread = g_keyThread.load(std::memory_order_relaxed);
    // Only the key thread's calls are reported, but every thread's call on a removable drive goes
    // on to the wait below.
    if (keyThread != 0 && keyThread == GetCurrentThreadId()) {
        const std::wstring name = DeviceName(root, host);
        NKDbgPrintfW(L"%s: a file call of the key thread on a removable drive\n", name.c_str());
        DriveCalls& calls = TheDriveCalls();
        std::lock_guard<std::mutex> lock(calls.mutex);
        // Once the list is full, further paths are dropped until
        // PlatformFile_TakeKeyThreadDriveCalls empties it. The lock ends with this block, so a
        // stall below does not hold up that call.
        if (calls.kept.size() < kKeptDriveCalls) calls.kept.push_back(name);
    }
    // Waits with no lock of this file held.
    WaitWhileTheDriveStalls(host);
}

// With withoutLinks set, mode is not passed on, so that road is not for flags that create a file.
int OpenByName(const std::string& host, int flags, mode_t mode, bool withoutLinks) {
    WaitWhileTheDriveStalls(host);
    flags |= kOpenByNameFlags;
    const int fd = withoutLinks ? OpenWithoutLinks(host, flags) : open(host.c_str(), flags, mode);
    // Linux gives ENXIO for a socket, or for a FIFO opened for writing without a reader. As EACCES
    // it ends up as ERROR_ACCESS_DENIED instead of the general failure.
    if (fd < 0 && errno == ENXIO) errno = EACCES;
    return fd;
}

bool CheckRegular(int fd, FdInfo& info) {
    if (!StatFd(fd, info)) return false;
    if (S_ISREG(info.mode)) return true;
    // errno is set by hand because the stat succeeded. Both values map to ERROR_ACCESS_DENIED.
    errno = S_ISDIR(info.mode) ? EISDIR : EACCES;
    return false;
}

// Opens first and checks afterwards on the descriptor, so the file checked is the file returned,
// whatever happens to the name meanwhile. O_NONBLOCK is cleared once the file is known to be a
// regular one.
int OpenRegular(const std::string& host, int flags) {
    const int fd = OpenByName(host, flags);
    FdInfo info;
    // F_SETFL takes the status flags only (the access mode and O_CREAT ... are ignored).
    if (fd < 0 || (CheckRegular(fd, info) && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)) return fd;
    // close may overwrite errno, and the caller needs the reason for the refusal.
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
}

// ---- attributes ----

namespace {

constexpr char kAttributeName[] = "user.velmora.attributes";
constexpr DWORD kStoredBits = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

}  // namespace

// The path is used only when fd is negative.
DWORD StoredAttributes(int fd, const std::string& hostPath) {
    unsigned char v[4];
    ssize_t n = fd >= 0 ? fgetxattr(fd, kAttributeName, v, sizeof v) : getxattr(hostPath.c_str(), kAttributeName, v, sizeof v);
    // Covers a missing attribute, a file system without them and a value of another size: all read
    // as no bits.
    if (n != 4) return 0;
    // Lowest byte first, whatever the host's byte order: 22 00 00 00 is 0x22, hidden and archive.
    DWORD bits = (DWORD)v[0] | ((DWORD)v[1] << 8) | ((DWORD)v[2] << 16) | ((DWORD)v[3] << 24);
    return bits & (kStoredBits | FILE_ATTRIBUTE_READONLY);
}

void StoreAttributes(int fd, const std::string& hostPath, DWORD bits) {
    // Failures (no user extended attributes on this file system) drop the bits.
    if (bits == 0) {
        if (fd >= 0)
            fremovexattr(fd, kAttributeName);
        else
            removexattr(hostPath.c_str(), kAttributeName);
        return;
    }
    unsigned char v[4] = {(unsigned char)bits, (unsigned char)(bits >> 8), (unsigned char)(bits >> 16),
                          (unsigned char)(bits >> 24)};
    if (fd >= 0)
        fsetxattr(fd, kAttributeName, v, sizeof v, 0);
    else
        setxattr(hostPath.c_str(), kAttributeName, v, sizeof v, 0);
}

DWORD AttributesOf(const std::string& hostPath, const struct stat& st) {
    DWORD bits = StoredAttributes(-1, hostPath);
    // A folder's read-only bit comes from the stored value; for a file the stored one is masked
    // off below and IsReadOnlyFile decides.
    if (S_ISDIR(st.st_mode)) return bits | FILE_ATTRIBUTE_DIRECTORY;
    bits &= kStoredBits;
    if (IsReadOnlyFile(st)) bits |= FILE_ATTRIBUTE_READONLY;
    // FILE_ATTRIBUTE_NORMAL stands only alone, when no other bit is set.
    return bits ? bits : FILE_ATTRIBUTE_NORMAL;
}

FILETIME FileTimeFromTimespec(const struct timespec& ts) {
    constexpr int64_t kUnixEpoch = 116444736000000000LL;  // 1970-01-01 in 100 ns since 1601
    // One second after 1970 gives 116444736010000000. Remainders below 100 ns are cut off, and
    // times before 1601 become 0.
    int64_t v = (int64_t)ts.tv_sec * 10000000 + ts.tv_nsec / 100 + kUnixEpoch;
    if (v < 0) v = 0;
    return FILETIME{(DWORD)(uint64_t)v, (DWORD)((uint64_t)v >> 32)};
}

// ---- copying ----

namespace {

bool CopyBytes(int from, int to) {
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        ssize_t n = read(from, buffer.data(), buffer.size());
        // A signal before any data was read is no failure; the read is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!WriteAll(to, buffer.data(), (size_t)n)) return false;
    }
}

}  // namespace

// Writes a temporary file beside the target and renames it over, so the target's name shows either
// the old file or the complete new one. On failure the temporary file is removed and the last
// error set. The copy starts at fromFd's current offset, and fromFd stays open.
bool CopyIntoPlace(int fromFd, const struct stat& fromStat, const std::string& target, bool failIfExists) {
    const std::string folder = HostParent(target);
    // It must lie in the target's own folder, since a rename cannot cross file systems.
    std::string temp = folder + "/.velmora-copy-XXXXXX";
    // mkostemp writes the name it chose into temp, which the later calls use.
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        SetLastErrorFromErrno(errno, target);
        return false;
    }
    bool ok = CopyBytes(fromFd, fd);
    // A failure that left errno at 0 still needs an error to report.
    int error = ok ? 0 : (errno ? errno : EIO);
    if (ok) {
        StoreAttributes(fd, temp, StoredAttributes(fromFd, std::string()));  // before a read-only mode
        // The mask drops the file type bits. Mode and times are a best effort: their failure does
        // not fail the copy.
        fchmod(fd, fromStat.st_mode & 07777);
        const struct timespec times[2] = {fromStat.st_atim, fromStat.st_mtim};
        // Set after the bytes are written, as writing would move the modification time.
        futimens(fd, times);
        // The data must reach the disk before the rename, or a power cut could leave the target's
        // name on an incomplete file.
        if (fsync(fd) != 0) ok = false, error = errno;
    }
    // A late write error can show up only at close; an earlier error is kept in preference to it.
    if (close(fd) != 0 && ok) ok = false, error = errno;
    if (ok) {
        int r = failIfExists ? renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE)
                             : rename(temp.c_str(), target.c_str());
        if (r != 0 && failIfExists && errno == EINVAL) {
            // A file system without no-replace renames: link fails on an existing target.
            r = link(temp.c_str(), target.c_str());
            // After link the file has two names; the temporary one goes.
            if (r == 0) unlink(temp.c_str());
        }
        if (r != 0) ok = false, error = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        // The general mapping would give ERROR_ALREADY_EXISTS here.
        if (error == EEXIST)
            SetLastError(ERROR_FILE_EXISTS);
        else
            SetLastErrorFromErrno(error, target);
        return false;
    }
    // Make the rename itself survive a power cut.
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The copy is already in place, so a folder that cannot be opened or synced is not an error.
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

}  // namespace plat

void PlatformFile_SetKeyThread(DWORD threadId) { plat::g_keyThread.store(threadId, std::memory_order_relaxed); }

std::vector<std::wstring> PlatformFile_TakeKeyThreadDriveCalls() {
    plat::DriveCalls& calls = plat::TheDriveCalls();
    std::lock_guard<std::mutex> lock(calls.mutex);
    // Hands over the list and leaves an empty one in the same locked step, so no report is lost or
    // returned twice.
    return std::exchange(calls.kept, {});
}

bool PlatformFile_OnRemovableDrive(const std::wstring& devicePath) {
    const size_t start = devicePath.find_first_not_of(L"\\/");
    // Refuses a path without a leading separator, and one that is empty or only separators.
    if (start == 0 || start == std::wstring::npos) return false;
    const size_t end = std::min(devicePath.find_first_of(L"\\/", start), devicePath.size());
    std::string entry;
    for (size_t i = start; i < end; ++i) {
        // Must come before the narrowing cast, which would turn U+0168 into the letter h.
        if (devicePath[i] > 0x7F) return false;
        entry += (char)devicePath[i];
    }
    for (std::string_view drive : plat::kRemovableDrives)
        if (plat::SameAsciiNoCase(entry, drive)) return true;
    return false;
}
