// A workout on the whole device, as a person plays it with scripts/run and
// velmora-sim on a treadmill console that has been set up:
//   velmora-sim key tap start     (home page: quick start; 3, 2, 1, the belt runs)
//   velmora-sim status            (belt_rpm above 0)
//   velmora-sim key tap speed-up  (twelve quick presses: 1.0 mph more, no more)
//   velmora-sim touch tap 1195 64 (pause: the belt stops)
//   velmora-sim key tap start     (resume: the belt runs again)
//   velmora-sim key tap stop      (the result; the workout is in the history)
// and again with `velmora-sim safety out` in the middle of the workout; and a
// course drive whose package is a pipe (mkfifo /tmp/drive/Qv/INFO) inserted
// while the belt runs (`velmora-sim usb insert /tmp/drive`): once the console
// has looked at the pipe, the stop key still stops the belt at once; and a
// console asked to end (WM_CLOSE) while the belt runs, whose history's Go is
// tapped meanwhile.
#include "Session.h"
#include "Steps.h"
#include "UpdateSessionSteps.h"
#include "gui/Windows.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

using namespace std::chrono_literals;

namespace {

using e2e::QuickStart;
using e2e::SettledMph;
using e2e::WorkoutsWithIntervals;

// On the large screen: the workout page's pause button, the home page's
// course button.
constexpr e2e::Point kPauseButton = {1195, 64}, kCoursesButton = {1167, 480};

// The console takes keys once its home page shows.
::testing::AssertionResult HomePageShown(e2e::Session& s) {
    return s.WaitFor("the home page", [&] { return s.Snapshot("home").width == s.Width(); });
}

// The device booted on a board whose watchdog is off, so that the console
// alone must stop the belt, and the console's home page shown.
::testing::AssertionResult BootWithoutWatchdog(e2e::Session& s) {
    if (auto booted = s.Boot(); !booted) return booted;
    if (const std::string reply = s.Sim("watchdog off"); reply != "ok")
        return ::testing::AssertionFailure() << "watchdog off: " << reply;
    return HomePageShown(s);
}

// The console's process, by the records the layer keeps; -1 without one.
pid_t ConsoleProcess(e2e::Session& s) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(s.device().Host(".system/pids"), ec)) {
        const pid_t pid = (pid_t)std::stoi(entry.path().filename().string());
        if (e2e::ProcessFile(pid, "cmdline").find("RQ773") != std::string::npos) return pid;
    }
    return -1;
}

// The console's program dies at once (SIGKILL), as a crash ends it: the
// machine's boards, the simulator, go on.
::testing::AssertionResult KillConsole(e2e::Session& s) {
    const pid_t console = ConsoleProcess(s);
    if (console < 0) return ::testing::AssertionFailure() << "no console process";
    kill(console, SIGKILL);
    return s.WaitFor("the console gone", [&] { return !s.device().ConsoleUp(); });
}

// The console's sound log (VELMORA_SOUND_LOG) as a pipe: each sound the
// console starts appends a line to it from the thread that starts the sound,
// and opening a pipe for writing waits until it has a reader. While this
// end is held the console writes at once (the pipe keeps far more lines than
// a session makes); once it is let go, a key's beep holds the console's GUI
// thread in that open until the pipe is held again: a GUI thread stuck as
// one blocked on a drive would be, and the console's other threads run on.
class SoundLogPipe {
public:
    explicit SoundLogPipe(const std::string& path) : _path(path) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        std::filesystem::remove(path, ec);
        if (mkfifo(path.c_str(), 0600) == 0) Hold();
    }
    ~SoundLogPipe() { LetGo(); }
    SoundLogPipe(const SoundLogPipe&) = delete;
    SoundLogPipe& operator=(const SoundLogPipe&) = delete;

    bool Held() const { return _fd >= 0; }
    void Hold() {
        if (_fd < 0) _fd = open(_path.c_str(), O_RDWR | O_CLOEXEC);  // never waits, unlike a reader alone
    }
    void LetGo() {
        if (_fd >= 0) close(_fd);
        _fd = -1;
    }

private:
    std::string _path;
    int _fd = -1;
};

// The console's main window, as the device's other programs find it.
constexpr wchar_t kConsoleWindow[] = L"KVT_GUI_CONSOLE";

// On the large screen: the result's left part, its Back button and where a
// notice box would show (the figures stand at the right).
constexpr e2e::Region kResultLeft = {20, 60, 1054, 600};
// On the large screen: Go on the history's chart.
constexpr e2e::Region kGoRegion = {1182, 57, 1342, 197};

// The files of a host folder that some program opened and closed again
// since the watch began (inotify): a file read, or refused once opened.
class FilesClosed {
public:
    explicit FilesClosed(const std::string& folder) : _fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (_fd >= 0 && inotify_add_watch(_fd, folder.c_str(), IN_CLOSE_NOWRITE | IN_CLOSE_WRITE) < 0) {
            close(_fd);
            _fd = -1;
        }
    }
    ~FilesClosed() {
        if (_fd >= 0) close(_fd);
    }
    FilesClosed(const FilesClosed&) = delete;
    FilesClosed& operator=(const FilesClosed&) = delete;

    bool Watching() const { return _fd >= 0; }
    bool Closed(const std::string& name) {
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while (_fd >= 0 && (n = read(_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len) _closed.insert(event->name);
                at += (ssize_t)(sizeof(inotify_event) + event->len);
            }
        }
        return _closed.count(name) > 0;
    }

