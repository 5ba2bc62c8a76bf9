// The virtual-course page on courses the engine reads from a folder of the
// device root: leafing, choosing, starting, and the list changing under it.
#include "Scenara.h"
#include "SetupTestSupport.h"
#include "screens/workout/setup/ScenaraCourseScreen.h"
#include "screens/workout/setup/SetupMessages.h"

#include "core/DriveCalls.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace setuptest {
namespace {

constexpr Machine kTreadmill{MACHINE_TREADMILL, 1};
constexpr wchar_t kCourseFolder[] = L"\\Nand\\Qv";
constexpr wchar_t kDriveCourseFolder[] = L"\\hdd\\Qv";

// A still on the drive whose every call waits while the file is there, as a
// failing stick's (the file layer's stalled-drive hook, read at its first
// call: set before any test runs). No other test names this file.
const bool kHeldStill = setenv("VELMORA_STALLED_DRIVE", "\\hdd\\qv\\held.png", 1) == 0;

// Lets the held still go (removes it) when asked or at its end, at the
// latest after 20 s: a key thread caught in its read then comes back, and
// the test fails on the report of that drive call instead of hanging.
class HeldStill {
public:
    explicit HeldStill(std::string path) : _path(std::move(path)) {
        _bound = std::thread([this] {
            std::unique_lock<std::mutex> lock(_mutex);
            _letGo.wait_for(lock, std::chrono::seconds(20), [this] { return _done; });
            lock.unlock();
            LetGo();
        });
    }
    ~HeldStill() {
        LetGo();
        _bound.join();
    }
    void LetGo() {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_done) std::remove(_path.c_str());
        _done = true;
        _letGo.notify_all();
    }

private:
    std::string _path;
    std::mutex _mutex;
    std::condition_variable _letGo;
    bool _done = false;
    std::thread _bound;
};

class CourseTest : public SetupPageTest {
protected:
    ~CourseTest() override {
        PlatformFile_SetKeyThread(0);
        // The engine is the process's: empty again.
        std::filesystem::remove_all(DeviceRoot().HostPath("hdd"));
        QV_LoadQVContent(kDriveCourseFolder);
        QV_LoadQVContent(kCourseFolder);
    }

    // Courses named by `names`, each with a still of its own colour (none
    // for a name starting with '-': its still is missing; the held still
    // for one starting with '!'), in the device's flash or on the drive.
    void Courses(const std::vector<std::string>& names, bool onTheDrive = false) {
        const std::string folder = onTheDrive ? "hdd/qv/" : "nand/qv/";
        std::remove(DeviceRoot().HostPath(folder + "INFO").c_str());
        for (size_t i = 0; i < 8; ++i)
            std::remove(DeviceRoot().HostPath(folder + "c" + std::to_string(i) + ".ply").c_str());
        if (!names.empty()) DeviceRoot().WriteHostFile(folder + "INFO", "<package/>");
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string still = names[i][0] == '!' ? "held.png" : "c" + std::to_string(i) + ".png";
            if (names[i][0] != '-')
                DeviceRoot().WriteHostFile(folder + still, controlstest::Picture(64, 36, RGB(40 * (int)i, 200, 90)));
            DeviceRoot().WriteHostFile(
                folder + "c" + std::to_string(i) + ".ply",
                "<playlist><name>" + names[i] + "</name><still>" + still + "</still></playlist>");
        }
        QV_LoadQVContent(onTheDrive ? kDriveCourseFolder : kCourseFolder);
    }
    // The drive's courses on a page made after them; from here on the test's
    // thread is the key thread, whose file calls on the drive fail the test.
    CScenaraCourseScreen* OpenOnTheDrive(const std::vector<std::string>& names) {
        Courses({});
        Courses(names, true);
        PlatformFile_SetKeyThread(GetCurrentThreadId());
        return page = ShowPage<CScenaraCourseScreen>(kTreadmill);
    }
    // Pumps the thread's messages until `done` holds, at most 10 s of real
    // time (the reader is no thread of the layer: its clock does not wait
    // for it).
    bool PumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
            Pump();
            if (done()) return true;
        }
        return false;
    }
    COLORREF FramePixel() { return Pixel(FrameCentre().x, FrameCentre().y); }
    POINT FrameCentre() const { return Centre(g_layoutMetrics->menu.courseList.frame); }
    CScenaraCourseScreen* Open(const std::vector<std::string>& names) {
        Courses(names);
        return page = ShowPage<CScenaraCourseScreen>(kTreadmill);
    }
    void Step(int direction) {
        page->SendMessage(WM_COURSE_STEP, 0, direction);
        Pump();
    }

    CScenaraCourseScreen* page = nullptr;
};

