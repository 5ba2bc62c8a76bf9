// Whole-file and folder calls: delete, copy, move, folders, attributes, space.
#include "core/Files.h"

#include "FilesInternal.h"
#include "core/DeviceRoot.h"
#include "core/internal/DevicePath.h"
#include "core/internal/DiskSpace.h"
#include "core/internal/HostError.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace plat;

namespace {

// Carries out file system calls that take a path instead of an open handle. Each maps its device
// path to a host path, makes the host call and turns a failure into a last error, mostly through
// Fail and FailErrno. Copying, moving, making and exchanging hold NameCreationMutex from the
// lookup to the change; where ShareMutex is needed too, it is taken second, and that order must
// stay to avoid a deadlock. Free space comes from statvfs unless an override is set for the path's
// volume.
BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

BOOL FailErrno(int error, const std::string& host) {
    SetLastErrorFromErrno(error, host);
    return FALSE;
}

// Maps a path that must name something below the root (not the root itself).
bool MapBelowRoot(LPCWSTR path, std::string& host) {
    if (!MapDevicePath(path, host)) return false;
    // Comparing lengths is enough as long as mapped paths begin with the root: "/r" itself is
    // refused, "/r/x" passes.
    if (host.size() <= PlatformGetDeviceRoot().size()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

// The host path a rename or new name takes: the mapped folder plus the last
// component in the case given (`exact` is the path as given).
std::string GivenName(const std::string& mapped, const std::string& exact) {
    // Mapped "/r/Data/log.txt" with exact "/r/DATA/LOG.TXT" gives "/r/Data/LOG.TXT": the folder
    // keeps its real case, the last name takes the new one. The exact path must contain a slash,
    // or substr would throw.
    return HostParent(mapped) + exact.substr(exact.rfind('/'));
}

// Moves a file to another host file system: copy, then delete the source.
BOOL MoveAcross(const std::string& from, const std::string& to) {
    int fd = OpenRegular(from, O_RDONLY);
    if (fd < 0) return FailErrno(errno, from);
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && CopyIntoPlace(fd, st, to, true);
    close(fd);
    if (!ok) {
        // The copy reports a taken name the way CopyFileW does; a move reports it as
        // ERROR_ALREADY_EXISTS.
        if (GetLastError() == ERROR_FILE_EXISTS) SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    // The source goes last, so a failed copy still leaves it in place. If this unlink fails, both
    // files exist and the move reports failure.
    if (unlink(from.c_str()) != 0) return FailErrno(errno, from);
    return TRUE;
}

}  // namespace

extern "C" BOOL DeleteFileW(LPCWSTR lpFileName) {
    std::string host;
    if (!MapBelowRoot(lpFileName, host)) return FALSE;
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return FailErrno(errno, host);
    // Host permission to unlink depends on the folder, not on the file's own mode, so the
    // read-only rule has to be applied here.
    if (S_ISDIR(st.st_mode) || IsReadOnlyFile(st)) return Fail(ERROR_ACCESS_DENIED);
    std::lock_guard<std::mutex> lock(ShareMutex());  // no open may slip in between
    if (!ShareAllowsLocked(IdOf(st), kDeleteAccess, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
        return Fail(ERROR_SHARING_VIOLATION);
    if (unlink(host.c_str()) != 0) return FailErrno(errno, host);
    return TRUE;
}

extern "C" BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
    // Copies are rare (start-up restore, updates): holding the lock for the
    // whole copy keeps the target's lookup and its making together.
    std::lock_guard<std::mutex> creating(NameCreationMutex());
    std::string from, to;
    if (!MapBelowRoot(lpExistingFileName, from) || !MapBelowRoot(lpNewFileName, to)) return FALSE;
    int fd = OpenRegular(from, O_RDONLY);  // a folder or a pipe: ERROR_ACCESS_DENIED
    if (fd < 0) return FailErrno(errno, from);
    struct stat st, target;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return FailErrno(errno, from);
    }
    // Refusals are collected here so that the source descriptor is closed in one place.
    DWORD error = ERROR_SUCCESS;
    bool targetExists = stat(to.c_str(), &target) == 0;
    // This test comes first: an existing read-only target gives ERROR_FILE_EXISTS when
    // bFailIfExists is set, and ERROR_ACCESS_DENIED otherwise.
    if (targetExists && bFailIfExists) {
        error = ERROR_FILE_EXISTS;
    } else if (targetExists && (S_ISDIR(target.st_mode) || IsReadOnlyFile(target))) {
        error = ERROR_ACCESS_DENIED;
    } else if (targetExists && IdOf(target) == IdOf(st)) {
        // Both names lead to one file, so the copy would replace its own source.
        error = ERROR_SHARING_VIOLATION;
    } else {
        // The copy reads the source as a reader that shares reading, and
        // replaces the target as a writer that shares nothing.
        std::lock_guard<std::mutex> lock(ShareMutex());
        if (!ShareAllowsLocked(IdOf(st), GENERIC_READ, FILE_SHARE_READ) ||
            (targetExists && !ShareAllowsLocked(IdOf(target), GENERIC_WRITE | kDeleteAccess, 0)))
            error = ERROR_SHARING_VIOLATION;
    }
    if (error != ERROR_SUCCESS) {
        close(fd);
        return Fail(error);
    }
    bool ok = CopyIntoPlace(fd, st, to, bFailIfExists);
    close(fd);
    return ok ? TRUE : FALSE;
}

extern "C" BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
    std::lock_guard<std::mutex> creating(NameCreationMutex());
    std::string from, to, toExact;
    if (!MapBelowRoot(lpExistingFileName, from) || !MapBelowRoot(lpNewFileName, to) ||
        !ExactHostPath(lpNewFileName, toExact))
        return FALSE;
    struct stat st, target;
    // lstat looks at a link itself, which is also what rename moves.
    if (lstat(from.c_str(), &st) != 0) return FailErrno(errno, from);
    bool caseOnly = false;
    if (lstat(to.c_str(), &target) == 0) {
        if (!(IdOf(target) == IdOf(st))) return Fail(ERROR_ALREADY_EXISTS);
        caseOnly = true;  // the same file under another case of its name
        // The lookup finds the existing name, so from and to would be equal and the rename would
        // change nothing. Moving "a.txt" to "A.TXT" needs the last component as the caller wrote
        // it.
        to = GivenName(to, toExact);
    }
    {
        // Held over both the check and the rename, so no open that takes this lock can register in
        // between. The block ends before the slower copy to another file system.
        std::lock_guard<std::mutex> lock(ShareMutex());
        if (!ShareAllowsLocked(IdOf(st), kDeleteAccess, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
            return Fail(ERROR_SHARING_VIOLATION);
        int r = caseOnly ? rename(from.c_str(), to.c_str())
                         : renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        // A plain rename would replace an existing target, hence the access test first. EINVAL
        // also arises when a folder is moved into itself; the retry then fails the same way.
        if (r != 0 && errno == EINVAL && !caseOnly && access(to.c_str(), F_OK) != 0)
            r = rename(from.c_str(), to.c_str());  // a file system without no-replace renames
        if (r == 0) return TRUE;
        if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
        if (errno != EXDEV) return FailErrno(errno, to);
    }
    // Only the copy road is left here, and it handles a single regular file, not a folder tree.
    if (S_ISDIR(st.st_mode)) return Fail(ERROR_NOT_SAME_DEVICE);
    return MoveAcross(from, to);
}

extern "C" BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
    // Keeps lookup and mkdir together, so two threads cannot make "Data" and "data" side by side.
    std::lock_guard<std::mutex> creating(NameCreationMutex());
    std::string host;
    if (!MapDevicePath(lpPathName, host)) return FALSE;
    if (mkdir(host.c_str(), 0777) != 0) {
        if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
        // ENOENT from mkdir means that a parent folder is missing, not the new name.
        return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
    }
    return TRUE;
}

extern "C" BOOL RemoveDirectoryW(LPCWSTR lpPathName) {
    std::string host;
    if (!MapBelowRoot(lpPathName, host)) return FALSE;
    if (rmdir(host.c_str()) != 0) {
        // POSIX allows either error for a folder that still has entries.
        if (errno == ENOTEMPTY || errno == EEXIST) return Fail(ERROR_DIR_NOT_EMPTY);
        if (errno == ENOTDIR) {
            struct stat st;
            // ENOTDIR may concern the last name or one before it. If stat succeeds, the path
            // exists and is itself no folder.
            if (stat(host.c_str(), &st) == 0) return Fail(ERROR_DIRECTORY);
        }
        return FailErrno(errno, host);
    }
    return TRUE;
}

extern "C" DWORD GetFileAttributesW(LPCWSTR lpFileName) {
    std::string host;
    if (!MapDevicePath(lpFileName, host)) return INVALID_FILE_ATTRIBUTES;
    struct stat st;
    if (stat(host.c_str(), &st) != 0) {
        SetLastErrorFromErrno(errno, host);
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(host, st);
}

extern "C" BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
    std::string host;
    if (!MapDevicePath(lpFileName, host)) return FALSE;
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return FailErrno(errno, host);
    const bool readOnly = dwFileAttributes & FILE_ATTRIBUTE_READONLY;
    // Other bits are dropped, so FILE_ATTRIBUTE_NORMAL alone stores 0 and clears the marks.
    // Read-only, hidden and archive (0x23) on a file stores 0x22 and leaves read-only to the mode;
    // a folder stores 0x23.
    DWORD stored = dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    const bool isFile = !S_ISDIR(st.st_mode);
    // A read-only folder on the device still takes new files: for a folder
    // the bit is a stored mark only.
    if (!isFile && readOnly) stored |= FILE_ATTRIBUTE_READONLY;
    // The extended attribute of a file without write permission cannot be
    // changed (but by root): clear read-only before storing, set it after.
    if (isFile && !readOnly && IsReadOnlyFile(st) && chmod(host.c_str(), (st.st_mode | S_IWUSR) & 07777) != 0)
        return FailErrno(errno, host);
    if (stored != StoredAttributes(-1, host)) StoreAttributes(-1, host, stored);
    // All three write bits go, but clearing read-only above gives back the owner's alone: 0666
    // becomes 0444, then 0644. The mask 07777 strips the file type from st_mode.
    if (isFile && readOnly && !IsReadOnlyFile(st) && chmod(host.c_str(), st.st_mode & ~0222 & 07777) != 0)
        return FailErrno(errno, host);
    return TRUE;
}

BOOL PlatformFile_ExchangeFolders(LPCWSTR first, LPCWSTR second) {
    std::lock_guard<std::mutex> creating(NameCreationMutex());
    std::string a, b;
    if (!MapBelowRoot(first, a) || !MapBelowRoot(second, b)) return FALSE;
    struct stat sa, sb;
    if (lstat(a.c_str(), &sa) != 0) return Fail(ERROR_PATH_NOT_FOUND);
    if (lstat(b.c_str(), &sb) != 0) return Fail(ERROR_PATH_NOT_FOUND);
    if (!S_ISDIR(sa.st_mode) || !S_ISDIR(sb.st_mode)) return Fail(ERROR_DIRECTORY);
    // The exchange swaps both names in one step, so neither is missing at any moment. Both must
    // exist, which is why they are looked up first.
    if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return TRUE;
    if (errno == EXDEV) return Fail(ERROR_NOT_SAME_DEVICE);
    if (errno == EINVAL || errno == ENOSYS) return Fail(ERROR_NOT_SUPPORTED);
    return FailErrno(errno, a);
}

namespace {

struct SpaceOverride {
    uint64_t freeBytes, totalBytes;
};
struct SpaceOverrides {
    std::mutex mutex;
    std::map<std::wstring, SpaceOverride> byVolume;  // folded names
};
// Allocated once and never destroyed, so calls made while static objects are torn down at exit
// still find it.
SpaceOverrides& Overrides() {
    static auto* overrides = new SpaceOverrides;
    return *overrides;
}

// Setting and looking up an override both go through this, so the case of a volume name does not
// matter.
std::wstring FoldedName(std::wstring_view name) {
    std::wstring folded(name);
    for (wchar_t& c : folded) c = PlatformFile_FoldCase(c);
    return folded;
}

// The override of the path's volume, when a test set one.
bool OverrideFor(LPCWSTR path, SpaceOverride& space) {
    std::wstring_view p(path);
    while (!p.empty() && (p.front() == L'\\' || p.front() == L'/')) p.remove_prefix(1);
    // The volume is the first component: "\Card\x\y" gives "Card" before folding. With no further
    // separator the whole rest is taken, and "\" gives an empty name.
    const std::wstring volume = FoldedName(p.substr(0, p.find_first_of(L"\\/")));
    SpaceOverrides& o = Overrides();
    std::lock_guard<std::mutex> lock(o.mutex);
    auto it = o.byVolume.find(volume);
    if (it == o.byVolume.end()) return false;
    space = it->second;
    return true;
}

}  // namespace

namespace plat {

// The volume is given without separators, since the lookup key has none. A second call for the
// same volume replaces the first figures.
void SetDiskSpaceOverride(const std::wstring& volume, uint64_t freeBytes, uint64_t totalBytes) {
    SpaceOverrides& o = Overrides();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.byVolume[FoldedName(volume)] = SpaceOverride{freeBytes, totalBytes};
}

void ClearDiskSpaceOverrides() {
    SpaceOverrides& o = Overrides();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.byVolume.clear();
}

}  // namespace plat

extern "C" BOOL GetDiskFreeSpaceExW(LPCWSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                                    PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes) {
    std::string host;
    // A null directory means the root. Mapping comes before the override, so a path that cannot be
    // mapped fails even on an overridden volume.
    if (!MapDevicePath(lpDirectoryName ? lpDirectoryName : L"\\", host)) return FALSE;
    SpaceOverride space;
    if (OverrideFor(lpDirectoryName ? lpDirectoryName : L"\\", space)) {
        if (lpFreeBytesAvailableToCaller) lpFreeBytesAvailableToCaller->QuadPart = space.freeBytes;
        if (lpTotalNumberOfBytes) lpTotalNumberOfBytes->QuadPart = space.totalBytes;
        if (lpTotalNumberOfFreeBytes) lpTotalNumberOfFreeBytes->QuadPart = space.freeBytes;
        return TRUE;
    }
    struct statvfs vfs;
    if (statvfs(host.c_str(), &vfs) != 0) {
        // Space is asked of folders: a missing one is a missing path.
        return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
    }
    // Block counts are in units of f_frsize; f_bsize serves when that is zero. With 4096 and 1000
    // available blocks the caller gets 4096000 bytes.
    const uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    // f_bavail leaves out blocks reserved for privileged users, while f_bfree below counts them.
    // The cast comes before the multiplication so that the product is 64 bits wide.
    if (lpFreeBytesAvailableToCaller) lpFreeBytesAvailableToCaller->QuadPart = (uint64_t)vfs.f_bavail * unit;
    if (lpTotalNumberOfBytes) lpTotalNumberOfBytes->QuadPart = (uint64_t)vfs.f_blocks * unit;
    if (lpTotalNumberOfFreeBytes) lpTotalNumberOfFreeBytes->QuadPart = (uint64_t)vfs.f_bfree * unit;
    return TRUE;
}