private:
    int _fd;
    std::set<std::string> _closed;
};

// A host folder of the test's own in the temporary folder, removed with all
// it holds when the test ends; its path is empty when it could not be made.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix) {
        std::string path = std::filesystem::temp_directory_path().string() + "/" + prefix + "-XXXXXX";
        if (mkdtemp(path.data())) _path = path;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!_path.empty()) std::filesystem::remove_all(_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

TEST(ConsoleSession, AQuickStartRunsTheBeltAndTheStopKeyOrTheSafetyKeySavesTheWorkout) {
    const e2e::SessionOptions options = e2e::SetUpConsole();
    e2e::Session s("quick-start-treadmill", options);
    ASSERT_TRUE(s.Boot());
    ASSERT_EQ(WorkoutsWithIntervals(s), 0);
    ASSERT_TRUE(s.WaitFor("the home page", [&] { return s.Snapshot("home").width == s.Width(); }));

    ASSERT_TRUE(QuickStart(s));
    s.Snapshot("running");
    // Twelve quick presses of speed up raise the speed by 1.0 mph and no
    // more; two seconds later the presses go on (three: 0.3 mph). The belt's
    // speed follows the motor's own line, which a console that skipped its
    // first boot does not share (its calibration is the factory one): the
    // two steps are compared with each other.
    const double startMph = SettledMph(s);
    ASSERT_GT(startMph, 0);
    const auto pressed = std::chrono::steady_clock::now();
    for (int i = 0; i < 12; ++i) ASSERT_EQ(s.Sim("key tap speed-up").rfind("ok", 0), 0u);
    const bool quick = std::chrono::steady_clock::now() - pressed < 900ms;
    const double burstMph = SettledMph(s);
    std::this_thread::sleep_for(2s);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(s.Sim("key tap speed-up").rfind("ok", 0), 0u);
    const double laterMph = SettledMph(s);
    ASSERT_GT(laterMph, burstMph + 0.05) << "the presses after the pause went on";
    if (quick) {
        EXPECT_NEAR((burstMph - startMph) / (laterMph - burstMph), 1.0 / 0.3, 0.25);
    }
    s.Snapshot("faster");
    // The page's pause button stops the belt; the start key resumes once it stands.
    ASSERT_TRUE(s.Tap(kPauseButton.x, kPauseButton.y));
    EXPECT_TRUE(s.WaitFor(
        "the belt stands", [&] { return s.Status("belt_rpm") == 0; }, 30s));
    s.Snapshot("paused");
    EXPECT_EQ(s.Sim("key tap start").rfind("ok", 0), 0u);
    EXPECT_TRUE(s.WaitFor(
        "the belt runs again", [&] { return s.Status("belt_rpm") > 0; }, 30s));
    EXPECT_EQ(s.Sim("key tap stop").rfind("ok", 0), 0u);
    EXPECT_TRUE(s.WaitFor("the workout saved", [&] { return WorkoutsWithIntervals(s) == 1; }, 30s));
    EXPECT_TRUE(s.WaitFor(
        "the belt stands", [&] { return s.Status("belt_rpm") == 0; }, 30s));
    s.Snapshot("result");

    // Back home (the console's idle return or the Back key), then a second
    // workout ended by the safety key.
    EXPECT_EQ(s.Sim("key tap back").rfind("ok", 0), 0u);
    ASSERT_TRUE(s.WaitForLook("home-again", "home"));
    ASSERT_TRUE(QuickStart(s));
    std::this_thread::sleep_for(6s);
    EXPECT_TRUE(e2e::SafetyKeyEndsWorkout(s));
    EXPECT_EQ(WorkoutsWithIntervals(s), 2);
    EXPECT_TRUE(s.device().ConsoleUp());
    EXPECT_EQ(s.Reboots(), 0);
}

// The console's program dies in the middle of a workout. The motor board
// gives a console up that has gone quiet (velmora-simd's watchdog) and stops
// the belt; a board without one runs on, and the console that starts next
// stops the belt, as its stop key does on any page.
TEST(ConsoleSession, AConsoleThatDiesDuringAWorkoutLeavesNoBeltRunning) {
    const e2e::SessionOptions options = e2e::SetUpConsole();
    e2e::Session s("console-dies-treadmill", options);
    ASSERT_TRUE(s.Boot());
    ASSERT_GT(s.Status("watchdog_ms"), 0);
    ASSERT_TRUE(HomePageShown(s));
    ASSERT_TRUE(QuickStart(s));
    ASSERT_GT(SettledMph(s), 0);
    ASSERT_TRUE(KillConsole(s));
    EXPECT_TRUE(s.WaitFor(
        "the board gives the console up", [&] { return s.Status("console_lost") == 1; }, 10s));
    EXPECT_TRUE(s.WaitFor(
        "the belt stands", [&] { return s.Status("belt_rpm") == 0; }, 15s));

    ASSERT_EQ(s.Sim("watchdog off"), "ok");
    ASSERT_TRUE(s.Boot());
    ASSERT_TRUE(HomePageShown(s));
    ASSERT_TRUE(QuickStart(s));
    ASSERT_GT(SettledMph(s), 0);
    ASSERT_TRUE(KillConsole(s));
    std::this_thread::sleep_for(4s);
    ASSERT_GT(s.Status("belt_rpm"), 0) << "a board without a watchdog runs on";
    ASSERT_TRUE(s.Boot());
    EXPECT_TRUE(s.WaitFor(
        "the belt stands", [&] { return s.Status("belt_rpm") == 0; }, 30s));
    ASSERT_TRUE(HomePageShown(s));
    // A belt that runs while the home page shows: the stop key stops it.
    ASSERT_EQ(s.Sim("board belt 2000"), "ok");
    ASSERT_TRUE(s.WaitFor(
        "the belt runs", [&] { return s.Status("belt_rpm") > 1000; }, 15s));
    EXPECT_EQ(s.Sim("key tap stop").rfind("ok", 0), 0u);
    EXPECT_TRUE(s.WaitFor(
        "the belt stands", [&] { return s.Status("belt_rpm") == 0; }, 15s));
    EXPECT_TRUE(QuickStart(s));
    EXPECT_EQ(s.Reboots(), 0);
}

// A course drive whose package "Qv\INFO" is a pipe, inserted while the belt
// runs: the console reads the drive's courses when it hears of it (5 s
// later) and refuses the pipe once it sees what was opened, so the stop key
// still stops the belt at once. A console that waited in the open for a
// writer would never close the pipe.
// The board's watchdog is off: the stop key alone must do it.
TEST(ConsoleSession, ACourseDriveWithAPipeForItsPackageLeavesTheStopKeyWorking) {
    const e2e::SessionOptions options = e2e::SetUpConsole();
    e2e::Session s("pipe-drive-treadmill", options);
    // A host folder of its own, not among the artifacts: nothing that copies
    // them may open the pipe.
    const TempFolder temp("velmora-pipe-drive");
    ASSERT_FALSE(temp.Path().empty());
    const std::string& drive = temp.Path();
    std::filesystem::create_directories(drive + "/Qv");
    ASSERT_EQ(mkfifo((drive + "/Qv/INFO").c_str(), 0644), 0);
    std::ofstream(drive + "/Qv/c1.ply") << "<playlist><name>Pipe Lake</name><videos><video>a\\a.evt</video></videos>"
                                           "</playlist>";

    ASSERT_TRUE(BootWithoutWatchdog(s));
    ASSERT_TRUE(QuickStart(s));
    ASSERT_GT(SettledMph(s), 0);
    FilesClosed package(drive + "/Qv");
    ASSERT_TRUE(package.Watching());
    ASSERT_EQ(s.Sim("usb insert " + drive).rfind("ok", 0), 0u);
    // The drive monitor tells the console 5 s after the drive came.
    ASSERT_TRUE(s.WaitFor(
        "the console has looked at the drive's package", [&] { return package.Closed("INFO"); }, 30s));
    ASSERT_GT(s.Status("belt_rpm"), 0);
    EXPECT_EQ(s.Sim("key tap stop").rfind("ok", 0), 0u);
    EXPECT_TRUE(s.WaitFor(
        "the belt stands", [&] { return s.Status("belt_rpm") == 0; }, 4s));
    EXPECT_TRUE(s.WaitFor(
        "the workout saved", [&] { return WorkoutsWithIntervals(s) == 1; }, 10s));
    s.Snapshot("result");
    EXPECT_EQ(s.Sim("usb remove").rfind("ok", 0), 0u);
    EXPECT_TRUE(s.device().ConsoleUp());
}

// A console whose file layer holds every call on the drive (\\hdd), a look
// at its mount point included, for as long as the drive is in.
e2e::SessionOptions StalledDriveConsole() {
    e2e::SessionOptions options = e2e::SetUpConsole();
    options.environment.push_back("VELMORA_STALLED_DRIVE=\\hdd");
    return options;
}

// A drive folder holding one course's package and play list, and the
// course's still when one is named.
::testing::AssertionResult WriteOneCourse(const std::string& drive, const std::string& still = "") {
    if (drive.empty()) return ::testing::AssertionFailure() << "no folder for the drive";
    std::filesystem::create_directories(drive + "/Qv");
    std::ofstream(drive + "/Qv/INFO") << "<info><name>Stalled</name></info>";
    std::ofstream(drive + "/Qv/c1.ply") << "<playlist><name>Stalled Lake</name>"
                                        << (still.empty() ? "" : "<still>" + still + "</still>")
                                        << "<videos><video>a\\a.evt</video></videos></playlist>";
    if (!still.empty()) std::ofstream(drive + "/Qv/" + still) << "a still the console never gets to read";
    return ::testing::AssertionSuccess();
}

// Whether a call of the console waits on the stalled drive.
bool WaitsOnTheDrive(e2e::Session& s) {
    return s.device().Log().find(": waits on the stalled drive") != std::string::npos;
}

// While a call waits on the drive: a quick start runs and the stop key
// brings the belt to rest within 3 s; then the drive is pulled, which lets
// the waiting call go, and the console stays up, never restarted.
void QuickStartStopAndPullTheDrive(e2e::Session& s) {
    ASSERT_TRUE(QuickStart(s));
    ASSERT_GT(SettledMph(s), 0);
    EXPECT_EQ(s.Sim("key tap stop").rfind("ok", 0), 0u);
    EXPECT_TRUE(s.WaitFor(
        "the belt stands", [&] { return s.Status("belt_rpm") == 0; }, 3s));
    EXPECT_EQ(s.Sim("usb remove").rfind("ok", 0), 0u);
    EXPECT_TRUE(s.device().ConsoleUp());
    EXPECT_EQ(s.Reboots(), 0);
}

// A course drive that answers nothing, not even at its mount point (a
// failing stick), put in while the belt runs: the console hears of it 5 s
// later and has the drive looked at and its courses read; whatever waits on
// the drive, the stop key stops the belt at once and the console goes on to
// the result, which the back key leaves. The board's watchdog is off: the
// stop key alone must do it. The drive is pulled at the end, which lets the
// waiting call go.
TEST(ConsoleSession, ADriveWhoseReadsHangLeavesTheStopKeyWorking) {
    e2e::Session s("stalled-drive-treadmill", StalledDriveConsole());
    const TempFolder temp("velmora-stalled-drive");
    const std::string& drive = temp.Path();
    ASSERT_TRUE(WriteOneCourse(drive));

    ASSERT_TRUE(BootWithoutWatchdog(s));
    ASSERT_TRUE(QuickStart(s));
    ASSERT_GT(SettledMph(s), 0);
    const int saved = WorkoutsWithIntervals(s);
    ASSERT_EQ(s.Sim("usb insert " + drive).rfind("ok", 0), 0u);
    // The drive monitor tells the console 5 s after the drive came.
    ASSERT_TRUE(s.WaitFor(
        "the console's look at the drive waits", [&] { return WaitsOnTheDrive(s); }, 30s));
    ASSERT_GT(s.Status("belt_rpm"), 0);
    EXPECT_EQ(s.Sim("key tap stop").rfind("ok", 0), 0u);
    EXPECT_TRUE(s.WaitFor(
        "the belt stands", [&] { return s.Status("belt_rpm") == 0; }, 3s));
    EXPECT_TRUE(s.WaitFor(
        "the workout saved", [&] { return WorkoutsWithIntervals(s) == saved + 1; }, 10s));
    EXPECT_TRUE(e2e::ActAndWaitForAnotherPage(s, "the result left by the back key",
                                              [&] { return s.Sim("key tap back").rfind("ok", 0) == 0; }));
    EXPECT_EQ(s.Sim("usb remove").rfind("ok", 0), 0u);
    EXPECT_TRUE(s.device().ConsoleUp());
    EXPECT_EQ(s.Reboots(), 0);
}

// A course drive that answers nothing, mount point included, already in
// when the console starts: the drive is looked at and its courses read off
// the screen's thread, so the home page shows and a quick start runs and
// stops while the look waits. The board's watchdog is off. The drive is
// pulled at the end, which lets the waiting call go.
TEST(ConsoleSession, ADriveWhoseReadsHangAtStartUpHoldsNoPage) {
    e2e::Session s("stalled-drive-at-start", StalledDriveConsole());
    const TempFolder temp("velmora-stalled-boot-drive");
    const std::string& drive = temp.Path();
    ASSERT_TRUE(WriteOneCourse(drive));
    // In before the console starts, as the simulator's "usb insert" puts it.
    ASSERT_EQ(symlink(drive.c_str(), s.device().Host("hdd").c_str()), 0);

    ASSERT_TRUE(BootWithoutWatchdog(s));
    ASSERT_TRUE(s.WaitFor(
        "the console's look at the drive waits", [&] { return WaitsOnTheDrive(s); }, 30s));
    QuickStartStopAndPullTheDrive(s);
}

// A course drive whose still's read hangs (the file layer holds every call
// on that one file; the drive's courses are read), in when the console
// starts: the course page opened on it lists the course with its frame
// empty and answers, the back key leaves it, and a quick start runs and
// stops while the read waits. The board's watchdog is off. The drive is
// pulled at the end, which lets the waiting read go.
TEST(ConsoleSession, ACoursePageWhoseDriveStillHangsAnswers) {
    e2e::SessionOptions options = e2e::SetUpConsole();
    options.environment.push_back("VELMORA_STALLED_DRIVE=\\hdd\\Qv\\c1.png");
    e2e::Session s("stalled-still-treadmill", options);
    const TempFolder temp("velmora-stalled-still");
    const std::string& drive = temp.Path();
    ASSERT_TRUE(WriteOneCourse(drive, "c1.png"));
    // The device's own course gone: the drive's is the only one the page shows.
    std::filesystem::remove_all(s.device().Host("NAND/Qv"));
    ASSERT_EQ(symlink(drive.c_str(), s.device().Host("hdd").c_str()), 0);

    ASSERT_TRUE(BootWithoutWatchdog(s));
    ASSERT_TRUE(
        e2e::ActAndWaitForAnotherPage(s, "the course page", [&] { return s.Tap(kCoursesButton.x, kCoursesButton.y); }));
    ASSERT_TRUE(s.WaitFor(
        "the read of the course's still waits", [&] { return WaitsOnTheDrive(s); }, 30s));
    EXPECT_TRUE(e2e::ActAndWaitForAnotherPage(s, "the course page left by the back key",
                                              [&] { return s.Sim("key tap back").rfind("ok", 0) == 0; }));
    QuickStartStopAndPullTheDrive(s);
}

// A course played from a drive whose videos turn into pipes while it runs
// (each name the player has not opened yet): the player opens each video
// once, as a regular file, so the next video is refused at once rather than
// waited on, and the stop key still stops the belt, saves the workout and
// takes the console to the result. The board's watchdog is off: the stop key
// alone must do it.
// Not among the acceptance tests: the player's look at a name and a second
// open of it are microseconds apart, and the pipes here are made between
// one video and the next, so a player that opens a name twice passes too.
// The media graph's and the course audio player's own tests show the one
// open (GstGraphTest.FilesAreOpenedOnceAndANameTurnedPipeIsNeverWaitedOn,
// TunaraLoop.ADriveSoundIsPlayedFromItsOneOpen).
TEST(ConsoleSession, ACourseVideoTurnedPipeMidCourseLeavesTheStopKeyWorking) {
    const e2e::SessionOptions options = e2e::SetUpConsole();
    e2e::Session s("course-video-pipe-treadmill", options);
    // A host folder of its own, not among the artifacts: nothing that copies
    // them may open the pipes. The device's course moves onto it.
    const TempFolder temp("velmora-course-drive");
    ASSERT_FALSE(temp.Path().empty());
    const std::string& drive = temp.Path();
    std::filesystem::rename(s.device().Host("NAND/Qv"), drive + "/Qv");

    ASSERT_TRUE(BootWithoutWatchdog(s));
    ASSERT_TRUE(e2e::StartCourse(s, drive));
    ASSERT_TRUE(s.WaitFor("the course plays",
                          [&] { return s.device().Log().find("TUNARA0: folder [\\HDD\\Qv]") != std::string::npos; }));
    ASSERT_TRUE(s.WaitFor(
        "the belt runs", [&] { return s.Status("belt_rpm") > 0; }, 30s));

    // Every video of the course becomes a pipe under its name.
    int pipes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(drive + "/Qv")) {
        const std::string path = entry.path().string();
        if (entry.path().extension() != ".mp4") continue;
        std::filesystem::rename(path, path + ".gone");
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
        ++pipes;
    }
    ASSERT_GT(pipes, 1);
    ASSERT_TRUE(s.WaitFor(
        "the next video refused", [&] { return s.device().Log().find(".mp4] cannot be played") != std::string::npos; },
        30s));

    const int saved = WorkoutsWithIntervals(s);
    ASSERT_GT(s.Status("belt_rpm"), 0);
    EXPECT_EQ(s.Sim("key tap stop").rfind("ok", 0), 0u);
    EXPECT_TRUE(s.WaitFor(
        "the belt stands", [&] { return s.Status("belt_rpm") == 0; }, 4s));
    EXPECT_TRUE(s.WaitFor(
        "the workout saved", [&] { return WorkoutsWithIntervals(s) == saved + 1; }, 10s));
    EXPECT_TRUE(e2e::ActAndWaitForAnotherPage(s, "the result left by the back key",
                                              [&] { return s.Sim("key tap back").rfind("ok", 0) == 0; }));
    EXPECT_EQ(s.Sim("usb remove").rfind("ok", 0), 0u);
    EXPECT_TRUE(s.device().ConsoleUp());
    EXPECT_EQ(s.Reboots(), 0);
}

