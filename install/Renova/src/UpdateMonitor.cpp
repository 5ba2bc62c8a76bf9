// The update manager's monitor: start-up check, backup and recovery, and the
// wait for USB drives.
#include "UpdateMonitor.h"

#include "UpdateHelpers.h"
#include "UpdateSteps.h"

#include "core/Debug.h"
#include "core/Files.h"
#include "core/Process.h"
#include "core/Sync.h"
#include "core/Text.h"
#include "core/Time.h"
#include "device/MsgQueue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

CUpdateMonitor* g_updateMonitor = nullptr;

namespace {

const wchar_t kQueueName[] = L"EVENT_MESSAGE_QUEUE_NAME";
const wchar_t kFlash[] = L"\\Nand Flash";
const wchar_t kCounterName[] = L"UpdateLog.TXT";
const wchar_t kBackupName[] = L"Backup";
const wchar_t kRenovaTitle[] = L"Halvern Fitness Renova";
const wchar_t kNoSpaceMessage[] = L"There are not enough free disk space for backup, please check SD card.";
const wchar_t kAppErrorMessage[] =
    L"There has been an error in the application! You can try to update the application by U-disk. Please "
    L"contact technical support if this error persists.";
const wchar_t kRecoveringMessage[] =
    L"Recovering application. DO NOT power down the equipment during this recovering. Please allow several "
    L"minutes for the recovering to complete. The equipment will reboot automatically after this recovering.If "
    L"Failed it will try 3 times!";
const wchar_t kRecoveryFailedMessage[] =
    L"There has been an error recovering the application! Please reboot and try again.You can try to update "
    L"the application. Contact technical support if this error persists.";

constexpr DWORD kConsoleStartMs = 30000;  // the console program's time to make its window
// A console program that runs without its window after that is starting
// slowly (a large database checked, a damaged one salvaged), not failing: it
// is looked for again this often, this long, before it counts as failed.
constexpr DWORD kLateConsoleLookMs = 1000;
constexpr DWORD kLateConsoleMs = 90000;
constexpr DWORD kDriveSettleMs = 5000;    // a new drive's file system is mounted by then
constexpr DWORD kErrorScreenMs = 10000;
constexpr DWORD kQueueRetryMs = 10;
constexpr DWORD kQueueMessageBytes = 64;

// VELMORA_RENOVA_WAIT_MS, when it is a number, else the 30 seconds.
DWORD ConsoleStartWait() {
    const char* text = std::getenv("VELMORA_RENOVA_WAIT_MS");
    if (!text || !*text) return kConsoleStartMs;
    char* end = nullptr;
    const unsigned long ms = std::strtoul(text, &end, 10);
    return *end == '\0' && ms <= kConsoleStartMs ? (DWORD)ms : kConsoleStartMs;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool RoomForCopy(const std::wstring& volume, uint64_t bytes, const wchar_t* what) {
    if (VolumeHasRoomFor(volume.c_str(), bytes)) return true;
    NKDbgPrintfW(L"[RENOVA] Not enough free space on %s for %s.\r\n", volume.c_str(), what);
    return false;
}

const wchar_t* const kDataFolder = kUsersDataFolder;

// A restore keeps the users' databases (kUserDatabases) as they are when
// they are sound; the other two (the named programs and the pages'
// configuration) belong to the software and come back with it. Their
// journals never travel: one beside a database of the other tree would be
// rolled into it. Names compare as the update steps' guard compares them.
bool IsUserDatabase(const std::wstring& relative) { return IsUsersDatabaseInFlash(relative); }

// Puts one user database into the restored tree: the flash's own when it is
// sound and `keepSound`, else the backup's. The flash's file that is not
// kept is kept aside beside it (never deleted), for a person to look at.
bool PlaceUserDatabase(const wchar_t* name, const std::wstring& backup, const std::wstring& staging, bool keepSound) {
    const std::wstring relative = std::wstring(kDataFolder) + L"\\" + name;
    const std::wstring flash = std::wstring(kFlash) + L"\\" + relative, placed = staging + L"\\" + relative,
                       saved = backup + L"\\" + relative;
    if (Exists(flash)) {
        if (keepSound && IsSoundDatabase(flash)) return CopyOneFile(flash, placed);
        std::string host, aside;
        if (!CopyFileW(flash.c_str(), placed.c_str(), FALSE) || !PlatformFile_HostPath(placed, host) ||
            !PlatformFile_KeepAside(host, aside))
            return false;
        NKDbgPrintfW(L"[RENOVA] %s is not kept; it is kept aside as %hs.\r\n", flash.c_str(), aside.c_str());
    }
    return !Exists(saved) || CopyOneFile(saved, placed);
}

// Builds the restored tree on a copy of the flash folder: the backup's
// files, but the running update manager's travels under the hand-over name
// the launcher renames at the next boot, the flash's own touch calibration
// stays, and so do the user databases that are sound (`keepUserData`).
bool BuildRestoredTree(const std::wstring& backup, const std::wstring& staging, bool keepUserData) {
    const auto notFromBackup = [](const std::wstring& relative) {
        return IsUserDatabase(relative) || _wcsicmp(relative.c_str(), L"RegCalibrate.dat") == 0 ||
               _wcsicmp(relative.c_str(), L"renova.exe") == 0;
    };
    bool ok = CopyFolderTree(kFlash, staging.c_str(), IsUserDatabase);
    ok = ok && CopyFolderTree(backup.c_str(), staging.c_str(), notFromBackup);
    const std::wstring renova = backup + L"\\renova.exe";
    ok = ok && (!Exists(renova) || CopyOneFile(renova, staging + L"\\qorsa.exe"));
    if (ok && Exists(staging + L"\\" + kDataFolder))
        for (const wchar_t* name : kUserDatabases) ok = ok && PlaceUserDatabase(name, backup, staging, keepUserData);
    return ok;
}

}  // namespace

CUpdateMonitor::CUpdateMonitor() : _stopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) { g_updateMonitor = this; }

