// The update steps.
#include "UpdateSteps.h"

#include "FlashWriter.h"
#include "MachineRest.h"
#include "UpdateHelpers.h"

#include "core/Debug.h"
#include "core/Files.h"
#include "core/Process.h"
#include "core/Text.h"
#include "device/Msp430Bsl.h"

namespace {

const wchar_t kInstaller[] = L"\\windows\\wceload.exe";
const wchar_t kFirmwareLoader[] = L"\\nand flash\\msp430_bsl.dll";
const wchar_t kDrive[] = L"\\hdd\\";
const wchar_t kFlash[] = L"\\Nand Flash";
constexpr DWORD kNoSpacePauseMs = 5000;
constexpr DWORD kAfterCopyDirPauseMs = 3000;
constexpr DWORD kAfterCopyFilePauseMs = 1000;

// The UI, OS and IO steps open with the script's title and the item's text.
void CommonFrame(CUpdateMonitor& monitor, const CUpdateScript& script, const CUpdateItem& item) {
    monitor._statusWindow.SetProgress(nullptr);
    monitor._statusWindow.SetTitle(script._title.c_str(), script._titleSize);
    monitor._statusWindow.SetMessage(item._updateText.c_str(), item._textSize, false);
}

bool Failed(CUpdateMonitor& monitor, const CUpdateItem& item) {
    monitor._statusWindow.SetMessage(item._errorText.c_str(), item._textSize, true);
    return false;
}

void Say(CUpdateMonitor& monitor, const std::wstring& text) {
    monitor._statusWindow.SetMessage(text.c_str(), kRunTimeMessageHeight, false);
}

void KillExtraApps(const CUpdateItem& item) {
    for (int i = 0; i < item._extraAppCount && i < (int)kMaxExtraApps; ++i)
        if (!item._extraAppNames[i].empty()) KillProcessByPath(item._extraAppNames[i].c_str());
}

// Before a step writes the flash folder, the system image or the motor
// board: the console ends in order (asked first; one that does not end is
// ended once the machine is at rest) whatever the drive's ui item names,
// then the program that item names and its extra programs, and the machine
// is brought to rest (a belt left running by anyone stops before the board
// or the system goes away under it). True unless a program could not be
// ended.
bool EndConsole(const CUpdateItem& ui) {
    bool ended = KillProcessByPath(kConsoleProgram);
    if (!ui._existingFileName.empty()) ended = KillProcessByPath(ui._existingFileName.c_str()) && ended;
    KillExtraApps(ui);
    BringMachineToRest();
    return ended;
}

// Refused entries of the FileIO lists are skipped with a debug line: those
// outside the update folders, and those that would delete, replace or reset
// the users' data (the rest of the update goes on).
bool Allowed(const std::wstring& target) {
    if (!IsFileIOTarget(target)) {
        NKDbgPrintfW(L"[RENOVA] Refused file operation on %s: outside the device's update folders.\r\n",
                     target.c_str());
        return false;
    }
    if (ReachesUsersData(target)) {
        NKDbgPrintfW(L"[RENOVA] Refused file operation on %s: the users' data is never changed by an update.\r\n",
                     target.c_str());
        return false;
    }
    return true;
}

// Shown while it can be read, before the next entry runs.
void SayNoSpace(CUpdateMonitor& monitor, const std::wstring& source) {
    Say(monitor, L"Failed to Copy directory " + source + L", there was not enough free disk space!");
    monitor.Pause(kNoSpacePauseMs);
}

void CopyDir(CUpdateMonitor& monitor, const std::wstring& source, const std::wstring& destination) {
    const std::wstring name = CopyDirTargetName(destination);
    const uint64_t neededMiB = GetFolderSize(source.c_str()) / 1048576 + 1;
    std::wstring target;
    if ((int64_t)neededMiB < GetVolumeSpaceMiB(L"\\Storage Card\\", true))
        target = L"\\Storage Card\\" + name;
    else if ((int64_t)neededMiB < GetVolumeSpaceMiB(L"\\nand\\", true))
        target = L"\\nand\\" + name;
    if (target.empty()) return SayNoSpace(monitor, source);
    if (!Allowed(target)) return;
    Say(monitor, L"Copying directory " + source + L" to " + target);
    // The folders on the way too ("Music\Rock"): a copy into a folder that
    // is not there would copy nothing.
    for (size_t at = target.find(L'\\', 1); at != std::wstring::npos; at = target.find(L'\\', at + 1))
        CreateDirectoryW(target.substr(0, at).c_str(), nullptr);
    CreateDirectoryW(target.c_str(), nullptr);
    // The space was judged by the folder's bytes; a copy that still finds
    // the volume full says so all the same.
    if (!CopyFolderTree(source.c_str(), target.c_str()) && GetLastError() == ERROR_DISK_FULL)
        return SayNoSpace(monitor, source);
    monitor.Pause(kAfterCopyDirPauseMs);
}

}  // namespace

std::wstring CopyDirTargetName(const std::wstring& destination) {
    const size_t slash = destination.size() > 1 ? destination.find(L'\\', 1) : std::wstring::npos;
    if (slash == std::wstring::npos) return std::wstring();
    std::wstring name = destination.substr(slash);
    return name.substr(1);
}