// The console's GUI thread, which acts on the stop key, is stuck during a
// workout for twice the time the motor board's watchdog allows, while its
// program thread goes on stepping the exercise and commanding the belt. The
// board gives the console up and stops the belt within that time; once the
// GUI thread turns again, the console ends the workout as the safety key
// does: saved, its result shown (the key was never pulled: no safety-key
// notice over it), the belt at rest.
TEST(ConsoleSession, AStuckConsoleLeavesNoBeltRunningAndEndsItsWorkoutOnItsResult) {
    const std::string log = std::string(VELMORA_BUILD_DIR) + "/artifacts/e2e/console-stuck.sounds";
    SoundLogPipe sounds(log);
    ASSERT_TRUE(sounds.Held());
    e2e::SessionOptions options = e2e::SetUpConsole();
    options.environment.push_back("VELMORA_SOUND_LOG=" + log);
    e2e::Session s("console-stuck-treadmill", options);
    ASSERT_TRUE(s.Boot());
    const double watchdogMs = s.Status("watchdog_ms");
    ASSERT_GT(watchdogMs, 0);
    ASSERT_TRUE(HomePageShown(s));
    ASSERT_TRUE(QuickStart(s));
    ASSERT_GT(SettledMph(s), 0);
    const int saved = WorkoutsWithIntervals(s);

    // The stall: the beep of a key that changes nothing (the incline is at
    // its lowest) holds the GUI thread.
    sounds.LetGo();
    const auto stuck = std::chrono::steady_clock::now();
    const bool tapped = s.Sim("key tap incline-down").rfind("ok", 0) == 0;
    const auto stall = std::chrono::milliseconds((long long)(2 * watchdogMs));
    const ::testing::AssertionResult atRest =
        tapped ? s.WaitFor(
                     "the belt at rest", [&] { return s.Status("belt_rpm") == 0; }, stall)
               : ::testing::AssertionFailure() << "key tap incline-down";
    const double lost = s.Status("console_lost");
    std::this_thread::sleep_until(stuck + stall);
    sounds.Hold();
    ASSERT_TRUE(atRest);
    EXPECT_EQ(lost, 1);

    EXPECT_TRUE(s.WaitFor(
        "the workout saved", [&] { return WorkoutsWithIntervals(s) == saved + 1; }, 30s));
    EXPECT_TRUE(s.WaitForLook("result", "console-stuck-result", kResultLeft));
    EXPECT_TRUE(s.WaitFor("the board hears the console", [&] { return s.Status("console_lost") == 0; }));
    EXPECT_EQ(s.Status("belt_rpm"), 0);
    EXPECT_TRUE(s.device().ConsoleUp());
    EXPECT_EQ(s.Reboots(), 0);
}

