/*
 * Sets up a device for each test, runs the monitor thread on it by moving a manual clock, and
 * reads back the files, reboots, printed text and pixels that result. A test first lays out files
 * and the console's window, then calls Start and PastStartWait, and only then sends drive notices.
 * Each of these steps ends in Settle, so the next check sees a monitor at rest. The reboot hook,
 * the debug capture and the disk space overrides lie outside the fixture object, so its destructor
 * undoes them for the next test.
 */
#include "MonitorFixture.h"

#include "CoreTestHooks.h"
#include "GuiTestHooks.h"
#include "UpdatePackaging.h"
#include "core/Process.h"
#include "device/MsgQueue.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace renovatest {

MonitorFixture::MonitorFixture(int width, int height) : GuiTestFixture(width, height) {
    for (const char* volume : {"Nand Flash", "NAND", "Storage Card", "hdd", "windows"})
        fs::create_directories(DeviceRoot().HostPath(volume));
    PlatformReboot_SetHook(&MonitorFixture::OnReboot, this);
    PlatformDebug_BeginCapture();
}

// The monitor is stopped first, because its thread may still use the queue, the console's window
// and the reboot hook. The hook holds a pointer to this object and must be gone before the object
// is.
MonitorFixture::~MonitorFixture() {
    StopMonitor();
    if (_writer) CloseMsgQueue(_writer);
    _console.reset();
    PlatformReboot_SetHook(nullptr, nullptr);
    plat::ClearDiskSpaceOverrides();
    PlatformDebug_EndCapture();
}

void MonitorFixture::OnReboot(void* context) { ++static_cast<MonitorFixture*>(context)->_reboots; }

// lstat does not follow links, so a link counts as present even if its target is missing.
bool MonitorFixture::FileExists(const std::string& relative) const {
    struct stat st;
    return lstat(DeviceRoot().HostPath(relative).c_str(), &st) == 0;
}

// Copies the running test program and stamps the wanted numbers into the copy's version record. An
// existing console program is overwritten, so a test may call this again for another version.
void MonitorFixture::InstallConsoleProgram(int major, int minor) {
    const std::string path = DeviceRoot().HostPath("Nand Flash/RQ773.exe");
    fs::copy_file("/proc/self/exe", path, fs::copy_options::overwrite_existing);
    std::string error;
    ASSERT_TRUE(updpkg::StampFileVersion(path, major, minor, error)) << error;
}

// Lowest byte first: 3 gives 03 00 00 00, and -1 gives four bytes FF. The cast to unsigned keeps
// the shift well defined for negative values.
std::string MonitorFixture::Counter(int value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = (char)((uint32_t)value >> (8 * i));
    return bytes;
}

// Opening read-only keeps SQLite from creating a database that is missing. The handle is closed
// after a failed open as well, since SQLite may have allocated it. Two rows give, for example,
// "renamed;workout;".
std::string MonitorFixture::Rows(const std::string& relative) const {
    sqlite3* db = nullptr;
    std::string rows;
    if (sqlite3_open_v2(DeviceRoot().HostPath(relative).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_exec(
            db, "SELECT v FROM t ORDER BY rowid",
            [](void* out, int, char** v, char**) {
                *(std::string*)out += std::string(v[0]) + ";";
                return 0;
            },
            &rows, nullptr);
    sqlite3_close(db);
    return rows;
}

void MonitorFixture::WriteCounter(const std::string& bytes, const std::string& volume) {
    WriteFile(volume + "/UpdateLog.TXT", bytes);
}

// Each run appends its arguments as one line, which InstallerRuns counts. For a sleep, exec turns
// the shell into the sleep itself, so ending that one process leaves no child behind; the exit
// line is reached only with 0 seconds.
void MonitorFixture::InstallInstaller(int exitCode, int sleepSeconds) {
    const std::string path = DeviceRoot().HostPath("windows/wceload.exe");
    WriteFile("windows/wceload.exe", "#!/bin/sh\necho \"$@\" >> \"$VELMORA_DEVICE_ROOT/NAND/installer-runs\"\n" +
                                         (sleepSeconds ? "exec sleep " + std::to_string(sleepSeconds) + " > /dev/null 2>&1\n" : "") +
                                         "exit " + std::to_string(exitCode) + "\n");
    chmod(path.c_str(), 0755);
}

int MonitorFixture::InstallerRuns() const {
    if (!FileExists("NAND/installer-runs")) return 0;
    const std::string runs = ReadFile("NAND/installer-runs");
    return (int)std::count(runs.begin(), runs.end(), '\n');
}

void MonitorFixture::WriteScript(const std::string& body) {
    WriteFile("hdd/update.config",
              "<?xml version=\"1.0\"?>\n<update><window><FullScreen>1</FullScreen></window>" + body + "</update>\n");
}

// Only a window with the console's title: no process of the console's name goes with it.
void MonitorFixture::ConsoleUp() {
    _console = std::make_unique<guitest::TestWindow>();
    _console->Create(nullptr, RECT{0, 0, 10, 10}, 0, 0, L"KVT_GUI_CONSOLE");
}

void MonitorFixture::ConsoleDown() { _console.reset(); }

void MonitorFixture::Start() {
    monitor = std::make_unique<CUpdateMonitor>();
    ASSERT_EQ(CreateMonitorThread(monitor.get(), nullptr), 0u);
    Settle();
}

// May be called again, as the destructor does after a test that stopped the monitor itself. Stop
// comes before the object is freed, because the thread works on it.
void MonitorFixture::StopMonitor() {
    if (!monitor) return;
    monitor->Stop();
    monitor.reset();
    Pump();
}

void MonitorFixture::Settle() {
    PlatformClock_Settle(10000);
    Pump();
}

void MonitorFixture::PastStartWait() {
    PlatformClock_Advance(30000);
    Settle();
}

// The writing end of the queue is opened at the first record and kept for later ones. A record
// must fit into the 64 bytes given in the options.
void MonitorFixture::WriteDriveRecord(bool attached) {
    if (!_writer) {
        MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), MSGQUEUE_NOPRECOMMIT, 0, 64, FALSE};
        _writer = CreateMsgQueue(L"EVENT_MESSAGE_QUEUE_NAME", &options);
    }
    BYTE record[DEVDETAIL_FIXED_SIZE + 12] = {};
    memcpy(record, &BLOCK_DRIVER_GUID, sizeof BLOCK_DRIVER_GUID);
    record[DEVDETAIL_ATTACHED_OFFSET] = attached ? 1 : 0;
    record[DEVDETAIL_NAME_LENGTH_OFFSET] = 12;
    // "DSK2:" in UTF-16, low byte first, with its closing null: 6 characters of 2 bytes make 12,
    // the last byte being the literal's own terminator. The zero before the 2 is written \000,
    // because \02 would be read as a single character.
    const char name[] = "D\0S\0K\0002\0:\0\0";
    memcpy(record + DEVDETAIL_NAME_OFFSET, name, 12);
    ASSERT_TRUE(WriteMsgQueue(_writer, record, sizeof record, 0, 0));
}

