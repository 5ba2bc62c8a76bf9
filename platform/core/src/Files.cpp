// Open files: CreateFileW and the calls on a file handle.
#include "core/Files.h"

#include "FilesInternal.h"
#include "core/internal/DevicePath.h"
#include "core/internal/KeepAside.h"
#include "core/internal/HostError.h"
#include "core/internal/Kernel.h"
#include "core/internal/StreamDevice.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace plat {
namespace {

// Opens regular files and registered stream devices and serves calls on their handles. CreateFileW
// offers the name to OpenStreamDevice, then tries the path as given, then the full lookup;
// OpenHost gets a descriptor, and FinishOpen checks it, records its sharing and puts a FileObject
// behind a handle. Later file calls fetch that object through GetFile, and reading, writing and
// seeking share the descriptor's one position. Closing ends the sharing record, while the
// descriptor lasts until the object's final reference goes. The PlatformFile_ functions at the end
// work with host paths and descriptors, without handles.
class FileObject final : public KernelObject {
public:
    // Takes over the descriptor: from here on the destructor closes it, and nobody else may.
    FileObject(int fd, DWORD access, FileId id) : _fd(fd), _access(access), _id(id) {}
    // The descriptor lives as long as any call still holds the object, so a
    // read racing a close never reads a reused descriptor.
    ~FileObject() override { close(_fd); }
    // Removes the record FinishOpen added under this object's address, without waiting for calls
    // that still hold the object.
    void OnClose() override { ShareRemove(_id, this); }

    int Fd() const { return _fd; }
    // Asks the access granted to the handle, not the descriptor's mode: a read-only handle opened
    // with CREATE_ALWAYS has a writable descriptor.
    bool CanRead() const { return _access & GENERIC_READ; }
    bool CanWrite() const { return _access & GENERIC_WRITE; }

private:
    int _fd;
    DWORD _access;
    FileId _id;
};

// The caller must keep the returned pointer for as long as it uses Fd(), because that reference
// holds the descriptor open. Handles of another kind give null and ERROR_INVALID_HANDLE.
std::shared_ptr<FileObject> GetFile(HANDLE handle) {
    auto file = HandleGetAs<FileObject>(handle);
    if (!file) SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

// GENERIC_ALL and GENERIC_EXECUTE in terms of reading and writing.
DWORD NormalizeAccess(DWORD access) {
    if (access & GENERIC_ALL) access |= GENERIC_READ | GENERIC_WRITE;
    if (access & GENERIC_EXECUTE) access |= GENERIC_READ;
    // Other bits are dropped. A request with none of the generic bits becomes 0: the file opens,
    // but ReadFile and WriteFile refuse the handle.
    return access & (GENERIC_READ | GENERIC_WRITE);
}

// The marks stored for a new file. Read-only is not among them, since FinishOpen expresses it
// through the file mode.
constexpr DWORD kCreationBits = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

struct OpenRequest {
    DWORD access;
    DWORD share;
    DWORD disposition;
    // The caller's flags and attributes together; FinishOpen picks out the bits it knows and
    // ignores the rest.
    DWORD attributes;
};

// Opens `host` for `req` (OpenByName: the open never waits; FinishOpen
// keeps only a regular file). `create` allows making the file; `created`
// tells whether this call made it. -1 with errno on failure.
// `withoutLinks`: the quick road's open of an existing file (OpenWithoutLinks).
int OpenHost(const std::string& host, const OpenRequest& req, bool create, bool& created, bool withoutLinks = false) {
    // Truncation needs a writable descriptor even for a read-only handle; the
    // handle's own access is checked by ReadFile and WriteFile.
    bool truncates = req.disposition == CREATE_ALWAYS || req.disposition == TRUNCATE_EXISTING;
    int mode = (req.access & GENERIC_WRITE) || truncates ? ((req.access & GENERIC_READ) ? O_RDWR : O_WRONLY) : O_RDONLY;
    // Matters for a truncating open with no access at all, where the line above chose O_WRONLY.
    if (truncates && !(req.access & GENERIC_WRITE)) mode = O_RDWR;
    created = false;
    // Another process may keep making and deleting the name between the two opens. The limit ends
    // that contest with EEXIST instead of looping forever.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (req.disposition != CREATE_NEW) {
            int fd = OpenByName(host, mode, 0, withoutLinks);
            // Only a missing file that may be created goes on to the creating open.
            if (fd >= 0 || errno != ENOENT || !create) return fd;
        }
        // O_EXCL makes success proof that this call made the file, which created reports.
        int fd = OpenByName(host, mode | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            created = true;
            return fd;
        }
        if (errno != EEXIST || req.disposition == CREATE_NEW) return -1;
        // Made by someone else between the two opens: open it as existing.
    }
    return -1;
}