// SIGTERM during a workout with the belt at speed, as the device's service
// manager sends it: the console ends as another program's request to end
// ends it, the workout saved and the belt at rest when its process is gone.
// The board's watchdog is off: the console alone must leave the belt at rest.
TEST(ConsoleSession, ASigtermDuringAWorkoutEndsTheConsoleWithTheBeltAtRest) {
    const e2e::SessionOptions options = e2e::SetUpConsole();
    e2e::Session s("sigterm-workout-treadmill", options);
    ASSERT_TRUE(BootWithoutWatchdog(s));
    ASSERT_TRUE(QuickStart(s));
    // Some seconds of the program's steps: the workout records an interval.
    const double started = s.Status("seq");
    ASSERT_TRUE(s.WaitFor(
        "six seconds of the workout", [&] { return s.Status("seq") >= started + 6; }, 30s));
    ASSERT_EQ(s.Sim("board belt 3000"), "ok");
    ASSERT_TRUE(s.WaitFor(
        "the belt at speed", [&] { return s.Status("belt_rpm") >= 2900; }, 30s));
    const pid_t console = ConsoleProcess(s);
    ASSERT_GT(console, 0);
    ASSERT_EQ(kill(console, SIGTERM), 0);
    double rpm = -1;
    EXPECT_TRUE(s.WaitFor(
        "the console's process ended",
        [&] {
            const bool ended = e2e::ProcessFile(console, "cmdline").empty();
            rpm = s.Status("belt_rpm");
            return ended;
        },
        30s));
    EXPECT_EQ(rpm, 0) << "the belt when the console's process ended";
    EXPECT_EQ(WorkoutsWithIntervals(s), 1);
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(s.Status("belt_rpm"), 0);
}