// The first Settle lets the monitor read the record and begin its wait. If the clock moved
// earlier, the 5 seconds would pass before that wait had started.
void MonitorFixture::DriveArrives() {
    WriteDriveRecord(true);
    Settle();
    PlatformClock_Advance(5000);  // the monitor lets the drive settle first
    Settle();
}

void MonitorFixture::DriveGoes() {
    WriteDriveRecord(false);
    Settle();
}

// `done` is asked before the limit is checked, so it is asked at least once, and once more after
// the last step. With a `done` that never holds, this just runs the clock on: 20000 in steps of
// 1000 makes 20 steps.
bool MonitorFixture::RunUntil(const std::function<bool()>& done, DWORD limitMs, DWORD stepMs) {
    for (DWORD ran = 0;; ran += stepMs) {
        Settle();
        if (done()) return true;
        if (ran >= limitMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // processes run in real time
        PlatformClock_Advance(stepMs);
    }
}

// Ending the capture is what hands over the text, so each call adds the new piece to what was
// gathered before and starts a new capture.
std::wstring MonitorFixture::Output() {
    _output += PlatformDebug_EndCapture();
    PlatformDebug_BeginCapture();
    return _output;
}

// The rectangle is clipped to the screen, and its right and bottom edges are not counted. A pixel
// is 3 bytes in the order blue, green, red, hence the reversed indexes.
int MonitorFixture::CountPixels(const RECT& r, const std::function<bool(COLORREF)>& is) const {
    int count = 0;
    plat::ReadFramebuffer([&](const plat::FramebufferView& v) {
        for (int y = std::max(0L, (long)r.top); y < std::min((long)v.height, (long)r.bottom); ++y)
            for (int x = std::max(0L, (long)r.left); x < std::min((long)v.width, (long)r.right); ++x) {
                const BYTE* p = v.bits + (size_t)y * v.stride + (size_t)x * 3;
                if (is(RGB(p[2], p[1], p[0]))) ++count;
            }
    });
    return count;
}

// Looks between a third of the height and 170 pixels above the bottom, rows 256 to 597 on a screen
// of 768, which ends just above the Skip button. More than 10 pixels are asked for, so a few
// strays do not pass for text.
bool MonitorFixture::ShowsRedText() const {
    RECT message{0, ScreenHeight() / 3, ScreenWidth(), ScreenHeight() - 170};
    return CountPixels(message, [](COLORREF c) { return GetRValue(c) > 120 && GetGValue(c) < 40 && GetBValue(c) < 40; }) > 10;
}

bool MonitorFixture::ShowsGreyText() const {
    RECT message{0, ScreenHeight() / 3, ScreenWidth(), ScreenHeight() - 170};
    return CountPixels(message, [](COLORREF c) { return GetRValue(c) > 120 && GetRValue(c) == GetGValue(c); }) > 10;
}

// Tests one pixel near the top left of a centred button 150 wide. On 1368 by 768 the button starts
// at (609, 608) and the pixel is (629, 613).
bool MonitorFixture::SkipButtonShown() const {
    const int x = (ScreenWidth() - 150) / 2, y = ScreenHeight() - 160;
    return Pixel(x + 20, y + 5) == RGB(0xD4, 0xD0, 0xC8);
}

}  // namespace renovatest