HANDLE Fail(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

// The file is open as `fd` (by OpenHost); applies the rules of the device
// and makes the handle. Anything but a regular file is refused.
HANDLE FinishOpen(int fd, const std::string& host, const OpenRequest& req, bool created) {
    FdInfo info;
    if (!CheckRegular(fd, info)) {
        // Saved first because close may change errno.
        int error = errno;
        close(fd);
        return Fail(Win32ErrorFromErrno(error));
    }
    // Truncation waits until sharing is granted, so a refused open leaves the contents alone. A
    // file just made is empty already.
    bool truncate = !created && (req.disposition == CREATE_ALWAYS || req.disposition == TRUNCATE_EXISTING);
    bool readOnly = (info.mode & 0222) == 0;
    // Checked on the mode bits because root could open such a file for writing anyway. A file this
    // call made is exempt.
    if (!created && readOnly && ((req.access & GENERIC_WRITE) || truncate)) {
        close(fd);
        return Fail(ERROR_ACCESS_DENIED);
    }
    // The object owns the descriptor now, so the returns below must not close it themselves.
    auto file = std::make_shared<FileObject>(fd, req.access, info.id);
    {
        std::lock_guard<std::mutex> lock(ShareMutex());
        if (!ShareAllowsLocked(info.id, req.access, req.share)) return Fail(ERROR_SHARING_VIOLATION);
        // Check and record happen under one lock; otherwise two conflicting opens could both pass.
        ShareAddLocked(info.id, req.access, req.share, file.get());
    }
    if (truncate && ftruncate(fd, 0) != 0) {
        int error = errno;
        // No handle exists yet that could be closed, so the sharing record has to be removed by
        // hand.
        file->OnClose();
        return Fail(Win32ErrorFromErrno(error));
    }
    if (created) {
        if (req.attributes & kCreationBits) StoreAttributes(fd, host, req.attributes & kCreationBits);
        // Comes after storing the marks, which needs write permission on the file. The open
        // descriptor keeps its access, so the creator can still write.
        if (req.attributes & FILE_ATTRIBUTE_READONLY) fchmod(fd, info.mode & ~0222 & 07777);
    }
    bool existed = !created && (req.disposition == CREATE_ALWAYS || req.disposition == OPEN_ALWAYS);
    HANDLE handle = HandleInsert(std::move(file));
    // ERROR_ALREADY_EXISTS accompanies a valid handle here and is no failure. It is set last so
    // that nothing above overwrites it.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

// ---- stream devices ----

struct NoCaseLess {
    // Folds both sides, so "com1:" and "COM1:" are one key in the map.
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
            return PlatformFile_FoldCase(x) < PlatformFile_FoldCase(y);
        });
    }
};

struct Devices {
    std::mutex mutex;
    std::map<std::wstring, StreamDeviceOpener, NoCaseLess> openers;
};

// Never destroyed, so devices can still be looked up during static destruction at exit.
Devices& TheDevices() {
    static Devices* d = new Devices;
    return *d;
}

