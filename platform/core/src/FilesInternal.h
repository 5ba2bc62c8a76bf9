// Shared by the file calls: file identity and the share table, attributes
// kept on the host, host times as FILETIMEs.
#pragma once

#include "core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <mutex>
#include <string>

namespace plat {

// The DELETE right: asked for by deletes and renames, granted by
// FILE_SHARE_DELETE.
constexpr DWORD kDeleteAccess = 0x00010000u;

struct FileId {
    dev_t dev;
    ino_t ino;
    bool operator==(const FileId& o) const { return dev == o.dev && ino == o.ino; }
};
inline FileId IdOf(const struct stat& st) { return FileId{st.st_dev, st.st_ino}; }

// Identity, mode and size of an open file; the quickest form the host kernel
// offers (this is on every file open). False with errno.
struct FdInfo {
    FileId id;
    mode_t mode;
    uint64_t size;
};
bool StatFd(int fd, FdInfo& info);

// ---- opening by name ----
// The device's file systems hold files and folders only. A pipe, socket or
// device node (on a drive, or a link to one) is never opened as a file: its
// open or its reads would hold the calling thread for as long as the other
// end likes (a pipe's open waits for a writer), and the GUI thread reads
// the files of a drive. Every open by name adds these flags, so that the
// open itself never waits, and keeps what it opened only when CheckRegular
// finds a regular file. O_NONBLOCK has no effect on a regular file's reads
// and writes (open(2)): CreateFileW's handles keep it, sparing every open a
// system call; a descriptor handed on (OpenRegular) has it cleared.
constexpr int kOpenByNameFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
// A drive whose reads never answer, for the tests of the whole device: the
// environment variable VELMORA_STALLED_DRIVE names a device folder ("\hdd")
// or file ("\hdd\Qv\c1.png": the calls on that file alone);
// a call on a host path at or below it (the folder's name compared without
// regard to case) then waits for as long as the folder is there, as any
// call on a failing stick, a look at its mount point included, waits until
// the stick is pulled (afterwards the call goes on and finds nothing).
// Without the variable it returns at once.
void WaitWhileTheDriveStalls(const std::string& host);
// Before a call on the file system reaches `host`, the host path built from
// a device path (the exact text, before any look on the disk): a path at or
// below a removable drive's mount point is reported when the calling thread
// is the key thread (PlatformFile_SetKeyThread), and waits while the drive
// stalls (WaitWhileTheDriveStalls).
void BeforeDriveCall(const std::string& root, const std::string& host);
// open() of `host` with kOpenByNameFlags added (`withoutLinks`: through
// OpenWithoutLinks, no O_CREAT). -1 with errno; ENXIO (a pipe opened for
// writing without a reader, a socket, a device without its driver) becomes
// EACCES.
int OpenByName(const std::string& host, int flags, mode_t mode = 0, bool withoutLinks = false);
// After OpenByName: true when `fd` is a regular file (info filled); false
// with errno EISDIR for a folder, EACCES for anything else. `fd` stays open
// either way.
bool CheckRegular(int fd, FdInfo& info);
// Both, and O_NONBLOCK cleared: a descriptor of a regular file, or -1 with
// errno (nothing left open).
int OpenRegular(const std::string& host, int flags);

// Held from the lookup of a name that does not exist yet until the name is
// made (a new file, folder, copy or rename target), so that two threads of
// this process that make one name in different cases make one host file.
std::mutex& NameCreationMutex();

// The share table: one entry per open file handle of this process.
std::mutex& ShareMutex();
// Whether a new open with `access` and `share` agrees with every open handle
// of the file. Called with ShareMutex() held.
bool ShareAllowsLocked(const FileId& id, DWORD access, DWORD share);
void ShareAddLocked(const FileId& id, DWORD access, DWORD share, const void* owner);
void ShareRemove(const FileId& id, const void* owner);

// Read-only means no write permission bit at all (see core/Files.h).
inline bool IsReadOnlyFile(const struct stat& st) { return !S_ISDIR(st.st_mode) && (st.st_mode & 0222) == 0; }

// The attributes of an existing host file or folder.
DWORD AttributesOf(const std::string& hostPath, const struct stat& st);
// The bits kept in the extended attribute (HIDDEN, SYSTEM, ARCHIVE, and
// READONLY of a folder); `fd` >= 0 names the file, else `hostPath` does.
DWORD StoredAttributes(int fd, const std::string& hostPath);
// Stores `bits` (0 removes the extended attribute). Where the host file
// system has no user extended attributes the bits are dropped.
void StoreAttributes(int fd, const std::string& hostPath, DWORD bits);

FILETIME FileTimeFromTimespec(const struct timespec& ts);

// Copies `fromFd` (positioned at 0) into a new file beside `target` and
// renames it over `target` (failIfExists: only when the target is absent).
// The copy takes the source's mode, stored attributes and times. False with
// the last error set; no temporary file is left behind.
bool CopyIntoPlace(int fromFd, const struct stat& fromStat, const std::string& target, bool failIfExists);

// The folder part of a host path (everything before the last '/').
inline std::string HostParent(const std::string& hostPath) {
    size_t slash = hostPath.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : hostPath.substr(0, slash);
}

}  // namespace plat
