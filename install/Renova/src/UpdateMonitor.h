// CUpdateMonitor: the update manager "Renova" ("\nand flash\renova.exe").
//
// One instance lives for the whole process (RunUpdateMonitor). Its monitor
// thread does all the work: 30 seconds after the start (VELMORA_RENOVA_WAIT_MS
// shortens it for tests) it looks once for the console's main window
// "KVT_GUI_CONSOLE" (a console program still running without it is slow, and
// is looked for a while longer). Found: the flash folder "\Nand Flash" has a
// backup (made now when there is none) and the recovery counter goes back to
// 0. Missing: the console is ended and the backup restored (the users'
// databases that are sound stay as they are), and the device restarts;
// after three complete recoveries in a row that did not help, it shows an
// error instead. Then it waits for USB drives; a drive with an update script runs
// the steps it names (UpdateSteps.h) in the full-screen status window, and
// removing the drive afterwards restarts the device.
//
// The backup lives in "\NAND\Backup" or "\Storage Card\Backup"; the counter
// file "UpdateLog.TXT" beside it (four bytes, a little-endian int) is written
// only after a complete backup, and marks that one exists. Backups, restores
// and installations replace their folders through staging folders
// (UpdateHelpers.h), so a restart at any moment leaves the old tree or the
// new one. The thread is the status window's: it runs a message loop while
// the no-space warning waits for Skip, and it never waits for anything
// else without a bound (WaitWithWindow: its window's messages are handled
// as they come while it waits for a drive, a test program or the
// switch-off). Debug lines go to the platform's debug
// output, tagged "[RENOVA]".
#pragma once

#include "StatusWindow.h"
#include "UpdateScript.h"

#include "core/Types.h"

#include <atomic>
#include <string>

class CUpdateMonitor;

// The monitor of the process, for the firmware loader's progress callback.
extern CUpdateMonitor* g_updateMonitor;

// Step set bits.
enum UpdateStep : int { kStepUi = 1, kStepIo = 2, kStepOs = 4, kStepFileIO = 8, kStepTestSuite = 16 };

constexpr int kMaxRecoveries = 3;
constexpr int kTitleHeight = 40;
constexpr int kScreenMessageHeight = 20;

class CUpdateMonitor {
public:
    CUpdateMonitor();
    ~CUpdateMonitor();
    CUpdateMonitor(const CUpdateMonitor&) = delete;
    CUpdateMonitor& operator=(const CUpdateMonitor&) = delete;

    int ReadRecoveryCounter(bool makeBackup);
    bool WriteRecoveryCounter(int value);
    bool RestoreBackup();
    // "\NAND\" or "\Storage Card\".
    std::wstring BackupVolumeRoot() const;
    // Refreshes the backup of "\Nand Flash" (the counter file is left alone).
    bool MakeBackup();
    void ShowProgressPercent(int percent);
    // The status window at the size of the screen.
    bool CreateScreenWindow();
    // A waiting time of the thread that ends early when the monitor stops.
    void Pause(DWORD milliseconds);
    // After a failed step: waits until the device is switched off (or the
    // monitor stops), looking after the window meanwhile.
    void HaltForGood();
    // The thread's waits for a handle: at most `milliseconds` (INFINITE:
    // until the handle or the monitor's stop), the messages of the thread's
    // window handled as they come (the thread's idle point, where the window
    // is presented, each time its queue is empty). WAIT_OBJECT_0 for the handle, WAIT_TIMEOUT, WAIT_ABANDONED
    // when the monitor stops, WAIT_FAILED for a handle that cannot be waited on.
    DWORD WaitWithWindow(HANDLE handle, DWORD milliseconds);
    bool Stopping() const { return _stopping; }

    // Ends the monitor thread and waits for it (tests; the device never stops it).
    void Stop();

    // Fields of the monitor (the steps read them).
    BYTE _backupVolume = 1;  // 0 "\NAND", 1 "\Storage Card"
    BYTE _backupSpace = 0;
    BYTE _backupExists = 0;
    HANDLE _queue = nullptr;
    HINSTANCE _instance = nullptr;
    CStatusWindow _statusWindow;

    // What the thread did, for tests: the steps of the last arrival and
    // whether an update pass ran since the start.
    std::atomic<int> _lastSteps{0};
    std::atomic<bool> _passRan{false};

private:
    friend DWORD CreateMonitorThread(CUpdateMonitor* monitor, HINSTANCE instance);
    friend DWORD MonitorThread(LPVOID parameter);
    void Run();
    void ChooseBackupVolume();
    // The console's window, once the start wait is over; a console program
    // still running without it gets more time before it counts as failed.
    bool ConsoleCameUp();
    bool CheckConsole();
    void WaitForSkip();
    void UpdateLoop(CUpdateScript& script);
    int ChooseSteps(CUpdateScript& script);
    void RunPass(CUpdateScript& script, int steps);
    void ShowScreen(const wchar_t* message, bool isError);
    // Handles what waits in the thread's queue (its window's messages).
    void HandleWindowMessages();
    bool MakeCounterFile();

    HANDLE _thread = nullptr;
    DWORD _threadId = 0;
    HANDLE _stopEvent = nullptr;
    std::atomic<bool> _stopping{false};
};

// Sets up the monitor, starts its thread and runs the main thread's message
// loop; returns WM_QUIT's code, or 0 when the thread could not start.
int RunUpdateMonitor(HINSTANCE instance);
// 0, or the error that kept the monitor thread from starting.
DWORD CreateMonitorThread(CUpdateMonitor* monitor, HINSTANCE instance);
DWORD MonitorThread(LPVOID parameter);
// Asks the platform to restart the device (nothing when it cannot).
void RestartDevice();