// "COM1:" passes; ":" and "COM1:\x" do not. The character after the colon is read only once the
// colon is found, so the scan stays within the string.
bool IsDeviceName(const wchar_t* name) {
    size_t n = 0;
    for (; name[n]; ++n) {
        wchar_t c = name[n];
        bool alnum = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9');
        if (!alnum) break;
    }
    return n > 0 && name[n] == L':' && name[n + 1] == 0;
}

}  // namespace

// The name must include its colon, because the lookup uses the whole name as opened. An empty
// opener removes the device, and a new one replaces the old.
void RegisterStreamDevice(const std::wstring& name, StreamDeviceOpener opener) {
    Devices& d = TheDevices();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (opener)
        d.openers[name] = std::move(opener);
    else
        d.openers.erase(name);
}

// True means that the name has the form of a device and the matter is settled, even if object is
// null because the open failed. False sends the caller on to the file system.
bool OpenStreamDevice(const wchar_t* name, DWORD access, DWORD shareMode, DWORD disposition,
                      std::shared_ptr<KernelObject>& object) {
    object = nullptr;
    if (!IsDeviceName(name)) return false;
    StreamDeviceOpener opener;
    {
        Devices& d = TheDevices();
        std::lock_guard<std::mutex> lock(d.mutex);
        auto it = d.openers.find(name);
        // The opener is copied out and called after the lock is released, so a slow one does not
        // block other opens and it may itself register devices.
        if (it != d.openers.end()) opener = it->second;
    }
    if (!opener)
        SetLastError(ERROR_FILE_NOT_FOUND);
    else
        object = opener(access, shareMode, disposition);
    return true;
}

}  // namespace plat

using namespace plat;

extern "C" HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                              DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
    if (!lpFileName) return Fail(ERROR_INVALID_PARAMETER);
    if (!*lpFileName) return Fail(ERROR_PATH_NOT_FOUND);
    // The five dispositions are consecutive numbers, so a range test covers them.
    if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING)
        return Fail(ERROR_INVALID_PARAMETER);
    std::shared_ptr<KernelObject> device;
    if (OpenStreamDevice(lpFileName, dwDesiredAccess, dwShareMode, dwCreationDisposition, device))
        return device ? HandleInsert(std::move(device)) : INVALID_HANDLE_VALUE;

    OpenRequest req{NormalizeAccess(dwDesiredAccess), dwShareMode, dwCreationDisposition, dwFlagsAndAttributes};
    const bool create = dwCreationDisposition == CREATE_NEW || dwCreationDisposition == CREATE_ALWAYS ||
                        dwCreationDisposition == OPEN_ALWAYS;
    std::string host, exact;
    bool created = false;
    // Quick road: the path as given exists. Creating needs the full lookup
    // first, since another case of the name may exist. A path that was not
    // there as given the last time goes the full lookup's way at once.
    if (dwCreationDisposition != CREATE_NEW) {
        if (!ExactHostPathText(lpFileName, exact)) return INVALID_HANDLE_VALUE;
    }
    if (dwCreationDisposition != CREATE_NEW && !SeenNotAsGiven(lpFileName)) {
        OpenRequest existing = req;
        // With OPEN_ALWAYS the quick road just looks for an existing file; making one is left to
        // the locked road below.
        existing.disposition = dwCreationDisposition == OPEN_ALWAYS ? OPEN_EXISTING : dwCreationDisposition;
        int fd = OpenHost(exact, existing, false, created, true);
        // Passes the original request, so that OPEN_ALWAYS on an existing file still reports
        // ERROR_ALREADY_EXISTS.
        if (fd >= 0) return FinishOpen(fd, exact, req, false);
        // These three errors lead to the full lookup. Others, such as a refused permission, are
        // final.
        if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP) {
            SetLastErrorFromErrno(errno, exact);
            return INVALID_HANDLE_VALUE;
        }
        if (errno == ELOOP) exact.clear();  // a link on the path: the full lookup checks it
    }
    std::unique_lock<std::mutex> creating(NameCreationMutex(), std::defer_lock);
    // Taken before the lookup and held until the file is made. Otherwise two threads opening
    // "a.txt" and "A.TXT" could both find nothing and make two files.
    if (create) creating.lock();
    // exact is empty for CREATE_NEW and after a link was met; both take the ordinary mapping.
    if (!(exact.empty() ? MapDevicePath(lpFileName, host) : MapDevicePathNotAsGiven(lpFileName, exact, host)))
        return INVALID_HANDLE_VALUE;
    int fd = OpenHost(host, req, create, created);
    if (creating.owns_lock()) creating.unlock();
    if (fd < 0) {
        // Arises when CREATE_NEW finds the name taken, or when OpenHost runs out of attempts.
        if (errno == EEXIST)
            SetLastError(ERROR_FILE_EXISTS);
        else
            SetLastErrorFromErrno(errno, host);
        return INVALID_HANDLE_VALUE;
    }
    return FinishOpen(fd, host, req, created);
}

