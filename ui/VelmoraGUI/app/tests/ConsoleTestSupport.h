// What the console program's tests share: a device root laid out as the
// install step lays it out (resource packs, factory databases and their
// working copies), the settings loaded from it, a fresh in-process machine
// simulator, a headless screen of a chosen size and the manual clock; and
// the main window built in it as wWinMain builds it.
#pragma once

#include "DatabaseBuilder.h"
#include "GuiTestFixture.h"
#include "app/ConsoleWnd.h"
#include "core/Debug.h"
#include "core/Process.h"
#include "core/TestClock.h"
#include "device/Simulator.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/MemoryOverlay.h"
#include "foundation/controls/windows/PageOverlay.h"
#include "foundation/controls/windows/PageWnd.h"
#include "programs/ProgramTable.h"
#include "records/DatabaseCheck.h"
#include "settings/SystemSettings.h"
#include "testsupport/SettingsFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace consoletest {

// The console's packs, from the build, into "\Nand Flash"; the image packs
// also at the root, where a bare library name is found when the program
// does not lie in the device root (a test program, or the built program run
// from the build folder).
inline void InstallPacks(const testsupport::TempDeviceRoot& root) {
    namespace fs = std::filesystem;
    fs::create_directories(root.HostPath("Nand Flash"));
    for (const fs::directory_entry& e : fs::directory_iterator(VELMORA_PACK_DIR)) {
        if (e.path().extension() != ".dll") continue;
        const std::string name = e.path().filename().string();
        fs::copy_file(e.path(), root.HostPath("Nand Flash/" + name), fs::copy_options::overwrite_existing);
        if (name.rfind("VelmoraImages", 0) == 0)
            fs::copy_file(e.path(), root.HostPath(name), fs::copy_options::overwrite_existing);
    }
}

// The factory databases and their working copies.
inline void InstallDatabases() {
    std::string log, error;
    ASSERT_TRUE(devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error)) << error;
}

using settingstest::DebugCapture;
using settingstest::QueryText;
using settingstest::RunSql;

// The settings object as a new process starts it: loaded from the database.
inline void ReloadSettings() {
    _systemSettings = CSystemSettings();
    _systemSettings.Init();
}

// The program table with one more row, a copy of the manual program's that
// names no object of the console, for as long as the object lives.
class ScopedRowWithoutObject {
public:
    const int number = (int)ProgramRows().size();

private:
    static std::vector<ProgramRow> Rows() {
        std::vector<ProgramRow> rows(ProgramRows().begin(), ProgramRows().end());
        ProgramRow missing = ProgramRowOf(PROGRAM_MANUAL);
        missing.number = (int)rows.size();
        for (ProgramObject& object : missing.objects) object = ProgramObject::Count;
        rows.push_back(missing);
        return rows;
    }
    const std::vector<ProgramRow> _rows = Rows();
    ScopedProgramTable _table{_rows};
};

class ConsoleTest : public guitest::GuiTestFixture {
protected:
    explicit ConsoleTest(int width = kDefaultWidth, int height = kDefaultHeight) : GuiTestFixture(width, height) {
        PlatformDevice_Reset();
        InstallPacks(DeviceRoot());
        InstallDatabases();
        vcs::ForgetDatabaseChecks();
        ReloadSettings();
        // The shared status as a new program starts with it: an earlier
        // test may have ended with the safety key out.
        SetSafetyKeyOut(false);
    }
    ~ConsoleTest() override {
        EndConsole();
        if (g_languageModule) FreeLibrary(g_languageModule);
        g_languageModule = nullptr;
        PlatformDevice_Reset();
    }

    // The main window as wWinMain builds it: constructed, pages made, then
    // the queue run.
    CConsoleWnd& StartConsole() {
        _console = std::make_unique<CConsoleWnd>();
        _console->CreateScreens();
        Pump();
        return *_console;
    }
    CConsoleWnd& Console() { return *_console; }
    // A handler that waits for the program thread, whose stop sleeps on the
    // manual clock: a helper moves the clock on meanwhile.
    void WithClockRunning(const std::function<void()>& act) {
        std::atomic<bool> done{false};
        std::thread clock([&done] {
            while (!done) {
                PlatformClock_Advance(20);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        act();
        done = true;
        clock.join();
        Pump();
    }

    // Runs the window's messages, timers included, while a helper moves the
    // clock on: the standby waits on it inside the handler (the Wi-Fi
    // client's 4 s, the media links' 100 ms). Ends when `done` holds or after
    // `ms` of the clock. The helper runs until the loop ends: a handler that
    // began waiting near the end still needs the clock to return.
    void RunWithClockHelper(DWORD ms, const std::function<bool()>& done) {
        std::atomic<bool> ended{false};
        std::atomic<DWORD> moved{0};
        std::thread clock([&] {
            while (!ended) {
                PlatformClock_Advance(50);
                moved += 50;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        while (!done() && moved < ms) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ended = true;
        clock.join();
        Pump();
    }
    // The window goes while a helper moves the manual clock on: the workers'
    // own waits (a media controller's start-up pause ...) run on that clock,
    // and the window joins them.
    void EndConsole() {
        if (!_console) return;
        std::atomic<bool> ended{false};
        std::thread clock([&ended] {
            while (!ended) {
                PlatformClock_Advance(50);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        _console.reset();
        ended = true;
        clock.join();
        Pump();
    }

    std::string ConfigPath() const { return DeviceRoot().HostPath("Nand Flash/data/velmora_config.db"); }
    std::string UserDataPath() const { return DeviceRoot().HostPath("Nand Flash/data/user_data.db"); }

private:
    std::unique_ptr<CConsoleWnd> _console;
};

}  // namespace consoletest
