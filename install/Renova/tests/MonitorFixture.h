// The update manager in the test process: the monitor thread on the manual
// clock, a window standing for the console, drive notifications written
// straight into the monitor's queue, the reboot request caught by a hook,
// the installer and test programs as small scripts in the device root.
#pragma once

#include "UpdateMonitor.h"

#include "GuiTestFixture.h"
#include "core/Codec.h"
#include "core/Debug.h"
#include "gui/Windows.h"

#include <functional>
#include <memory>
#include <string>

namespace renovatest {

class MonitorFixture : public guitest::GuiTestFixture {
protected:
    explicit MonitorFixture(int width = 1368, int height = 768);
    ~MonitorFixture() override;

    // ---- the device ----
    void WriteFile(const std::string& relative, const std::string& bytes) const { DeviceRoot().WriteHostFile(relative, bytes); }
    std::string ReadFile(const std::string& relative) const { return DeviceRoot().ReadHostFile(relative); }
    bool FileExists(const std::string& relative) const;
    // "\Nand Flash\RQ773.exe" with the version record major,minor.
    void InstallConsoleProgram(int major, int minor);
    // The counter file with these bytes ("NAND/UpdateLog.TXT" ...).
    void WriteCounter(const std::string& bytes, const std::string& volume = "NAND");
    static std::string Counter(int value);
    // The rows of the database's table `t` (its column `v`, each followed by
    // ";"), "" when it cannot be read.
    std::string Rows(const std::string& relative) const;
    // "\windows\wceload.exe": a script that notes each run and ends with `exitCode`
    // (or sleeps `sleepSeconds` first).
    void InstallInstaller(int exitCode, int sleepSeconds = 0);
    int InstallerRuns() const;
    void WriteScript(const std::string& body);  // "\hdd\update.config": a full-screen window and `body`

    // ---- the console ----
    void ConsoleUp();
    void ConsoleDown();

    // ---- the monitor ----
    void Start();
    void StopMonitor();
    // Past the 30 seconds the console gets to come up.
    void PastStartWait();
    // A drive arrives or goes (the notification the platform would send).
    void DriveArrives();
    void DriveGoes();
    // Runs the clock on in `stepMs` steps until `done` holds; false after `limitMs`.
    bool RunUntil(const std::function<bool()>& done, DWORD limitMs = 900000, DWORD stepMs = 500);
    void Settle();

    int Reboots() const { return _reboots; }
    // What the monitor printed so far.
    std::wstring Output();
    bool Printed(const std::wstring& text) { return Output().find(text) != std::wstring::npos; }

    // ---- the screen ----
    // Pixels of the rectangle whose colour `is` says yes to.
    int CountPixels(const RECT& r, const std::function<bool(COLORREF)>& is) const;
    bool ShowsRedText() const;
    bool ShowsGreyText() const;
    bool SkipButtonShown() const;

    std::unique_ptr<CUpdateMonitor> monitor;

private:
    static void OnReboot(void* context);
    void WriteDriveRecord(bool attached);

    std::unique_ptr<guitest::TestWindow> _console;
    int _reboots = 0;
    std::wstring _output;
    HANDLE _writer = nullptr;
};

}  // namespace renovatest
