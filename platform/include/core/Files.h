// Files and folders on device paths.
//
// Every path is a device path ("\Nand Flash\data\x.db"), mapped onto the
// device root without regard to case (core/DeviceRoot.h); "..", wildcards and
// the other characters the device forbids in names fail with
// ERROR_INVALID_NAME. Failures set GetLastError to the Win32 code the caller
// would see on the device.
//
// Open files are HANDLEs of the layer's one table: CloseHandle closes them.
// Share modes are enforced among the handles of this process, keyed by the
// file's identity (whatever name opened it); other processes are not seen.
// Deleting or renaming a file that a handle holds without FILE_SHARE_DELETE
// fails with ERROR_SHARING_VIOLATION, as on the device.
//
// Only regular files are opened: a folder, a pipe, a socket or a device node
// (a drive can hold them, the device's own file systems cannot) fails with
// ERROR_ACCESS_DENIED, and the open never waits on one (a pipe's open would
// wait for its other end).
//
// Attributes: FILE_ATTRIBUTE_READONLY of a file is its write permission bits
// (and the layer refuses writes, deletes and overwrites of a read-only file
// even where the host would allow them). HIDDEN, SYSTEM and ARCHIVE, and
// READONLY of a folder, are kept in the extended attribute
// "user.velmora.attributes" where the host file system has them, and are
// dropped where it does not. A file with none of these reads as
// FILE_ATTRIBUTE_NORMAL. Creation times are the host's birth times where it
// records them, else the last write time. Overlapped I/O is not supported.
#pragma once

#include "core/Handles.h"
#include "core/Types.h"

#include <string>
#include <string_view>

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u

#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwOID;  // always 0 here
    WCHAR cFileName[MAX_PATH];
};
typedef WIN32_FIND_DATAW* LPWIN32_FIND_DATAW;
typedef WIN32_FIND_DATAW* PWIN32_FIND_DATAW;
typedef WIN32_FIND_DATAW WIN32_FIND_DATA;
typedef WIN32_FIND_DATAW* LPWIN32_FIND_DATA;

extern "C" {
// dwFlagsAndAttributes: the attribute bits are applied when the call creates
// the file; the FILE_FLAG_ bits are accepted and ignored. hTemplateFile is
// ignored. A stream device name ("I2C1:") opens the device when a platform
// library has registered one under that name, else ERROR_FILE_NOT_FOUND.
HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
// TRUE with *lpNumberOfBytesRead 0 at the end of the file.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped);
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped);
// With lpDistanceToMoveHigh null, the move is the signed 32-bit distance and a
// result beyond 32 bits fails. INVALID_SET_FILE_POINTER with GetLastError
// NO_ERROR is a success (a position whose low part is 0xFFFFFFFF).
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod);
BOOL SetEndOfFile(HANDLE hFile);
// INVALID_FILE_SIZE with GetLastError NO_ERROR is a success.
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
BOOL FlushFileBuffers(HANDLE hFile);
// A control code to the driver of a stream device (see the driver's header);
// ERROR_INVALID_HANDLE for a handle that is not such a device.
BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize,
                     LPVOID lpOutBuffer, DWORD nOutBufferSize, LPDWORD lpBytesReturned, LPOVERLAPPED lpOverlapped);

BOOL DeleteFileW(LPCWSTR lpFileName);
// Copies into a temporary file beside the target and renames it over the
// target, so a copy cut off half-way never leaves a half target. The target
// takes the source's attributes and last write time. bFailIfExists: an
// existing target fails with ERROR_FILE_EXISTS.
BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists);
// Renames a file or folder, into another folder too; an existing target fails
// with ERROR_ALREADY_EXISTS (a change of case only is a rename). A file moves
// across host file systems by copy and delete; a folder does not
// (ERROR_NOT_SAME_DEVICE).
BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName);
BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
BOOL RemoveDirectoryW(LPCWSTR lpPathName);

// The pattern's last component may hold the wildcards * and ?, matched without
// regard to case ("*.*" matches names without a dot too). Files and folders
// are listed in byte order of their host names, never "." or "..", never the
// layer's own folder. No match: INVALID_HANDLE_VALUE, ERROR_FILE_NOT_FOUND.
HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData);
BOOL FindClose(HANDLE hFindFile);

DWORD GetFileAttributesW(LPCWSTR lpFileName);
BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes);

// The space of the host file system that holds the path (a folder or file).
BOOL GetDiskFreeSpaceExW(LPCWSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                         PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes);
}

// The case folding by which every call here finds a name on disk: two
// names are one file's when they are equal after folding ("USER_DATA.DB",
// and "user_data.db" spelt with the long s U+017F, both find "user_data.db").
// It covers ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic, one
// character to one (the sharp s is not "ss"). Code that tells names apart
// itself, such as a list of files it must never write, compares them this
// way, so that no spelling it lets through reaches a file it meant to keep.
WCHAR PlatformFile_FoldCase(WCHAR c);
// Whether two names (or paths written alike) are equal after folding.
BOOL PlatformFile_NamesEqual(std::wstring_view a, std::wstring_view b);

// The host path that the device path names, mapped as every call here maps
// it, for code that hands a path to a library opening files itself (SQLite,
// TagLib). When the path in the exact case given exists, one stat and no
// folder listing. FALSE, with GetLastError set, when the path is refused.
BOOL PlatformFile_HostPath(const std::wstring& devicePath, std::string& hostPath);

// Opens the file a device path names for reading, the way CreateFileW does
// (a regular file or nothing, never waiting on a pipe or device), for code
// that hands an open file to a library (TagLib) or reads it itself: a
// descriptor with blocking reads, close-on-exec, that the caller closes; -1
// with GetLastError set when the path is refused or names no regular file
// (ERROR_ACCESS_DENIED). Every file of a removable drive is opened this way
// or through CreateFileW. `hostPath`, when given, gets the host path opened,
// for a library that can only open by name: it opens it again just after
// this check.
int PlatformFile_OpenForReading(const std::wstring& devicePath, std::string* hostPath = nullptr);

// Keeping a damaged file for a person to look at: renames the host file
// beside itself to "<name>.damaged-YYYYMMDD-HHMMSS" ("-2", "-3" ... when that
// name is taken), never over another file; `aside` gets the new host path.
// FALSE (errno set) when it cannot be renamed.
BOOL PlatformFile_KeepAside(const std::string& hostPath, std::string& aside);

// Renames one host file to another unless the target exists (errno EEXIST).
BOOL PlatformFile_RenameNoReplace(const std::string& from, const std::string& to);

// Swaps two folders in one step (renameat2 with RENAME_EXCHANGE): afterwards
// each device path names what the other named, and no moment exists at which
// either path is missing or half of one, whatever ends the process. Both must
// be existing folders below the device root on one host file system. FALSE
// with ERROR_PATH_NOT_FOUND when one is missing, ERROR_DIRECTORY when one is
// no folder, ERROR_NOT_SAME_DEVICE across file systems, ERROR_NOT_SUPPORTED
// when the file system cannot exchange; nothing has moved then.
BOOL PlatformFile_ExchangeFolders(LPCWSTR first, LPCWSTR second);
