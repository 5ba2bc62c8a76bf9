/*
 * Plays the software update, the refused update, the clock setting and the nightly restart on a
 * running device session, and checks the outcome. The update, refusal and restart steps first note
 * the console's version, its user data as text and the restart count, then act through velmora-sim
 * or the device's own clock, and compare afterwards. The two drive steps build a package and wait
 * for the update manager before they insert the drive, since a drive is noticed once it watches
 * for them. NightlyRestart needs the clock at 02:59, which SetClockOnRegionPage can set. A step
 * stops at its first failure and hands that result back.
 */
#include "UpdateSessionSteps.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace e2e {

namespace {

const wchar_t kConsoleFile[] = L"\\Nand Flash\\RQ773.exe";

// The places a step touches on the two screens.
struct RegionPagePoints {
    // Both tables below fill these members by position, so their order here must match the order
    // of the initialisers.
    Point globe;          // the home page's region button
    Point regionTab;      // the region page's Region tab
    Point twentyFour;     // its 24 Hour button
    Point clockLine;      // its Clock line: the entry pad opens with the time
    // The index is the digit itself, so the initialisers begin with key 0, although it sits at the
    // end of the pad's last row.
    Point padDigits[10];  // the pad's keys 0 to 9
    Point padDone;
    Point back;  // the page's Back button
};

// The region page's entry pad: keys in rows of four, "1 2 3 back",
// "4 5 6 done", "7 8 9 0".
const RegionPagePoints& PointsFor(Session& s) {
    static const RegionPagePoints kLarge = {
        {60, 49},
        {123, 302},
        {775, 486},
        {749, 235},
        {{796, 709},
         {548, 559},
         {618, 559},
         {688, 559},
         {548, 634},
         {618, 634},
         {688, 634},
         {548, 709},
         {618, 709},
         {688, 709}},
        {796, 634},
        {75, 127},
    };
    static const RegionPagePoints kSmall = {
        {46, 45},
        {93, 192},
        {592, 392},
        {734, 179},
        {{597, 560},
         {412, 448},
         {465, 448},
         {518, 448},
         {412, 504},
         {465, 504},
         {518, 504},
         {412, 560},
         {465, 560},
         {518, 560}},
        {597, 504},
        {49, 57},
    };
    // A width other than 1368 gets the small screen's places.
    return s.Width() == 1368 ? kLarge : kSmall;
}

::testing::AssertionResult TapAt(Session& s, std::initializer_list<Point> points) {
    // Stops at the first lost tap, so later points are not touched on a page that never opened.
    for (const Point& p : points)
        if (!s.Tap(p.x, p.y)) return ::testing::AssertionFailure() << "the tap at " << p.x << "," << p.y << " was lost";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SimOk(Session& s, const std::string& line) {
    const std::string reply = s.Sim(line);
    // The reply has to begin with "ok"; text after it is allowed.
    if (reply.rfind("ok", 0) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "velmora-sim " << line << ": " << reply;
}

// A program's screen now, taken into a folder of its own beside the steps
// (for waiting; the step keeps its own snapshot).
plat::PngImage ScreenOf(Session& s, const std::string& program) {
    const std::string folder = s.ArtifactsFolder() + "/watching";
    // The error code keeps create_directories from throwing; a folder that already exists from an
    // earlier poll is no error.
    std::error_code ec;
    fs::create_directories(folder, ec);
    plat::PngImage picture;
    // A failed command or an unreadable file gives an empty picture. ShowsText answers false for
    // it, so a wait on the screen tries again instead of ending the step.
    if (s.Sim("screen snapshot " + folder).rfind("ok", 0) != 0 ||
        !plat::ReadPng(folder + "/" + program + ".png", &picture))
        picture = plat::PngImage();
    return picture;
}

// The update manager's display stays black until its status window draws.
bool ShowsText(const plat::PngImage& picture) {
    // One pixel that is not black is enough; an empty picture counts as black.
    for (plat::Bgrx pixel : picture.pixels)
        if (plat::BgrxToColor(pixel) != 0) return true;
    return false;
}

// The number is major * 100 + minor, without padding: 101 gives "1.1", 110 gives "1.10".
std::string VersionText(int version) { return std::to_string(version / 100) + "." + std::to_string(version % 100); }

// The inverse of VersionText: "1.1" gives 101 and "9.0" gives 900. The minor part has to stay
// below 100 to keep the numbers distinct. Text without two numbers around a dot gives -1.
int VersionNumber(const std::string& text) {
    int major = 0, minor = 0;
    return std::sscanf(text.c_str(), "%d.%d", &major, &minor) == 2 ? major * 100 + minor : -1;
}

// The console as it was before a step: its version and its data.
struct ConsoleState {
    // In the form major * 100 + minor.
    int version;
    // The text of UserDataRows; empty when the database could not be opened.
    std::string rows;
};

ConsoleState StateOf(Session& s) { return {FileVersionOf(kConsoleFile), UserDataRows(s)}; }

::testing::AssertionResult SameConsole(Session& s, const ConsoleState& before, int version, const std::string& when) {
    // The version expected is passed separately from the earlier state, because an update changes
    // the version but must leave the data alone.
    const int now = FileVersionOf(kConsoleFile);
    if (now != version)
        return ::testing::AssertionFailure()
               << when << ": RQ773.exe is version " << VersionText(now) << ", not " << VersionText(version);
    const std::string rows = UserDataRows(s);
    // UserDataRows returns empty text when the database does not open, so empty is a failure of
    // its own; otherwise two failed reads would pass as equal data.
    if (rows.empty() || rows != before.rows)
        return ::testing::AssertionFailure() << when << ": the users and history changed; before:\n"
                                             << before.rows << "after:\n"
                                             << rows;
    return ::testing::AssertionSuccess();
}

}  // namespace

// Turns the user database into one text that can be compared. Tables go by name and rows by rowid,
// so unchanged data gives the same text on each read. A row of table t holding 1 and NULL becomes
// "t: 1 NULL".
std::string UserDataRows(Session& s) {
    sqlite3* db = nullptr;
    std::string rows;
    const std::string path = s.device().Host("Nand Flash/data/user_data.db");
    // Opened for reading, so a missing database is an error here and is not created by the check.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand out a connection even when opening fails, and it still has to be closed.
        sqlite3_close(db);
        return rows;
    }
    // The console may hold a lock on the same database; reads retry for up to two seconds before
    // they give up.
    sqlite3_busy_timeout(db, 2000);
    std::vector<std::string> tables;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st, nullptr) ==
        SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) tables.push_back((const char*)sqlite3_column_text(st, 0));
    // A failed prepare leaves the statement null, which finalize accepts, so this needs no check.
    // The names are collected first so that the same variable can serve the row queries.
    sqlite3_finalize(st);
    for (const std::string& table : tables) {
        // Table names come from the database's own schema, quoted as identifiers.
        char* query = sqlite3_mprintf("SELECT * FROM \"%w\" ORDER BY rowid", table.c_str());
        if (sqlite3_prepare_v2(db, query, -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                rows += table + ":";
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    // A null pointer stands for an SQL NULL and must not reach the string
                    // constructor.
                    const unsigned char* text = sqlite3_column_text(st, c);
                    rows += " " + (text ? std::string((const char*)text) : std::string("NULL"));
                }
                rows += "\n";
            }
        } else {
            // The line left here makes a table that turns unreadable between two reads show up as
            // a difference.
            rows += table + ": unreadable\n";
        }
        // Statements are finalized before the connection closes, as an open one would keep
        // sqlite3_close from succeeding.
        sqlite3_finalize(st);
        // The text of sqlite3_mprintf comes from SQLite's allocator and goes back to it.
        sqlite3_free(query);
    }
    sqlite3_close(db);
    return rows;
}