CUpdateMonitor::~CUpdateMonitor() {
    Stop();
    if (_queue) CloseMsgQueue(_queue);
    _statusWindow.Destroy();
    CloseHandle(_stopEvent);
    if (g_updateMonitor == this) g_updateMonitor = nullptr;
}

std::wstring CUpdateMonitor::BackupVolumeRoot() const { return _backupVolume == 0 ? L"\\NAND\\" : L"\\Storage Card\\"; }

void CUpdateMonitor::Pause(DWORD milliseconds) { WaitForSingleObject(_stopEvent, milliseconds); }

void CUpdateMonitor::HandleWindowMessages() {
    MSG msg;
    while (!_stopping && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) break;  // only Stop posts one here
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

DWORD CUpdateMonitor::WaitWithWindow(HANDLE handle, DWORD milliseconds) {
    const DWORD start = GetTickCount();
    for (;;) {
        HandleWindowMessages();
        if (_stopping) return WAIT_ABANDONED;
        const DWORD waited = GetTickCount() - start;
        if (milliseconds != INFINITE && waited >= milliseconds) return WAIT_TIMEOUT;
        const DWORD left = milliseconds == INFINITE ? INFINITE : milliseconds - waited;
        const HANDLE handles[2] = {handle, _stopEvent};
        // Ends early for the window's messages too, which the loop then handles.
        const DWORD result =
            MsgWaitForMultipleObjects(handle == _stopEvent ? 1 : 2, handles, FALSE, left, QS_ALLINPUT);
        if (result == WAIT_OBJECT_0) return WAIT_OBJECT_0;
        if (result == WAIT_FAILED) return WAIT_FAILED;
    }
}

void CUpdateMonitor::HaltForGood() {
    while (WaitWithWindow(_stopEvent, INFINITE) != WAIT_ABANDONED) {
    }
}

void CUpdateMonitor::Stop() {
    if (!_thread) return;
    _stopping = true;
    SetEvent(_stopEvent);
    PostThreadMessageW(_threadId, WM_QUIT, 0, 0);
    if (_queue) CloseMsgQueue(_queue);  // wakes the wait for a drive
    WaitForSingleObject(_thread, INFINITE);
    CloseHandle(_thread);
    _thread = nullptr;
    _queue = nullptr;
}

bool CUpdateMonitor::CreateScreenWindow() {
    return _statusWindow.Create(_instance, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

// One of the fixed screens: the update manager's title over a 20-pixel message.
void CUpdateMonitor::ShowScreen(const wchar_t* message, bool isError) {
    _statusWindow.SetProgress(nullptr);
    _statusWindow.SetTitle(kRenovaTitle, kTitleHeight);
    _statusWindow.SetMessage(message, kScreenMessageHeight, isError);
}

void CUpdateMonitor::ShowProgressPercent(int percent) {
    wchar_t text[32];
    wsprintfW(text, L"%d%%  ", percent);
    _statusWindow.SetProgress(text);
}

// ---- backup and recovery counter ----

bool CUpdateMonitor::MakeBackup() {
    const std::wstring backup = BackupVolumeRoot() + kBackupName;
    // The old backup stays until the new one is whole: both must fit.
    const bool ok =
        RoomForCopy(BackupVolumeRoot(), GetFolderSize(kFlash), L"a backup") &&
        ReplaceFolder(backup, [](const std::wstring& staging) { return CopyFolderTree(kFlash, staging.c_str()); });
    if (!ok) NKDbgPrintfW(L"[RENOVA] The backup of the flash folder failed.\r\n");
    return ok;
}

// The counter file with 0, made beside its name and renamed into place so
// that it is never seen half written.
bool CUpdateMonitor::MakeCounterFile() {
    const std::wstring counter = BackupVolumeRoot() + kCounterName, fresh = counter + L".new";
    HANDLE file = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const BYTE zero[4] = {0, 0, 0, 0};
    DWORD written = 0;
    bool ok = WriteFile(file, zero, sizeof zero, &written, nullptr) && written == sizeof zero;
    ok = FlushFileBuffers(file) && ok;
    CloseHandle(file);
    if (ok && Exists(counter)) DeleteFileW(counter.c_str());
    return ok && MoveFileW(fresh.c_str(), counter.c_str());
}

int CUpdateMonitor::ReadRecoveryCounter(bool makeBackup) {
    const std::wstring counter = BackupVolumeRoot() + kCounterName;
    if (Exists(counter)) {
        HANDLE file = CreateFileW(counter.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return kMaxRecoveries;
        BYTE bytes[5];
        DWORD read = 0;
        const bool whole = ReadFile(file, bytes, sizeof bytes, &read, nullptr) && read == 4;
        CloseHandle(file);
        // A counter that cannot be read, or that says something else than 0
        // to 2, allows no further recovery.
        const int32_t value = (int32_t)((uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 |
                                        (uint32_t)bytes[3] << 24);
        return whole && value >= 0 && value < kMaxRecoveries ? value : kMaxRecoveries;
    }
    if (!makeBackup) return 0;
    if (!_backupSpace) {
        // Without a window there is no Skip to wait for: the check repeats at the next start.
        if (!CreateScreenWindow()) {
            NKDbgPrintfW(L"[RENOVA] No room for a backup, and no window to say so.\r\n");
            return 0;
        }
        ShowScreen(kNoSpaceMessage, false);
        return -1;
    }
    if (!(MakeBackup() && MakeCounterFile())) NKDbgPrintfW(L"[RENOVA] No backup was made; trying again at the next start.\r\n");
    return 0;
}

bool CUpdateMonitor::WriteRecoveryCounter(int value) {
    const std::wstring counter = BackupVolumeRoot() + kCounterName;
    HANDLE file = CreateFileW(counter.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const BYTE bytes[4] = {(BYTE)value, (BYTE)(value >> 8), (BYTE)(value >> 16), (BYTE)(value >> 24)};
    DWORD written = 0;
    bool ok = SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 &&
              WriteFile(file, bytes, sizeof bytes, &written, nullptr) && written == sizeof bytes && SetEndOfFile(file);
    ok = FlushFileBuffers(file) && ok;
    CloseHandle(file);
    return ok;
}

bool CUpdateMonitor::RestoreBackup() {
    const std::wstring counter = BackupVolumeRoot() + kCounterName, backup = BackupVolumeRoot() + kBackupName;
    const int n = ReadRecoveryCounter(false);
    // Without a backup, or after three recoveries that did not help, or when
    // the counter cannot be written (it goes up once the restore is done),
    // restoring again would only loop.
    if (!Exists(counter) || !Exists(backup) || n >= kMaxRecoveries || n < 0 || !WriteRecoveryCounter(n)) {
        if (!CreateScreenWindow()) return false;
        _statusWindow.HideSkipButton();
        ShowScreen(kAppErrorMessage, true);
        Pause(kErrorScreenMs);
        return false;
    }
    if (CreateScreenWindow()) {
        _statusWindow.HideSkipButton();
        ShowScreen(kRecoveringMessage, false);
    }
    // The restored tree is built beside the flash folder from both trees.
    // The user databases stay unless the last recovery did not help (n > 0):
    // then one of them may be what stops the console, and the backup's come
    // back too. A restore counts once it is in place: one cut short (a power
    // cut) leaves the counter as it was and is done again the same way.
    const bool ok =
        RoomForCopy(kFlash, GetFolderSize(kFlash) + GetFolderSize(backup.c_str()), L"a restore") &&
        ReplaceFolder(kFlash,
                      [&](const std::wstring& staging) { return BuildRestoredTree(backup, staging, n == 0); }) &&
        WriteRecoveryCounter(n + 1);
    if (!ok) {
        _statusWindow.SetMessage(kRecoveryFailedMessage, kScreenMessageHeight, true);
        Pause(kErrorScreenMs);
    }
    return ok;
}

// ---- the thread ----

void CUpdateMonitor::ChooseBackupVolume() {
    if (Exists(L"\\NAND\\UpdateLog.TXT")) {
        _backupVolume = 0;
        _backupExists = 1;
    } else if (Exists(L"\\Storage Card\\UpdateLog.TXT")) {
        _backupVolume = 1;
        _backupExists = 1;
    } else {
        // The flash folder's files are what a backup has to hold.
        const uint64_t used = GetFolderSize(kFlash);
        if (VolumeHasRoomFor(L"\\nand\\", used)) {
            _backupVolume = 0;
            _backupSpace = 1;
        } else if (VolumeHasRoomFor(L"\\Storage Card\\", used)) {
            _backupVolume = 1;
            _backupSpace = 1;
        } else {
            _backupVolume = 0;
            _backupSpace = 0;
        }
    }
}

void CUpdateMonitor::WaitForSkip() {
    MSG msg;
    while (!_stopping && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool CUpdateMonitor::ConsoleCameUp() {
    for (DWORD waited = 0;; waited += kLateConsoleLookMs) {
        if (FindWindowW(nullptr, kConsoleWindow)) return true;
        if (waited >= kLateConsoleMs || _stopping || !ProgramRuns(kConsoleProgram)) return false;
        Pause(kLateConsoleLookMs);
    }
}

// True when the console came up (or a recovery failed and drives are watched).
bool CUpdateMonitor::CheckConsole() {
    if (ConsoleCameUp()) {
        const int n = ReadRecoveryCounter(true);
        if (n < 0) WaitForSkip();
        if (n > 0) WriteRecoveryCounter(0);
        return true;
    }
    KillProcessByPath(kConsoleProgram);
    if (RestoreBackup()) {
        RestartDevice();
        _statusWindow.Destroy();
        return false;
    }
    NKDbgPrintfW(L"Resotre File Failed! \r\n");
    return true;
}

int CUpdateMonitor::ChooseSteps(CUpdateScript& script) {
    int steps = 0;
    const CUpdateItem& ui = script._ui;
    if (ui._forceUpdate != 0) {
        if (UpdateFileExists(ui._updateFileName.c_str())) steps |= kStepUi;
    } else {
        int major = 0, minor = 0;
        if (GetFileVersion(ui._existingFileName.c_str(), major, minor) &&
            (major < ui._major || (major == ui._major && minor < ui._minor)) &&
            UpdateFileExists(ui._updateFileName.c_str()))
            steps |= kStepUi;
    }
    if (!script._io._updateFileName.empty() && UpdateFileExists(script._io._updateFileName.c_str())) steps |= kStepIo;
    if (!script._os._updateFileName.empty() && UpdateFileExists(script._os._updateFileName.c_str())) steps |= kStepOs;
    if (!script._copyDirs.empty() || !script._copyFiles.empty() || !script._deleteFiles.empty() ||
        !script._deleteDirs.empty())
        steps |= kStepFileIO;
    if (!script._testApps.empty()) steps |= kStepTestSuite;
    return steps;
}

void CUpdateMonitor::RunPass(CUpdateScript& script, int steps) {
    _statusWindow.HideSkipButton();
    bool ok = true;
    if (ok && (steps & kStepUi)) ok = RunUiStep(*this, script);
    if (ok && (steps & kStepOs)) ok = RunOsStep(*this, script);
    if (ok && (steps & kStepTestSuite)) ok = RunTestSuiteStep(*this, script);
    if (ok && (steps & kStepFileIO)) {
        _statusWindow.SetTitle(script._title.c_str(), script._titleSize);
        _statusWindow.SetMessage(L"Uploading / Downloading Files", kFileIOHeadingHeight, false);
        ok = RunFileIOStep(*this, script);
    }
    if (ok && (steps & kStepIo)) ok = RunIoStep(*this, script);
    if (!ok) {
        HaltForGood();
        return;
    }
    _statusWindow.SetTitle(script._title.c_str(), script._titleSize);
    _statusWindow.SetMessage(script._removeText.c_str(), script._removeTextSize, false);
    _passRan = true;
}

void CUpdateMonitor::UpdateLoop(CUpdateScript& script) {
    int steps = 0;
    while (!_stopping) {
        BYTE record[kQueueMessageBytes];
        memset(record, 0, sizeof record);
        // The thread's window (the last pass's "remove the drive") is
        // looked after while it waits.
        if (WaitWithWindow(_queue, INFINITE) != WAIT_OBJECT_0) {
            Pause(kQueueRetryMs);
            continue;
        }
        if (_stopping) break;
        DWORD read = 0, flags = 0;
        if (!ReadMsgQueue(_queue, record, sizeof record, &read, 0, &flags)) continue;
        const bool attached = read >= DEVDETAIL_ATTACHED_OFFSET + 4 &&
                              (record[DEVDETAIL_ATTACHED_OFFSET] | record[DEVDETAIL_ATTACHED_OFFSET + 1] |
                               record[DEVDETAIL_ATTACHED_OFFSET + 2] | record[DEVDETAIL_ATTACHED_OFFSET + 3]) != 0;
        if (attached) {
            NKDbgPrintfW(L"[RENOVA] Found USB Drive. Looking for update files after brief delay...\r\n");
            Pause(kDriveSettleMs);
            // Each drive brings its own script: nothing of an earlier one runs again.
            steps = script.Load() ? ChooseSteps(script) : 0;
            _lastSteps = steps;
            if (steps == 0) {
                NKDbgPrintfW(L"No update files founded\r\n");
                continue;
            }
            const int width = script._fullScreen ? GetSystemMetrics(SM_CXSCREEN) : script._windowWidth;
            const int height = script._fullScreen ? GetSystemMetrics(SM_CYSCREEN) : script._windowHeight;
            if (!_statusWindow.Create(_instance, width, height)) continue;
            RunPass(script, steps);
        } else if (_passRan && steps != 0) {
            RestartDevice();
            _statusWindow.Destroy();
        }
    }
}

void CUpdateMonitor::Run() {
    CUpdateScript script;
    RemoveLeftoverStaging();
    Pause(ConsoleStartWait());
    if (_stopping) return;
    ChooseBackupVolume();
    if (!CheckConsole()) return;
    HANDLE notifications = RequestDeviceNotifications(&BLOCK_DRIVER_GUID, _queue, FALSE);
    if (!notifications) {
        NKDbgPrintfW(L"Failed to request device notification for U-disk! Error = 0X%08X\r\n", GetLastError());
        return;
    }
    UpdateLoop(script);
    StopDeviceNotifications(notifications);
}

DWORD MonitorThread(LPVOID parameter) {
    static_cast<CUpdateMonitor*>(parameter)->Run();
    return 0;
}

DWORD CreateMonitorThread(CUpdateMonitor* monitor, HINSTANCE instance) {
    monitor->_instance = instance;
    MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), MSGQUEUE_NOPRECOMMIT, 0, kQueueMessageBytes, TRUE};
    monitor->_queue = CreateMsgQueue(kQueueName, &options);
    monitor->_thread = CreateThread(nullptr, 0, MonitorThread, monitor, 0, &monitor->_threadId);
    if (!monitor->_thread) {
        const DWORD error = GetLastError();
        NKDbgPrintfW(L"Failed to create monitor thread! Error = 0X%08X", error);
        return error ? error : ERROR_GEN_FAILURE;
    }
    return 0;
}

void RestartDevice() {
    CStatusWindow::StopDisplay();
    HMODULE core = LoadLibraryW(L"coredll.dll");
    if (!core) return;
    typedef BOOL (*KernelIoControlFn)(DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD);
    auto control = (KernelIoControlFn)GetProcAddress(core, "KernelIoControl");
    if (control) control(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
    FreeLibrary(core);
}

int RunUpdateMonitor(HINSTANCE instance) {
    CUpdateMonitor monitor;
    if (CreateMonitorThread(&monitor, instance) != 0) {
        NKDbgPrintfW(L"Failed to start update manager!\r\n");
        return 0;
    }
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return (int)msg.wParam;
}