extern "C" BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                         LPOVERLAPPED lpOverlapped) {
    // Cleared before any check, so an early failure reports 0 bytes.
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
    auto file = GetFile(hFile);
    if (!file) return FALSE;
    // A null buffer is accepted when no bytes are asked for; overlapped calls are refused.
    if (lpOverlapped || (!lpBuffer && nNumberOfBytesToRead)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!file->CanRead()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD done = 0;
    // read may return less than asked, so it is repeated. Asking for 100 bytes of a 60-byte file
    // reads 60, then 0, and succeeds with 60.
    while (done < nNumberOfBytesToRead) {
        ssize_t n = read(file->Fd(), (char*)lpBuffer + done, nNumberOfBytesToRead - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetLastError(errno == EIO ? ERROR_READ_FAULT : Win32ErrorFromErrno(errno));
            // A failure midway still reports the bytes already placed in the buffer; the position
            // has moved past them.
            if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
            return FALSE;
        }
        if (n == 0) break;  // end of file: TRUE with what was read
        done += (DWORD)n;
    }
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
    return TRUE;
}

extern "C" BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                          LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
    auto file = GetFile(hFile);
    if (!file) return FALSE;
    if (lpOverlapped || (!lpBuffer && nNumberOfBytesToWrite)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!file->CanWrite()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD done = 0;
    while (done < nNumberOfBytesToWrite) {
        ssize_t n = write(file->Fd(), (const char*)lpBuffer + done, nNumberOfBytesToWrite - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A zero return carries no errno, so it is tested first and counts as a full disk,
            // like an exhausted quota or file size limit.
            SetLastError(n == 0 || errno == ENOSPC || errno == EDQUOT || errno == EFBIG ? ERROR_DISK_FULL
                         : errno == EIO                                          ? ERROR_WRITE_FAULT
                                                                                 : Win32ErrorFromErrno(errno));
            if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
            return FALSE;
        }
        done += (DWORD)n;
    }
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
    return TRUE;
}

extern "C" DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
    auto file = GetFile(hFile);
    if (!file) return INVALID_SET_FILE_POINTER;
    // The low half is taken unsigned when a high half is given: high -1 and low -16 join to -16,
    // high 1 and low 0 to 4 GiB. Without a high half the low one keeps its own sign.
    int64_t distance = lpDistanceToMoveHigh
                           ? (int64_t)(((uint64_t)(uint32_t)*lpDistanceToMoveHigh << 32) | (uint32_t)lDistanceToMove)
                           : (int64_t)lDistanceToMove;
    int64_t base;
    switch (dwMoveMethod) {
    case FILE_BEGIN: base = 0; break;
    case FILE_CURRENT: base = lseek(file->Fd(), 0, SEEK_CUR); break;
    case FILE_END: {
        struct stat st;
        // The size comes from fstat instead of a seek to the end, so a target refused below leaves
        // the position unchanged.
        base = fstat(file->Fd(), &st) == 0 ? (int64_t)st.st_size : -1;
        break;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_SET_FILE_POINTER;
    }
    if (base < 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    int64_t target = base + distance;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high half the result must fit the return value, and 0xFFFFFFFF is kept for
    // failure, which leaves 0xFFFFFFFE as the largest position.
    if (!lpDistanceToMoveHigh && target > (int64_t)0xFFFFFFFE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // A position beyond the end is accepted; the file does not grow until something is written
    // there or SetEndOfFile is called.
    if (lseek(file->Fd(), (off_t)target, SEEK_SET) < 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = (LONG)(uint32_t)((uint64_t)target >> 32);
    // With a high half, a valid low half may equal INVALID_SET_FILE_POINTER; the cleared last
    // error tells the two apart.
    SetLastError(NO_ERROR);
    return (DWORD)(uint64_t)target;
}

extern "C" BOOL SetEndOfFile(HANDLE hFile) {
    auto file = GetFile(hFile);
    if (!file) return FALSE;
    if (!file->CanWrite()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    off_t position = lseek(file->Fd(), 0, SEEK_CUR);
    // Cuts or extends: at position 10 a 4-byte file grows to 10 bytes, the new six reading as
    // zero. The position itself stays.
    if (position < 0 || ftruncate(file->Fd(), position) != 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

extern "C" DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    auto file = GetFile(hFile);
    if (!file) return INVALID_FILE_SIZE;
    FdInfo info;
    if (!StatFd(file->Fd(), info)) {
        SetLastError(Win32ErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    uint64_t size = info.size;
    if (lpFileSizeHigh) *lpFileSizeHigh = (DWORD)(size >> 32);
    // A low half of 0xFFFFFFFF is a possible size, for example of 0x1FFFFFFFF bytes, so callers
    // need the cleared error to tell it from failure.
    SetLastError(NO_ERROR);
    return (DWORD)size;
}

extern "C" BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize,
                               LPVOID lpOutBuffer, DWORD nOutBufferSize, LPDWORD lpBytesReturned, LPOVERLAPPED) {
    // Regular file handles are refused here, since they hold a FileObject.
    auto device = HandleGetAs<StreamDeviceObject>(hDevice);
    if (!device) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD returned = 0;
    BOOL ok = device->IoControl(dwIoControlCode, lpInBuffer, nInBufferSize, lpOutBuffer, nOutBufferSize, &returned);
    // The count is handed over even when the device reports failure; the local variable lets
    // callers pass null.
    if (lpBytesReturned) *lpBytesReturned = returned;
    return ok;
}

extern "C" BOOL FlushFileBuffers(HANDLE hFile) {
    auto file = GetFile(hFile);
    if (!file) return FALSE;
    // No write access is asked for, so a read-only handle can be flushed too.
    if (fsync(file->Fd()) != 0) {
        SetLastError(errno == EIO ? ERROR_WRITE_FAULT : Win32ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL PlatformFile_HostPath(const std::wstring& devicePath, std::string& hostPath) {
    return plat::MapDevicePath(devicePath, hostPath) ? TRUE : FALSE;
}

// The caller owns the returned descriptor and must close it. No sharing record is checked or made
// for it, and hostPath is filled only on success.
int PlatformFile_OpenForReading(const std::wstring& devicePath, std::string* hostPath) {
    std::string host;
    if (!plat::MapDevicePath(devicePath, host)) return -1;
    const int fd = plat::OpenRegular(host, O_RDONLY);
    if (fd < 0) {
        plat::SetLastErrorFromErrno(errno, host);
        return -1;
    }
    if (hostPath) *hostPath = std::move(host);
    return fd;
}

BOOL PlatformFile_KeepAside(const std::string& hostPath, std::string& aside) {
    return plat::KeepAside(hostPath, aside) ? TRUE : FALSE;
}

BOOL PlatformFile_RenameNoReplace(const std::string& from, const std::string& to) {
    return plat::RenameNoReplace(from, to) ? TRUE : FALSE;
}