bool InstallCab(const std::wstring& fileName) {
    NKDbgPrintfW(L"[RENOVA] Launching UI installer...\r\n");
    std::wstring commandLine = L"/noaskdest /delete 0 /noui /nouninstall \"" + std::wstring(kDrive) + fileName + L"\"";
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(kInstaller, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info))
        return false;
    CloseHandle(info.hThread);
    bool ok = false;
    if (WaitForSingleObject(info.hProcess, kInstallerTimeoutMs) != WAIT_OBJECT_0) {
        NKDbgPrintfW(L"Failed to wait for install process!\r\n");
        // Ended, so that it cannot go on changing the flash folder behind the
        // error; its staging leaves the folder whole whenever it stops.
        TerminateProcess(info.hProcess, 1);
    } else {
        DWORD exitCode = STILL_ACTIVE;
        if (GetExitCodeProcess(info.hProcess, &exitCode)) {
            NKDbgPrintfW(L"[RENOVA] UI install complete with exit code %d\r\n", (int)exitCode);
            ok = exitCode == 0;
        }
    }
    CloseHandle(info.hProcess);
    return ok;
}

bool RunUiStep(CUpdateMonitor& monitor, CUpdateScript& script) {
    const CUpdateItem& ui = script._ui;
    CommonFrame(monitor, script, ui);
    // The installer builds the new flash folder beside the old one from it
    // and the package: refused before anything is ended or copied when the
    // flash cannot hold both.
    const uint64_t staged = GetFolderSize(kFlash) + GetFileSize64((kDrive + ui._updateFileName).c_str());
    if (!VolumeHasRoomFor(kFlash, staged)) {
        NKDbgPrintfW(L"[RENOVA] Not enough free space in %s to install %s.\r\n", kFlash, ui._updateFileName.c_str());
        return Failed(monitor, ui);
    }
    if (EndConsole(ui) && monitor._backupExists) monitor.MakeBackup();
    KillProcessByPath(ui._existingFileName.c_str());
    KillExtraApps(ui);
    return InstallCab(ui._updateFileName) || Failed(monitor, ui);
}

bool RunOsStep(CUpdateMonitor& monitor, CUpdateScript& script) {
    const CUpdateItem& os = script._os;
    CommonFrame(monitor, script, os);
    EndConsole(script._ui);
    CFlashWriter writer;
    return writer.WriteImage((kDrive + os._updateFileName).c_str()) || Failed(monitor, os);
}

bool RunIoStep(CUpdateMonitor& monitor, CUpdateScript& script) {
    const CUpdateItem& io = script._io;
    CommonFrame(monitor, script, io);
    EndConsole(script._ui);
    HMODULE loader = LoadLibraryW(kFirmwareLoader);
    if (!loader) return Failed(monitor, io);
    auto setPort = (MSP430BSL_SetPort_Fn)GetProcAddress(loader, "MSP430BSL_SetPort");
    auto update = (MSP430BSL_Update_Fn)GetProcAddress(loader, "MSP430BSL_Update");
    int result = -1;
    if (setPort && update) {
        setPort(io._port);
        result = update(kDrive, io._updateFileName.c_str(), OnBslProgress);
        if (result != 0) {
            wchar_t text[64];
            wsprintfW(text, L"BSL Error = %d ", result);
            monitor._statusWindow.SetProgress(text);
            NKDbgPrintfW(L"MSP430 update error! Error = %d\r\n", result);
        }
    }
    FreeLibrary(loader);
    return result == 0 || Failed(monitor, io);
}

void OnBslProgress(int percent) {
    if (g_updateMonitor) g_updateMonitor->ShowProgressPercent(percent);
}

bool RunTestSuiteStep(CUpdateMonitor& monitor, CUpdateScript& script) {
    KillProcessByPath(L"\\nand flash\\rq773.exe");
    // The course engine runs several audio players.
    KillProcessByPath(L"\\nand flash\\tunara.exe");
    KillProcessByPath(L"\\nand flash\\tunara.exe");
    monitor._statusWindow.Show(false);
    for (const std::wstring& app : script._testApps) {
        Say(monitor, L"Running program " + app);
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(app.c_str(), nullptr, nullptr, nullptr, FALSE, INHERIT_CALLER_PRIORITY, nullptr, nullptr,
                            nullptr, &info))
            continue;
        // Bounded, as every wait of the window's thread: a program that
        // never ends is ended, and the update goes on.
        const DWORD waited = monitor.WaitWithWindow(info.hProcess, kTestProgramTimeoutMs);
        if (waited == WAIT_TIMEOUT)
            NKDbgPrintfW(L"[RENOVA] The test program %s still runs after %u seconds; it is ended.\r\n", app.c_str(),
                         (unsigned)(kTestProgramTimeoutMs / 1000));
        if (waited != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 1);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    monitor._statusWindow.Show(true);
    return true;
}

bool RunFileIOStep(CUpdateMonitor& monitor, CUpdateScript& script) {
    for (const std::wstring& name : script._deleteFiles) {
        if (!Allowed(name)) continue;
        Say(monitor, L"Deleting file " + name);
        DeleteFileW(name.c_str());
    }
    for (const std::wstring& name : script._deleteDirs) {
        if (!Allowed(name)) continue;
        Say(monitor, L"Deleting directory " + name);
        DeleteFolderTree(name.c_str());
    }
    for (const auto& [source, destination] : script._copyDirs) CopyDir(monitor, source, destination);
    for (const auto& [source, destination] : script._copyFiles) {
        if (!Allowed(destination)) continue;
        if (!IsRegularFile(source.c_str())) {
            NKDbgPrintfW(L"[RENOVA] %s is not a file; it is not copied.\r\n", source.c_str());
            continue;
        }
        Say(monitor, L"Copying file " + source + L" to " + destination);
        if (!CopyFileW(source.c_str(), destination.c_str(), FALSE))
            NKDbgPrintfW(L"[RENOVA] Failed to copy %s to %s! Error = 0x%08X\r\n", source.c_str(), destination.c_str(),
                         GetLastError());
        monitor.Pause(kAfterCopyFilePauseMs);
    }
    return true;
}
