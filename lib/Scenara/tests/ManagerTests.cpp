// The course list, selection, levels and names of the QV_ interface, and
// the play-rate law.
#include "EngineFixture.h"
#include "QVPlayRate.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace qvtest {
namespace {

TEST_F(EngineTest, ReadsFoldersAndAnswersForCourses) {
    WriteVideo("a", "a", 600, "");
    WriteCourse({"a\\a.evt"}, -1, -1, "course.ply", "Lakes");
    WriteCourse({"a\\a.evt"}, -1, -1, "second.Ply", "Hills");
    Write("notes.txt", "<playlist><name>Not a course</name></playlist>");
    Write("nothing.plyx", "<playlist><name>Not a course</name></playlist>");
    Write("oddply", "<playlist><name>Dotless</name></playlist>");
    ASSERT_EQ(QV_Initialize(), 0);
    ASSERT_EQ(QV_LoadQVContent(L"\\Nand\\Qv"), 0);
    ASSERT_EQ(QV_GetWorkoutCount(), 3);
    EXPECT_STREQ(QV_GetWorkoutName(0).GetBuffer(), L"Lakes");
    EXPECT_STREQ(QV_GetWorkoutName(1).GetBuffer(), L"Dotless");
    EXPECT_STREQ(QV_GetWorkoutName(2).GetBuffer(), L"Hills");
    EXPECT_STREQ(QV_GetWorkoutRootLocation(2).GetBuffer(), L"\\Nand\\Qv");
    EXPECT_STREQ(QV_GetWorkoutImage(0).GetBuffer(), L"\\Nand\\Qv\\still.png");
    EXPECT_STREQ(QV_GetWorkoutName(3).GetBuffer(), L"");
    EXPECT_EQ(QV_GetWorkoutUniqueID(-1), 127);
    EXPECT_EQ(QV_GetWorkoutIndex(CQVString(L"Hills")), 2);
    EXPECT_EQ(QV_GetWorkoutIndex(CQVString(L"hills")), -1);

    // Reading the folder again leaves one set of its courses, at the end.
    root.WriteHostFile("storage card/qv/INFO", "<package/>");
    root.WriteHostFile("storage card/qv/x.ply", "<playlist><name>Card</name></playlist>");
    ASSERT_EQ(QV_LoadQVContent(L"\\Storage Card\\Qv"), 0);
    ASSERT_EQ(QV_LoadQVContent(L"\\Nand\\Qv"), 0);
    ASSERT_EQ(QV_GetWorkoutCount(), 4);
    EXPECT_STREQ(QV_GetWorkoutName(0).GetBuffer(), L"Card");
    EXPECT_STREQ(QV_GetWorkoutName(1).GetBuffer(), L"Lakes");
}

// This process's children: each one's state letter ('Z' for a zombie).
std::string ChildStates() {
    std::string states;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(e.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat)) continue;
        // pid (comm) state ppid ...: the name may hold blanks and brackets.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        long ppid = 0;
        if (rest >> state >> ppid && ppid == (long)getpid()) states += state;
    }
    return states;
}