// On the large screen: the classic programs' Intervals, the workout page's
// cool-down button.
constexpr e2e::Point kIntervals = {123, 302}, kCoolDownButton = {182, 64};

// The belt's highest speed seen while `watch` holds; -1 when the simulator
// did not answer.
double HighestBeltRpm(e2e::Session& s, std::chrono::milliseconds watch) {
    double highest = -1;
    for (const auto end = std::chrono::steady_clock::now() + watch; std::chrono::steady_clock::now() < end;) {
        highest = std::max(highest, s.Status("belt_rpm"));
        std::this_thread::sleep_for(50ms);
    }
    return highest;
}

// The program thread hangs in the beep of the cool-down's start, as on a
// sound driver that hangs (VELMORA_STALLED_PROGRAM_BEEP), and the speed key
// is pressed while it hangs: the key's speed waits in the program's queue.
// The stop key brings the belt to rest within the stop's bound, and once the
// bound has passed the console gives the thread up and saves the workout.
// When the beep goes on, the thread left behind never moves the belt again:
// not while the result shows, and not when the console is asked to end
// (WM_CLOSE) and its process is gone. The board's watchdog is off: the
// console alone must keep the belt at rest.
TEST(ConsoleSession, AProgramThreadStalledPastTheStopNeverMovesTheBeltAgain) {
    const TempFolder temp("velmora-stalled-beep");
    ASSERT_FALSE(temp.Path().empty());
    const std::string stall = temp.Path() + "/stall";
    e2e::SessionOptions options = e2e::SetUpConsole();
    options.environment.push_back("VELMORA_STALLED_PROGRAM_BEEP=" + stall);
    e2e::Session s("stalled-program-beep-treadmill", options);
    ASSERT_TRUE(BootWithoutWatchdog(s));
    // Intervals, a classic program whose workout page has the cool-down button.
    ASSERT_TRUE(e2e::OpenClassicPrograms(s, ""));
    ASSERT_TRUE(
        e2e::ActAndWaitForAnotherPage(s, "Intervals chosen", [&] { return s.Tap(kIntervals.x, kIntervals.y); }));
    const e2e::Point go = e2e::At(s, e2e::kMenuGo);
    ASSERT_TRUE(s.Tap(go.x, go.y));
    ASSERT_TRUE(e2e::WaitForWorkoutRunning(s));
    ASSERT_GT(SettledMph(s), 0);
    const int saved = WorkoutsWithIntervals(s);

    s.Snapshot("running");
    std::ofstream(stall) << "stall\n";
    ASSERT_TRUE(s.Tap(kCoolDownButton.x, kCoolDownButton.y));
    ASSERT_TRUE(s.WaitFor(
        "the program thread held in its beep",
        [&] { return s.device().Log().find("the program's beep waits on the stalled sound") != std::string::npos; },
        30s));
    ASSERT_GT(s.Status("belt_rpm"), 0) << "the belt runs in the cool-down";
    for (int i = 0; i < 3; ++i) ASSERT_EQ(s.Sim("key tap speed-up").rfind("ok", 0), 0u);
    ASSERT_EQ(s.Sim("key tap stop").rfind("ok", 0), 0u);
    EXPECT_TRUE(s.WaitFor(
        "the belt stands", [&] { return s.Status("belt_rpm") == 0; }, 3s));
    // The stop waits for the thread no longer than its bound, then saves the
    // workout itself and shows the result while the thread still hangs.
    EXPECT_TRUE(s.WaitFor(
        "the program thread left behind",
        [&] { return s.device().Log().find("it is left behind") != std::string::npos; }, 30s));
    EXPECT_TRUE(s.WaitFor(
        "the workout saved", [&] { return WorkoutsWithIntervals(s) == saved + 1; }, 30s));
    EXPECT_TRUE(s.WaitForLook("result", "console-stuck-result", kResultLeft));

    std::filesystem::remove(stall);
    ASSERT_TRUE(s.WaitFor(
        "the program's beep let go",
        [&] { return s.device().Log().find("the program's beep goes on") != std::string::npos; }, 30s));
    EXPECT_EQ(HighestBeltRpm(s, 2s), 0) << "the belt after the thread left behind went on, on the result";
    EXPECT_TRUE(s.WaitForLook("result-after-the-beep", "console-stuck-result", kResultLeft));

    const pid_t console = ConsoleProcess(s);
    ASSERT_GT(console, 0);
    ASSERT_TRUE(PostMessageW(FindWindowW(nullptr, kConsoleWindow), WM_CLOSE, 0, 0));
    double highest = 0;
    EXPECT_TRUE(s.WaitFor(
        "the console's process ended",
        [&] {
            const bool ended = e2e::ProcessFile(console, "cmdline").empty();
            highest = std::max(highest, s.Status("belt_rpm"));
            return ended;
        },
        30s));
    EXPECT_EQ(highest, 0) << "the belt while the console ended";
    EXPECT_EQ(HighestBeltRpm(s, 2s), 0) << "the belt after the console's process ended";
    EXPECT_EQ(WorkoutsWithIntervals(s), saved + 1);
}