// Computes the device's local time from the host's clock and the two numbers in the device's clock
// file, both in milliseconds. Without the file both stay 0 and the result is the host's UTC time.
DeviceTime DeviceLocalTime(Session& s) {
    long long correctionMs = 0, biasMs = 0;
    std::ifstream(s.device().Host(".system/clock")) >> correctionMs >> biasMs;
    const long long utcMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const long long dayMs = 86400000;
    // The bias is subtracted: a zone five hours behind UTC has a bias of 18000000.
    const long long localMs = utcMs + correctionMs - biasMs;
    // The remainder in C++ takes the sign of the dividend, so a day is added and reduced again: -1
    // ms becomes 86399999, the last millisecond of the day before.
    const long long local = (localMs % dayMs + dayMs) % dayMs;
    DeviceTime t;
    // The civil date of the day since 1970-01-01 (a Thursday), in eras of 400 years.
    const long long days = (localMs - local) / dayMs;
    // Sunday is 0. Day 0 gives 4, Thursday; day -5 gives -1, which the added 7 turns into 6,
    // Saturday.
    t.weekday = (int)(((days + 4) % 7 + 7) % 7);
    // Counts from 1 March of year 0 instead. With years starting in March the leap day comes last
    // and does not shift the months before it.
    const long long shifted = days + 719468;
    // An era has 146097 days. The subtraction for negative values makes the division round down
    // instead of towards zero.
    const long long era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const long long dayOfEra = shifted - era * 146097;
    // Takes out the leap days before dividing by 365. For 1970-01-01, shifted is 719468, era 4 and
    // dayOfEra 135080, so this is (135080 - 92 + 3 - 0) / 365 = 369.
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months from March on follow a pattern of 153 days in five months. In the same example
    // dayOfYear is 306, which gives month 10 counted from March, then day 306 - 306 + 1 = 1 and
    // month 10 - 9 = 1.
    const long long monthFromMarch = (5 * dayOfYear + 2) / 153;
    t.day = (int)(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    t.month = (int)(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    // January and February belong to the year that began the March before, hence the added one:
    // 369 + 1600 + 1 = 1970.
    t.year = (int)(yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = (int)(local / 3600000);
    t.minute = (int)(local / 60000 % 60);
    t.second = (int)(local / 1000 % 60);
    return t;
}

::testing::AssertionResult MakeUpdatePackage(Session& s, const std::string& name, const std::string& version,
                                             const std::string& items, const std::string& breakage,
                                             std::string* folder) {
    // Beside the device root, in the device's scratch folder: the package
    // holds a copy of the whole flash folder.
    *folder = fs::path(s.device().Root()).parent_path().string() + "/" + name;
    // The paths are in single quotes for the shell, while version, items and breakage go in bare,
    // so they must be plain words without spaces.
    std::string command = "'" + s.device().BinFolder() + "/UpdatePackager' --out '" + *folder + "' --device-root '" +
                          s.device().Root() + "' --version " + version + " --items " + items;
    if (!breakage.empty()) command += " --break " + breakage;
    // The log lies beside the package folder, not in it, so it does not become part of the drive's
    // contents.
    const std::string log = *folder + ".log";
    if (std::system((command + " > '" + log + "' 2>&1").c_str()) != 0) {
        std::ifstream in(log);
        return ::testing::AssertionFailure()
               << command << " failed: " << std::string(std::istreambuf_iterator<char>(in), {});
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult WaitForUpdateManager(Session& s, std::chrono::milliseconds limit) {
    Device& device = s.device();
    // Its look at the console comes VELMORA_RENOVA_WAIT_MS after each start
    // (at most its 30 s); only then does it watch for drives.
    long waitMs = 30000;
    // The 23 skips the name and its equals sign. The variable can shorten the wait but not
    // lengthen it beyond 30 seconds.
    for (const std::string& entry : s.Options().environment)
        if (entry.rfind("VELMORA_RENOVA_WAIT_MS=", 0) == 0) waitMs = std::min(waitMs, std::atol(entry.c_str() + 23));
    // One second of margin: with a setting of 3000 the earliest moment is four seconds after the
    // last start.
    const auto looked = device.LastStart() + std::chrono::milliseconds(waitMs + 1000);
    // Both conditions are needed, as a counter file from an earlier start may already be there
    // before the update manager has had its look. Either of the two places for the file will do.
    const auto ready = s.WaitFor(
        "the update manager's recovery counter",
        [&] {
            return std::chrono::steady_clock::now() >= looked &&
                   (device.Exists("NAND/UpdateLog.TXT") || device.Exists("Storage Card/UpdateLog.TXT"));
        },
        limit);
    // The counter is written just before the update manager asks for the
    // drives' notifications.
    if (ready) std::this_thread::sleep_for(500ms);
    return ready;
}

::testing::AssertionResult UpdateFromUsbDrive(Session& s, const std::string& version) {
    const int newVersion = VersionNumber(version);
    const ConsoleState before = StateOf(s);
    // Taken before the drive goes in, so that a restart at any later point of the step is counted.
    const int reboots = s.Reboots();
    std::string package;
    if (auto made = MakeUpdatePackage(s, "usb-update", version, "ui", "", &package); !made) return made;
    if (auto ready = WaitForUpdateManager(s); !ready) return ready;

    if (auto inserted = SimOk(s, "usb insert '" + package + "'"); !inserted) return inserted;
    // A five-second pause for the drive to settle, then the console is
    // ended and the package installed under the status window.
    if (auto shown = s.WaitFor(
            "the status window", [&] { return ShowsText(ScreenOf(s, kUpdateManagerProgram)); }, 30s);
        !shown)
        return shown;
    // Kept as a picture of the installation under way; the look check follows on the finished
    // window.
    s.Snapshot("update-status", kUpdateManagerProgram);
    if (auto asked = s.WaitForLook("update-remove-drive", "update-remove-drive", 120s, kUpdateManagerProgram); !asked)
        return asked;
    // The remove text must appear while the console is down and before a restart: the restart has
    // to come from taking the drive out.
    if (s.device().ConsoleUp()) return ::testing::AssertionFailure() << "the console ran on during the installation";
    if (s.Reboots() != reboots) return ::testing::AssertionFailure() << "the device restarted before the drive left";

    if (auto removed = SimOk(s, "usb remove"); !removed) return removed;
    // Exactly one more restart is accepted; a device that restarts twice between polls does not
    // pass.
    if (auto restarted = s.WaitFor(
            "the restart", [&] { return s.Reboots() == reboots + 1; }, 30s);
        !restarted)
        return restarted;
    if (auto up = s.WaitFor(
            "the console's window", [&] { return s.device().ConsoleUp(); }, 30s);
        !up)
        return up;
    s.Snapshot("updated");
    // The new update manager arrives as qorsa.exe and the launcher puts it in place as renova.exe
    // during the start. So the first file must be gone and the second must carry the new version.
    if (s.device().Exists("Nand Flash/qorsa.exe"))
        return ::testing::AssertionFailure() << "the launcher did not hand the new update manager over";
    if (FileVersionOf(L"\\Nand Flash\\renova.exe") != newVersion)
        return ::testing::AssertionFailure() << "renova.exe is not version " << version;
    return SameConsole(s, before, newVersion, "after the update");
}

::testing::AssertionResult RefuseBrokenPackage(Session& s) {
    const ConsoleState before = StateOf(s);
    const int reboots = s.Reboots();
    std::string package;
    // A version above any installed one, so that the package is chosen.
    if (auto made = MakeUpdatePackage(s, "usb-broken", "9.0", "ui", "cut-package", &package); !made) return made;
    if (auto ready = WaitForUpdateManager(s); !ready) return ready;

    if (auto inserted = SimOk(s, "usb insert '" + package + "'"); !inserted) return inserted;
    // The refusal has to show in the update manager's own window within two minutes.
    if (auto refused = s.WaitForLook("update-refused", "update-refused", 120s, kUpdateManagerProgram); !refused)
        return refused;
    // Neither the waiting update manager nor a staging folder may remain, or a later start could
    // find pieces of the refused package.
    if (s.device().Exists("Nand Flash/qorsa.exe") || s.device().Exists("Nand Flash.staging"))
        return ::testing::AssertionFailure() << "the refused package left files in the flash folder";
    if (auto same = SameConsole(s, before, before.version, "after the refusal"); !same) return same;

    // No pass ran: taking the drive out restarts nothing.
    if (auto removed = SimOk(s, "usb remove"); !removed) return removed;
    // Gives an unwanted restart two seconds to happen before the count is compared.
    std::this_thread::sleep_for(2s);
    s.Snapshot("drive-removed", kUpdateManagerProgram);
    if (s.Reboots() != reboots) return ::testing::AssertionFailure() << "the device restarted after a refused package";

    // Switched off and on.
    if (auto booted = s.Boot(); !booted) return booted;
    if (auto up = s.WaitFor(
            "the console's window", [&] { return s.device().ConsoleUp(); }, 30s);
        !up)
        return up;
    s.Snapshot("switched-on-again");
    // The same comparison as before the power cycle, since leftovers of a refused package might
    // take effect at the next start.
    return SameConsole(s, before, before.version, "switched on again");
}

::testing::AssertionResult SetClockOnRegionPage(Session& s, int hour, int minute) {
    // The hour has to be 0 to 23 and the minute 0 to 59, as their digits index the pad's keys.
    const RegionPagePoints& at = PointsFor(s);
    if (auto tapped = TapAt(s, {at.globe}); !tapped) return tapped;
    s.Snapshot("region-page");
    // The 24 Hour button comes before the clock line so that the typed digits are taken as a
    // 24-hour time.
    if (auto tapped = TapAt(s, {at.regionTab, at.twentyFour}); !tapped) return tapped;
    s.Snapshot("region-tab-24-hour");
    if (auto tapped = TapAt(s, {at.clockLine}); !tapped) return tapped;
    s.Snapshot("clock-pad");
    // The pad takes four digits, leading zeros included: 7:05 is typed as 0, 7, 0, 5.
    const int digits[4] = {hour / 10, hour % 10, minute / 10, minute % 10};
    for (int d : digits)
        if (auto tapped = TapAt(s, {at.padDigits[d]}); !tapped) return tapped;
    s.Snapshot("clock-typed");
    if (auto tapped = TapAt(s, {at.padDone}); !tapped) return tapped;
    // Checks the device's clock itself rather than the screen; the seconds are left out of the
    // comparison.
    const auto set = s.WaitFor(
        "the clock at " + std::to_string(hour) + ":" + std::to_string(minute),
        [&] {
            const DeviceTime t = DeviceLocalTime(s);
            return t.hour == hour && t.minute == minute;
        },
        5s);
    // Taken before the result is looked at, so that a clock that was not set leaves a picture too.
    s.Snapshot("clock-set");
    if (!set) return set;
    if (auto tapped = TapAt(s, {at.back}); !tapped) return tapped;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult NightlyRestart(Session& s) {
    const ConsoleState before = StateOf(s);
    const int reboots = s.Reboots();
    const DeviceTime start = DeviceLocalTime(s);
    // Starting within the last minute before 03:00 keeps the wait short and makes sure that the
    // restart window is still ahead.
    if (start.hour != 2 || start.minute != 59)
        return ::testing::AssertionFailure()
               << "the clock is not just before 03:00: " << start.hour << ":" << start.minute;
    // The restart comes in the first 15 seconds after 03:00, at one of the
    // console's five-second ticks.
    const auto waitFor3 = std::chrono::seconds(60 - start.second);
    // Waits out the rest of the minute plus 30 seconds: started at 02:59:40, the limit is 20 + 30
    // = 50 seconds.
    if (auto restarted = s.WaitFor(
            "the nightly restart", [&] { return s.Reboots() == reboots + 1; }, waitFor3 + 30s);
        !restarted)
        return restarted;
    const DeviceTime restartedAt = DeviceLocalTime(s);
    // A restart before 03:00 also raises the count, so the hour is checked apart from it.
    if (restartedAt.hour != 3)
        return ::testing::AssertionFailure() << "the device restarted at " << restartedAt.hour << ":"
                                             << restartedAt.minute << ":" << restartedAt.second;
    if (auto up = s.WaitFor(
            "the console's window", [&] { return s.device().ConsoleUp(); }, 30s);
        !up)
        return up;
    // Beyond the window and the ticks after it: no second restart.
    const auto end = std::chrono::steady_clock::now() + 60s;
    // Runs until 03:00:30 on the device's clock; the 60-second limit on the host's steady clock
    // ends the loop if the device's clock does not get there.
    while (DeviceLocalTime(s).Seconds() < 3 * 3600 + 30 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(200ms);
    if (s.Reboots() != reboots + 1)
        return ::testing::AssertionFailure() << s.Reboots() - reboots << " restarts after 03:00, not one";
    return SameConsole(s, before, before.version, "after the nightly restart");
}

}  // namespace e2e