// Waits up to two seconds of real time for `done`.
bool Within2s(const std::function<bool()>& done) {
    for (int i = 0; i < 200; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// A player that ends at once (its port taken) is reaped, not left a zombie;
// the one still running ends with QV_EndPlayers.
TEST_F(EngineTest, PlayersThatEndAreReapedAndTheRestEndWithTheProgram) {
    root.WriteHostFile("Nand Flash/Tunara.exe", "#!/bin/sh\ncase \"$1\" in 0) exit 1 ;; esac\nexec sleep 60\n");
    std::filesystem::permissions(root.HostPath("Nand Flash/Tunara.exe"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    ASSERT_EQ(QV_Initialize(), 0);
    EXPECT_TRUE(Within2s([] { return ChildStates() == "S"; })) << ChildStates();
    QV_EndPlayers();
    EXPECT_TRUE(Within2s([] { return ChildStates().empty(); })) << ChildStates();
}

TEST_F(EngineTest, FolderWithoutInfoLosesItsCourses) {
    WriteCourse({"a\\a.evt"});
    ASSERT_EQ(QV_LoadQVContent(L"\\Nand\\Qv"), 0);
    ASSERT_EQ(QV_GetWorkoutCount(), 1);
    root.WriteHostFile("nand/qv/INFO", "");  // an empty package still counts
    ASSERT_EQ(QV_LoadQVContent(L"\\Nand\\Qv"), 0);
    EXPECT_EQ(QV_GetWorkoutCount(), 1);
    std::remove(root.HostPath("nand/qv/INFO").c_str());
    EXPECT_EQ(QV_LoadQVContent(L"\\Nand\\Qv"), 1);
    EXPECT_EQ(QV_GetWorkoutCount(), 0);
    EXPECT_EQ(QV_LoadQVContent(L"\\No\\Such"), 1);
}

// The package is read from its one open: a second look by name could find
// another file in its place (a drive's file turned pipe).
TEST_F(EngineTest, ThePackageIsOpenedOnce) {
    WriteCourse({"a\\a.evt"});
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The closes too: two opens in a row would be told as one.
    ASSERT_GE(inotify_add_watch(watch, root.HostPath("nand/qv/INFO").c_str(), IN_OPEN | IN_CLOSE), 0);
    ASSERT_EQ(QV_LoadQVContent(L"\\Nand\\Qv"), 0);
    EXPECT_EQ(QV_GetWorkoutCount(), 1);
    int opens = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
        for (char* at = events; at < events + n; at += sizeof(inotify_event) + ((inotify_event*)at)->len)
            opens += (((inotify_event*)at)->mask & IN_OPEN) != 0;
    close(watch);
    EXPECT_EQ(opens, 1);
}

TEST_F(EngineTest, StillOutsideTheFolderIsRefused) {
    Write("INFO", "<package/>");
    Write("a.ply", "<playlist><name>A</name><still>..\\..\\nand flash\\x.png</still></playlist>");
    Write("b.ply", "<playlist><name>B</name><still>pics\\b.png</still></playlist>");
    ASSERT_EQ(QV_LoadQVContent(L"\\Nand\\Qv"), 0);
    EXPECT_STREQ(QV_GetWorkoutImage(0).GetBuffer(), L"");
    EXPECT_STREQ(QV_GetWorkoutImage(1).GetBuffer(), L"\\Nand\\Qv\\pics\\b.png");
}

TEST_F(EngineTest, SelectionAndLevelErrors) {
    WriteCourse({"a\\a.evt"}, -1, -1, "1.ply");
    WriteCourse({"a\\a.evt"}, -1, -1, "2.ply");
    WriteCourse({"a\\a.evt"}, -1, -1, "3.ply");
    ASSERT_EQ(QV_LoadQVContent(L"\\Nand\\Qv"), 0);
    EXPECT_EQ(QV_SelectWorkout(3), 1413);
    EXPECT_EQ(QV_SelectWorkout(-1), 1413);
    EXPECT_EQ(QV_SelectWorkout(1), 0);
    EXPECT_EQ(QV_GetSelectedWorkout(), 1);
    EXPECT_EQ(QV_SetLevel(0), 1413);
    EXPECT_EQ(QV_SetLevel(21), 1413);
    EXPECT_EQ(QV_SetLevel(20), 0);
    EXPECT_EQ(QV_GetWorkoutLevelCount(0), 20);
    EXPECT_EQ(QV_SetState(2), 0);  // paused from stopped: nothing
    EXPECT_EQ(QV_GetState(), 0);
    EXPECT_EQ(QV_DirectCall(77), 77);
}

TEST(PlayRate, FollowsTheSpeedWithinThePackage) {
    CQVInfo package;
    package.Reset();  // 66 to 133, speeds 400 to 800, RPM 40 to 120
    struct Case {
        int speed;
        bool rpm;
        int rate;
        int speedAfter;
    } cases[] = {
        {300, false, 66, 400}, {500, false, 82, 500}, {600, false, 99, 600}, {700, false, 116, 700},
        {800, false, 133, 800}, {900, false, 133, 800}, {0, false, 0, 0}, {50, true, 74, 50}, {80, true, 99, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        int speed = c.speed;
        EXPECT_EQ(QVPlayRate(package, speed, c.rpm), c.rate);
        EXPECT_EQ(speed, c.speedAfter);
    }
    const char* narrow = "<package><minvideospeed>100</minvideospeed><maxvideospeed>110</maxvideospeed></package>";
    package.Deserialize(narrow, (unsigned long)strlen(narrow));
    int speed = 600;
    EXPECT_EQ(QVPlayRate(package, speed, false), 125);  // the range is raised to 50
    const char* flat = "<package><startspeed>500</startspeed><stopspeed>500</stopspeed></package>";
    package.Deserialize(flat, (unsigned long)strlen(flat));
    speed = 400;
    EXPECT_EQ(QVPlayRate(package, speed, false), 66);
    speed = 900;
    EXPECT_EQ(QVPlayRate(package, speed, false), 133);
}

}  // namespace
}  // namespace qvtest