struct ArrowCase {
    int courses;
    int steps;  // presses of next
    bool previous, next;
};
class CourseArrowTest : public CourseTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(CourseArrowTest, ArrowsShowWhereThereIsACourseToGoTo) {
    const std::vector<std::string> all = {"Lakes", "Hills", "Coast"};
    Open(std::vector<std::string>(all.begin(), all.begin() + GetParam().courses));
    for (int i = 0; i < GetParam().steps; ++i) Step(0);
    EXPECT_EQ(Visible(&page->ListItem().PreviousButton()), GetParam().previous);
    EXPECT_EQ(Visible(&page->ListItem().NextButton()), GetParam().next);
}
INSTANTIATE_TEST_SUITE_P(Counts, CourseArrowTest,
                         ::testing::Values(ArrowCase{0, 0, false, false}, ArrowCase{1, 0, false, false},
                                           ArrowCase{3, 0, false, true}, ArrowCase{3, 1, true, true},
                                           ArrowCase{3, 2, true, false}, ArrowCase{3, 5, true, false}),
                         [](const auto& info) {
                             return std::to_string(info.param.courses) + "CoursesAfter" +
                                    std::to_string(info.param.steps);
                         });

TEST_F(CourseTest, TheStartKeyChoosesAndThenStartsTheCourse) {
    Open({"Lakes", "Hills", "Coast"});
    Step(0);
    ConsoleKey(page, kConsoleKeyGo);
    EXPECT_TRUE(page->IsDetailMode());
    EXPECT_EQ(QV_GetSelectedWorkout(), 1);
    EXPECT_TRUE(Visible(Button(MENU_GO)));
    EXPECT_TRUE(Visible(RowField(3, 3)));
    EXPECT_EQ(Count(WM_WORKOUT_BEGIN), 0);
    RowField(3, 1)->SetValue(7, true);
    ConsoleKey(page, kConsoleKeyGo);
    ConsoleKey(page, kConsoleKeyGo);  // a second press at once starts nothing more
    ASSERT_EQ(Count(WM_WORKOUT_BEGIN), 1);
    const WorkoutSettings w = Begun();
    EXPECT_EQ(w._programNumber, 19);
    EXPECT_EQ(w._programLevel, 7);
    EXPECT_EQ(w._time, _systemSettings.GetTime() / 60 * 60);
}

TEST_F(CourseTest, OnlyATouchOnThePictureInListModeChooses) {
    Open({"Lakes", "Hills"});
    Tap(5, 5);
    EXPECT_FALSE(page->IsDetailMode());
    EXPECT_GT(Count(WM_CONSOLE_ACTIVITY), 0);
    Tap(FrameCentre());
    EXPECT_TRUE(page->IsDetailMode());
    EXPECT_FALSE(Visible(&page->ListItem()));
    Click(MENU_BACK);
    EXPECT_FALSE(page->IsDetailMode());
    EXPECT_EQ(Count(WM_CONSOLE_BACK), 0);
    ConsoleKey(page, kConsoleKeyBack);
    EXPECT_EQ(Count(WM_CONSOLE_BACK), 1);
}

TEST_F(CourseTest, WithoutCoursesNeitherTouchNorKeyLeavesTheList) {
    Open({});
    Tap(FrameCentre());
    ConsoleKey(page, kConsoleKeyGo);
    EXPECT_FALSE(page->IsDetailMode());
    EXPECT_EQ(Count(WM_WORKOUT_BEGIN), 0);
}

TEST_F(CourseTest, ARescanKeepsTheIndexInsideTheListAndReturnsToTheList) {
    Open({"Lakes", "Hills", "Coast"});
    Step(0);
    Step(0);
    Tap(FrameCentre());
    ASSERT_TRUE(page->IsDetailMode());
    Courses({"Lakes"});
    page->BuildCourseList();
    Pump();
    EXPECT_FALSE(page->IsDetailMode());
    EXPECT_EQ(page->GetCurrentIndex(), 0);
    EXPECT_EQ(g_courseName, L"Lakes");
}