// The stop of a program whose thread hangs in its cool-down's beep leaves
// that thread behind (as above). The same program started again while the
// thread still hangs either runs (its steps count, the belt moves) or is
// refused and its set-up page stays, answering the start key as Go;
// never a workout page that runs nothing. Once the beep goes on and the
// thread has ended, the program runs again. The board's watchdog is off.
TEST(ConsoleSession, AProgramStartedAgainWhileItsThreadIsLeftBehindRunsOrIsRefused) {
    const TempFolder temp("velmora-stalled-restart");
    ASSERT_FALSE(temp.Path().empty());
    const std::string stall = temp.Path() + "/stall";
    e2e::SessionOptions options = e2e::SetUpConsole();
    options.environment.push_back("VELMORA_STALLED_PROGRAM_BEEP=" + stall);
    e2e::Session s("stalled-program-restart-treadmill", options);
    ASSERT_TRUE(BootWithoutWatchdog(s));
    const e2e::Point go = e2e::At(s, e2e::kMenuGo);
    auto chooseIntervals = [&] {
        if (auto opened = e2e::OpenClassicPrograms(s, ""); !opened) return opened;
        return e2e::ActAndWaitForAnotherPage(s, "Intervals chosen", [&] { return s.Tap(kIntervals.x, kIntervals.y); });
    };
    ASSERT_TRUE(chooseIntervals());
    ASSERT_TRUE(s.Tap(go.x, go.y));
    ASSERT_TRUE(e2e::WaitForWorkoutRunning(s));
    const int saved = WorkoutsWithIntervals(s);
    std::ofstream(stall) << "stall\n";
    ASSERT_TRUE(s.Tap(kCoolDownButton.x, kCoolDownButton.y));
    ASSERT_TRUE(s.WaitFor(
        "the program thread held in its beep",
        [&] { return s.device().Log().find("the program's beep waits on the stalled sound") != std::string::npos; },
        30s));
    ASSERT_EQ(s.Sim("key tap stop").rfind("ok", 0), 0u);
    ASSERT_TRUE(s.WaitFor(
        "the program thread left behind",
        [&] { return s.device().Log().find("it is left behind") != std::string::npos; }, 30s));
    ASSERT_TRUE(s.WaitFor(
        "the workout saved", [&] { return WorkoutsWithIntervals(s) == saved + 1; }, 30s));
    ASSERT_TRUE(e2e::ActAndWaitForAnotherPage(s, "the result left by the back key",
                                              [&] { return s.Sim("key tap back").rfind("ok", 0) == 0; }));

    // Intervals again, its last thread still hanging.
    ASSERT_TRUE(chooseIntervals());
    const std::string refused = "Workout: the program's last thread was left behind and still runs; not started";
    auto refusals = [&] {
        const std::string log = s.device().Log();
        size_t count = 0;
        for (size_t at = log.find(refused); at != std::string::npos; at = log.find(refused, at + 1)) ++count;
        return count;
    };
    const double steps = s.Status("seq");
    ASSERT_TRUE(s.Tap(go.x, go.y));
    ASSERT_TRUE(s.WaitFor(
        "the workout runs or the start is refused",
        [&] { return refusals() == 1 || (s.Status("seq") >= steps + 2 && s.Status("belt_rpm") > 0); }, 30s));
    if (refusals() == 1) {
        // Refused: the set-up page is still there and answers the start key.
        ASSERT_EQ(s.Sim("key tap start").rfind("ok", 0), 0u);
        EXPECT_TRUE(s.WaitFor(
            "the start key refused on the same page", [&] { return refusals() == 2; }, 10s));
        EXPECT_EQ(s.Status("belt_rpm"), 0);

        std::filesystem::remove(stall);
        ASSERT_TRUE(s.WaitFor(
            "the program's beep let go",
            [&] { return s.device().Log().find("the program's beep goes on") != std::string::npos; }, 30s));
        // The thread ends once it moves on: the start is refused until then,
        // and then starts the workout.
        for (int tries = 0; tries < 20 && s.Status("belt_rpm") <= 0; ++tries) {
            const size_t before = refusals();
            ASSERT_EQ(s.Sim("key tap start").rfind("ok", 0), 0u);
            ASSERT_TRUE(s.WaitFor(
                "Go answered", [&] { return refusals() > before || s.Status("belt_rpm") > 0; }, 30s));
        }
        EXPECT_TRUE(e2e::WaitForWorkoutRunning(s));
    }
    EXPECT_EQ(s.Sim("key tap stop").rfind("ok", 0), 0u);
    EXPECT_TRUE(s.WaitFor(
        "the belt stands", [&] { return s.Status("belt_rpm") == 0; }, 3s));
    std::filesystem::remove(stall);
    EXPECT_TRUE(s.device().ConsoleUp());
}

