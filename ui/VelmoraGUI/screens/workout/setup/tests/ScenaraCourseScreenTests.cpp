// The virtual-course page on courses the engine reads from a folder of the
// device root: leafing, choosing, starting, and the list changing under it.
#include "Scenara.h"
#include "SetupTestSupport.h"
#include "screens/workout/setup/ScenaraCourseScreen.h"
#include "screens/workout/setup/SetupMessages.h"

#include <chrono>
#include <filesystem>

namespace setuptest {
namespace {

constexpr Machine kTreadmill{MACHINE_TREADMILL, 1};
constexpr wchar_t kCourseFolder[] = L"\\Nand\\Qv";

class CourseTest : public SetupPageTest {
protected:
    ~CourseTest() override { QV_LoadQVContent(L"\\Nand\\Qv"); }  // the engine is the process's: empty again

    // Courses named by `names`, each with a still of its own colour (none
    // for a name starting with '-': its still is missing).
    void Courses(const std::vector<std::string>& names) {
        std::remove(DeviceRoot().HostPath("nand/qv/INFO").c_str());
        for (size_t i = 0; i < 8; ++i)
            std::remove(DeviceRoot().HostPath("nand/qv/c" + std::to_string(i) + ".ply").c_str());
        if (!names.empty()) DeviceRoot().WriteHostFile("nand/qv/INFO", "<package/>");
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string still = "c" + std::to_string(i) + ".png";
            if (names[i][0] != '-')
                DeviceRoot().WriteHostFile("nand/qv/" + still,
                                           controlstest::Picture(64, 36, RGB(40 * (int)i, 200, 90)));
            DeviceRoot().WriteHostFile(
                "nand/qv/c" + std::to_string(i) + ".ply",
                "<playlist><name>" + names[i] + "</name><still>" + still + "</still></playlist>");
        }
        QV_LoadQVContent(kCourseFolder);
    }
    CScenaraCourseScreen* Open(const std::vector<std::string>& names) {
        Courses(names);
        return page = ShowPage<CScenaraCourseScreen>(kTreadmill);
    }
    void Step(int direction) {
        page->SendMessage(WM_COURSE_STEP, 0, direction);
        Pump();
    }
    POINT FrameCentre() const { return Centre(g_layoutMetrics->menu.courseList.frame); }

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

}  // namespace
}  // namespace setuptest
