// The launcher.
#include "Launcher.h"

#include "core/Debug.h"
#include "core/Files.h"
#include "core/Process.h"

#include <cstdio>
#include <string>

namespace {

const wchar_t kNewUpdateManager[] = L"\\nand flash\\qorsa.exe";
const wchar_t kUpdateManager[] = L"\\nand flash\\renova.exe";
const wchar_t kConsoleProgram[] = L"\\Nand Flash\\RQ773.exe";
const wchar_t kShell[] = L"explorer.exe";

// Starts a program with the command line the device gives it; the handles are not kept.
bool Start(const wchar_t* program, const wchar_t* commandLine) {
    // CreateProcessW may write into its command line, so it gets a writable copy and not the
    // caller's constant. A null command line is passed on as null.
    std::wstring line = commandLine ? commandLine : L"";
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program, commandLine ? line.data() : nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        nullptr, &info))
        return false;
    // Closing the handles does not end the program; keeping them open would only leak them.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return true;
}

}  // namespace

bool StartRenova() {
    // The presence of the new file is the only sign of a hand-over. The old file has to go first
    // because MoveFileW does not replace an existing target. A failed delete is only logged, since
    // there may be no old file; the rename decides.
    if (GetFileAttributesW(kNewUpdateManager) != INVALID_FILE_ATTRIBUTES) {
        NKDbgPrintfW(L"Deleting old update manager...\r\n");
        if (!DeleteFileW(kUpdateManager))
            NKDbgPrintfW(L"Failed to delete old update manager! Error = 0x%08X\r\n", GetLastError());
        if (!MoveFileW(kNewUpdateManager, kUpdateManager)) {
            NKDbgPrintfW(L"Failed to rename new update manager! Error = 0x%08X\r\n", GetLastError());
            return false;
        }
    }
    if (!Start(kUpdateManager, nullptr)) {
        NKDbgPrintfW(L"Failed to launch the update manager! Error = 0x%08X\r\n", GetLastError());
        return false;
    }
    return true;
}

int RunLauncher() {
    // A failed update manager does not hold back the console program.
    if (!StartRenova()) NKDbgPrintfW(L"Update Monitor Failed");
    if (Start(kConsoleProgram, L"\\")) {
        printf("\n Open RQ773.exe !\n");
    } else {
        Start(kShell, L"\\");
        printf("\n Open: \\Nand Flash\\RQ773.exe Fail ,So open explorer.exe !\n");
    }
    fflush(stdout);
    return 0;
}