// Another program of the device asks the console to end (WM_CLOSE, as the
// update manager does before it installs) while the belt still runs fast,
// and during the console's wait for the belt Go on the history's chart asks
// for a repeat of the workout. Nothing starts again: no program steps the
// exercise, and the belt stands when the console's process ends. The
// board's watchdog is off: the console alone must leave the belt at rest.
TEST(ConsoleSession, ARepeatTappedWhileTheConsoleIsAskedToEndLeavesTheBeltAtRest) {
    const e2e::SessionOptions options = e2e::SetUpConsole();
    e2e::Session s("end-request-repeat-treadmill", options);
    ASSERT_TRUE(BootWithoutWatchdog(s));
    ASSERT_TRUE(QuickStart(s));
    // Some seconds of the program's steps: the workout records an interval.
    const double started = s.Status("seq");
    ASSERT_TRUE(s.WaitFor(
        "six seconds of the workout", [&] { return s.Status("seq") >= started + 6; }, 30s));
    ASSERT_EQ(s.Sim("key tap stop").rfind("ok", 0), 0u);
    ASSERT_TRUE(s.WaitFor(
        "the workout saved", [&] { return WorkoutsWithIntervals(s) == 1; }, 30s));
    ASSERT_EQ(s.Sim("key tap back").rfind("ok", 0), 0u);
    ASSERT_TRUE(s.WaitForLook("home-again", "home"));
    // Today's cell of the history's calendar, whose weeks begin on Sunday.
    const e2e::DeviceTime today = e2e::DeviceLocalTime(s);
    const int firstOfMonth = ((today.weekday - (today.day - 1)) % 7 + 7) % 7;
    ASSERT_TRUE(e2e::ShowDaysChart(s, (firstOfMonth + today.day - 1) / 7 + 1, today.weekday));
    ASSERT_TRUE(s.WaitForLook("chart", "end-request-chart-go", kGoRegion));

    // A belt at speed runs down for longer than a workout's countdown.
    ASSERT_EQ(s.Sim("board belt 3000"), "ok");
    ASSERT_TRUE(s.WaitFor(
        "the belt at speed", [&] { return s.Status("belt_rpm") >= 2900; }, 30s));
    const pid_t console = ConsoleProcess(s);
    ASSERT_GT(console, 0);
    const double steps = s.Status("seq");
    ASSERT_TRUE(PostMessageW(FindWindowW(nullptr, kConsoleWindow), WM_CLOSE, 0, 0));
    // The console has taken the request once the belt runs down.
    ASSERT_TRUE(s.WaitFor("the belt runs down", [&] { return s.Status("belt_rpm") < 2800; }));
    const e2e::Point go = e2e::At(s, e2e::kMenuGo);
    EXPECT_TRUE(s.Tap(go.x, go.y));

    double rpm = -1;
    EXPECT_TRUE(s.WaitFor(
        "the console's process ended",
        [&] {
            const bool ended = e2e::ProcessFile(console, "cmdline").empty();
            rpm = s.Status("belt_rpm");
            return ended;
        },
        30s));
    EXPECT_EQ(rpm, 0) << "the belt when the console's process ended";
    EXPECT_EQ(s.Status("seq"), steps) << "a program stepped the exercise after the request to end";
    EXPECT_EQ(WorkoutsWithIntervals(s), 1);
    EXPECT_EQ(s.Reboots(), 0);
}

}  // namespace
