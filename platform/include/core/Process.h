// Processes, modules and the reboot request.
//
// Programs of the device are files in the device root, started by device
// path ("\Nand Flash\RQ773.exe"). CreateProcessW starts the host program that
// the path names; the child inherits the device root. A process handle is
// waitable (signalled when the process has ended) and keeps the exit code once
// the process has been reaped. With an application name the command line
// holds only the arguments, as on the device; without one its first token
// names the program. Arguments are split with the Windows quoting rules.
//
// The tool-help list holds the device's processes: every process of the layer
// started in this device (VELMORA_DEVICE_ROOT set, as CreateProcessW and the
// device runner do) and every process started through CreateProcessW, each
// recorded with its start time under the layer's state folder, so that a
// recycled process id is never taken for a device process.
//
// The tool-help heap walk (TH32CS_SNAPHEAPLIST) shows the calling process's
// own heaps as glibc's allocator reports them (malloc_info; mallinfo2 when
// that report cannot be read), taken when the snapshot is made:
// - one heap list per malloc arena, the main arena first (HF32_DEFAULT),
//   then one list for the chunks mapped on their own, when there are any;
// - in an arena, one LF32_FIXED block holding all its bytes in use (glibc
//   keeps no list of the chunks in use), then its free chunks as LF32_FREE
//   blocks, each of the average size of its size group, and one LF32_FREE
//   block for the free space outside the bins (the top of the arena);
// - in the mapped list, one LF32_FIXED block per mapped chunk, each of the
//   average size.
// Sizes saturate at 0xFFFFFFFF. Blocks carry no address (0) and no handle.
// Built with a sanitizer that replaces the allocator, the lists show only
// what is left to glibc's.
//
// Modules: LoadLibraryW finds the libraries the layer provides itself
// ("coredll.dll") by file name, whatever the folder and the case; any other
// name is a device path (a bare name is looked for in the program's folder,
// "\windows" and the root) opened as a shared library. Loading a module again
// gives the same handle; FreeLibrary undoes one load.
//
// Reboot: KernelIoControl(IOCTL_HAL_REBOOT) records the request in the device
// root (".system/reboot-request": time, program, process id) and ends the
// device's processes, the caller last; the device runner then boots again.
// Tests replace the ending of processes with a hook. A power-off ends them
// the same way without the request.
#pragma once

#include "core/Handles.h"
#include "core/Types.h"

#define INHERIT_CALLER_PRIORITY 0x00020000

#define PROCESS_TERMINATE 0x0001
#define PROCESS_QUERY_INFORMATION 0x0400
#define PROCESS_ALL_ACCESS 0x001F0FFF

#define TH32CS_SNAPHEAPLIST 0x00000001
#define TH32CS_SNAPPROCESS 0x00000002
#define TH32CS_GETALLMODS 0x80000000

#define HF32_DEFAULT 1  // the process's default heap
#define LF32_FIXED 0x00000001
#define LF32_FREE 0x00000002
#define LF32_MOVEABLE 0x00000004

#define IOCTL_HAL_REBOOT 0x0101003C

struct STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
typedef STARTUPINFOW* LPSTARTUPINFOW;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;  // the main thread: signalled when the process has ended
    DWORD dwProcessId;
    DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

struct PROCESSENTRY32W {
    DWORD dwSize;  // set by the caller to sizeof(PROCESSENTRY32W)
    DWORD cntUsage;
    DWORD th32ProcessID;
    ULONG_PTR th32DefaultHeapID;
    DWORD th32ModuleID;
    DWORD cntThreads;
    DWORD th32ParentProcessID;
    LONG pcPriClassBase;
    DWORD dwFlags;
    WCHAR szExeFile[MAX_PATH];  // the executable's file name, no folder
    DWORD th32MemoryBase;
    DWORD th32AccessKey;
};
typedef PROCESSENTRY32W* LPPROCESSENTRY32W;