TEST_F(CourseTest, AStartOnACourseTheEngineNoLongerHoldsPostsNothing) {
    Open({"Lakes", "Hills", "Coast"});
    Step(0);
    Step(0);
    Tap(FrameCentre());
    Courses({"Lakes"});  // the engine's content changed; the page was not told
    Click(MENU_GO);
    EXPECT_EQ(Count(WM_WORKOUT_BEGIN), 0);
    EXPECT_FALSE(page->IsDetailMode());
    ConsoleKey(page, kConsoleKeyGo);
    EXPECT_EQ(Count(WM_WORKOUT_BEGIN), 0);
}

TEST_F(CourseTest, APictureIsKeptWhileItsFileStaysAndShowsTheNewFileOnceChanged) {
    Open({"Lakes"});
    const HBITMAP first = page->Courses()[0].picture->GetBitmap();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Pixel(FrameCentre().x, FrameCentre().y), RGB(0, 200, 90));
    auto showAgain = [&] {
        page->Hide();
        page->Show();
        Pump();
    };
    showAgain();
    EXPECT_EQ(page->Courses()[0].picture->GetBitmap(), first);

    // The same size of file, another colour, written later.
    namespace fs = std::filesystem;
    const std::string still = DeviceRoot().HostPath("nand/qv/c0.png");
    const fs::file_time_type before = fs::last_write_time(still);
    DeviceRoot().WriteHostFile("nand/qv/c0.png", controlstest::Picture(64, 36, RGB(200, 30, 30)));
    fs::last_write_time(still, before + std::chrono::seconds(1));
    showAgain();
    EXPECT_EQ(Pixel(FrameCentre().x, FrameCentre().y), RGB(200, 30, 30));
}

TEST_F(CourseTest, ALongNameIsClippedAndAMissingPictureLeavesTheFrameEmpty) {
    Open({"-" + std::string(200, 'W')});
    const std::wstring shown = page->ListItem().Name().GetText();
    EXPECT_LT(shown.size(), 200u);
    EXPECT_EQ(shown.back(), L'\u2026');
    EXPECT_EQ(page->Courses()[0].picture->GetBitmap(), nullptr);
}

// A drive's stills are read on the page's reader, never on the key thread:
// while the first course's still hangs, its frame and the next course's stay
// empty and the page answers; once the drive lets go, the next still comes
// and the page repaints with it. The page then shows again, its file looked
// at again: a still rewritten since shows the new picture.
TEST_F(CourseTest, ADriveStillHangingLeavesItsFrameEmptyAndThePageAnswering) {
    ASSERT_TRUE(kHeldStill);
    HeldStill held(DeviceRoot().HostPath("hdd/qv/held.png"));
    OpenOnTheDrive({"!Lakes", "Hills"});
    const COLORREF empty = FramePixel();
    EXPECT_NE(empty, RGB(0, 200, 90));
    Step(0);
    EXPECT_EQ(g_courseName, L"Hills");
    EXPECT_TRUE(Visible(&page->ListItem().PreviousButton()));
    EXPECT_EQ(FramePixel(), empty) << "the reader is held by the first still";
    ConsoleKey(page, kConsoleKeyBack);
    EXPECT_EQ(Count(WM_CONSOLE_BACK), 1);

    held.LetGo();  // the stick pulled from under the held read
    EXPECT_TRUE(PumpUntil([&] { return FramePixel() == RGB(40, 200, 90); })) << "the next still came";

    namespace fs = std::filesystem;
    const std::string still = DeviceRoot().HostPath("hdd/qv/c1.png");
    const fs::file_time_type before = fs::last_write_time(still);
    DeviceRoot().WriteHostFile("hdd/qv/c1.png", controlstest::Picture(64, 36, RGB(200, 30, 30)));
    fs::last_write_time(still, before + std::chrono::seconds(1));
    page->Hide();
    page->Show();
    Step(0);
    EXPECT_TRUE(PumpUntil([&] { return FramePixel() == RGB(200, 30, 30); })) << "the rewritten still came";
}

}  // namespace
}  // namespace setuptest