struct HEAPLIST32 {
    DWORD dwSize;  // set by the caller to sizeof(HEAPLIST32)
    DWORD th32ProcessID;
    ULONG_PTR th32HeapID;
    DWORD dwFlags;
};
typedef HEAPLIST32* LPHEAPLIST32;

struct HEAPENTRY32 {
    DWORD dwSize;  // set by the caller to sizeof(HEAPENTRY32)
    HANDLE hHandle;
    ULONG_PTR dwAddress;
    DWORD dwBlockSize;
    DWORD dwFlags;  // LF32_FIXED, LF32_FREE
    DWORD dwLockCount;
    DWORD dwResvd;
    DWORD th32ProcessID;
    ULONG_PTR th32HeapID;
};
typedef HEAPENTRY32* LPHEAPENTRY32;

// Cast to the function's real type before calling. GCC takes void (*)() as
// matching every function type, so that cast draws no warning.
typedef void (*FARPROC)();

extern "C" {
// The security attributes, inherit flag, environment, current folder and
// start-up information are not used (the device has none of them).
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInformation);
// Ends the process at once; its exit code becomes `exitCode`. FALSE
// (ERROR_ACCESS_DENIED) when it has already ended.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// STILL_ACTIVE while the process runs. A process that ended on a signal
// nobody asked for through TerminateProcess has 128 + the signal number.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// Any process id of the host; the access mask is not checked. The exit code
// of a process this one did not start cannot be known: it reads 0, or the
// code given to TerminateProcess here.
HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId);
DWORD GetCurrentProcessId();

// TH32CS_SNAPPROCESS (the process id is ignored) and TH32CS_SNAPHEAPLIST of
// the calling process (id 0 or its own; another id fails with
// ERROR_NOT_SUPPORTED), together or alone; TH32CS_GETALLMODS is accepted.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry);
BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry);  // ERROR_NO_MORE_FILES at the end
// The heap lists of a snapshot; ERROR_NO_MORE_FILES after the last.
BOOL Heap32ListFirst(HANDLE snapshot, LPHEAPLIST32 list);
BOOL Heap32ListNext(HANDLE snapshot, LPHEAPLIST32 list);
// The blocks of one heap list of the snapshot (the list's process and heap
// id); Heap32Next goes on in the list Heap32First named. ERROR_NO_MORE_FILES
// after the last block; an unknown heap fails with ERROR_INVALID_PARAMETER.
BOOL Heap32First(HANDLE snapshot, LPHEAPENTRY32 entry, DWORD processId, ULONG_PTR heapId);
BOOL Heap32Next(HANDLE snapshot, LPHEAPENTRY32 entry);
BOOL CloseToolhelp32Snapshot(HANDLE snapshot);

// Only IOCTL_HAL_REBOOT (no buffers); other codes fail with ERROR_NOT_SUPPORTED.
BOOL KernelIoControl(DWORD ioControlCode, LPVOID inBuffer, DWORD inSize, LPVOID outBuffer, DWORD outSize,
                     LPDWORD bytesReturned);

HMODULE LoadLibraryW(LPCWSTR fileName);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// Null: the program itself. The device path of the module's file; for the
// program, its host path when it does not lie in the device root. A result
// that does not fit is cut, terminated, and returns `size`
// (ERROR_INSUFFICIENT_BUFFER).
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
// Null: the program itself; else a loaded module by file name (no new load).
HMODULE GetModuleHandleW(LPCWSTR moduleName);

// Tests: when a hook is set, a reboot request is recorded as usual, then the
// hook is called and KernelIoControl returns TRUE instead of ending the
// device's processes. A null hook restores the real reboot.
typedef void (*PlatformRebootHook)(void* context);
void PlatformReboot_SetHook(PlatformRebootHook hook, void* context);

// The device is switched off: its processes are ended, the caller last, and
// no reboot is requested, so the device runner stops. Programs that stand for
// what a person sees (the console, the shell) call it when their window is
// closed.
[[noreturn]] void PlatformPowerOff();
}
