// The value box: its held arrows on the manual clock, its limits, what OK
// reports, the screen lock and the styles of the long instructions.
#include "WorkoutWidgetsTestSupport.h"
#include "foundation/TextStyle.h"
#include "foundation/layout/LayoutMetrics.h"
#include "screens/workout/screen/AnimatedReadout.h"
#include "screens/workout/screen/WorkoutMessages.h"
#include "screens/workout/screen/WorkoutStyles.h"

namespace {

using workouttest::WidgetTest;

class ValueBoxTest : public WidgetTest {
protected:
    // The language goes to the base along with the screen size, because the box chooses its styles
    // by both when it opens.
    explicit ValueBoxTest(int width = kDefaultWidth, int height = kDefaultHeight, int language = 0)
        : WidgetTest(width, height, language) {
        const RECT& r = g_layoutMetrics->workout.buttonPanelRect;
        box.Create(&page, r.left, r.top, r.right, r.bottom);
    }
    void Open(double value, double minimum, double maximum, int decimals, double step) {
        // The last two arguments stay fixed for the tests that use this helper; the style test
        // calls the box directly to vary the last one.
        box.Open(value, minimum, maximum, decimals, step, 23, 127);
        Pump();
    }
    POINT At(int button) { return CentreOf(box.GetButton(button)); }
    void Press(int button) { TouchDown(At(button).x, At(button).y); }
    void Release(int button) { TouchUp(At(button).x, At(button).y); }
    void Click(int button) { Tap(At(button).x, At(button).y); }
    // Lists the reported values in the order they were posted, since the start of the test or the
    // last ClearLog.
    std::vector<WPARAM> Accepted() const {
        std::vector<WPARAM> values;
        for (const guitest::Dispatched& d : PagePosts(WM_WORKOUT_VALUE_ACCEPT)) values.push_back(d.wParam);
        return values;
    }

    CAnimatedReadout box;
};

TEST_F(ValueBoxTest, AHeldArrowRepeatsFasterAndFaster) {
    Open(1.0, 0.0, 100.0, 0, 1.0);
    Press(CAnimatedReadout::kUp);
    EXPECT_EQ(box.GetValue(), 2.0) << "one step at the press";
    // (time since the press in ms, value then)
    const std::pair<DWORD, double> steps[] = {{999, 2},   {1000, 3},  {2000, 4},  {3000, 5},  {3499, 5},
                                              {3500, 6},  {4000, 7},  {4500, 8},  {4649, 8},  {4650, 9},
                                              {4800, 10}, {4950, 11}, {5100, 12}};
    DWORD now = 0;
    for (const auto& [at, value] : steps) {
        // Moves the clock one millisecond at a time, so that a repeat whose interval has just
        // become shorter is still seen at its exact time.
        Advance(at - now, 1);
        now = at;
        EXPECT_EQ(box.GetValue(), value) << at << " ms";
    }
    Release(CAnimatedReadout::kUp);
    Advance(2000);
    EXPECT_EQ(box.GetValue(), 12.0);
    EXPECT_FALSE(box.IsRepeating());
    EXPECT_EQ(box.ValueText(), L"Level 12");
}

TEST_F(ValueBoxTest, HoldingDownStopsAtTheMinimum) {
    Open(3.0, 1.0, 20.0, 0, 1.0);
    Press(CAnimatedReadout::kDown);
    EXPECT_EQ(box.GetValue(), 2.0);
    Advance(1000);
    EXPECT_EQ(box.GetValue(), 1.0);
    Advance(5000);
    EXPECT_EQ(box.GetValue(), 1.0);
    // The repeat ends by itself at the limit, with the finger still down.
    EXPECT_FALSE(box.IsRepeating());
}

TEST_F(ValueBoxTest, AStepThatDoesNotDivideTheRangeEndsAtMostOneStepBeyond) {
    Open(9.5, 1.0, 10.0, 1, 1.0);
    Press(CAnimatedReadout::kUp);
    Advance(5000);
    // The limit is checked before a step and not after it: 9.5 is below 10, so one more step is
    // made and gives 10.5. Nothing cuts the value back to the maximum.
    EXPECT_EQ(box.GetValue(), 10.5);
    Release(CAnimatedReadout::kUp);
    // At the limit a press changes nothing and starts no repeat.
    Press(CAnimatedReadout::kUp);
    EXPECT_EQ(box.GetValue(), 10.5);
    EXPECT_FALSE(box.IsRepeating());
}

TEST_F(ValueBoxTest, AFingerThatLeavesTheArrowEndsTheRepeat) {
    Open(5.0, 0.0, 100.0, 0, 1.0);
    Press(CAnimatedReadout::kUp);
    Advance(1000);
    // One step at the press and one at 1000 ms take 5 to 7. The finger then leaves the arrow, and
    // 3000 ms more add nothing.
    EXPECT_EQ(box.GetValue(), 7.0);
    const POINT up = At(CAnimatedReadout::kUp);
    TouchMove(up.x, up.y - 200);
    Advance(3000);
    EXPECT_EQ(box.GetValue(), 7.0);
    TouchUp(up.x, up.y - 200);
    EXPECT_FALSE(box.IsRepeating());
}

TEST_F(ValueBoxTest, OkReportsTheValueTimesAHundredRounded) {
    struct Case {
        double value;
        WPARAM reported;
    } cases[] = {{1.25, 125}, {2.30, 230}, {5.0, 500}, {500.0, 50000}, {0.29, 29}, {0.57, 57}};
    for (const Case& c : cases) {
        Open(c.value, 0.0, 1000.0, 2, 0.25);
        Click(CAnimatedReadout::kOk);
    }
    // 2.05 stepped up once is 2.3 less a little: a goal of 2.30, not 2.29.
    Open(2.05, 1.0, 30.0, 2, 0.25);
    Click(CAnimatedReadout::kUp);
    EXPECT_EQ(box.ValueText(), L"Level 2.30");
    Click(CAnimatedReadout::kOk);
    EXPECT_EQ(Accepted(), (std::vector<WPARAM>{125, 230, 500, 50000, 29, 57, 230}));
    EXPECT_TRUE(box.IsShown()) << "the page hides the box";
}

TEST_F(ValueBoxTest, ALockedScreenDimsTheBoxButOkAndCancelStillReport) {
    Open(5.0, 0.0, 10.0, 0, 1.0);
    Press(CAnimatedReadout::kUp);
    // Locks the box while the arrow is still held, after the one step from 5 to 6 at the press.
    box.Disable();
    Advance(2000);
    Release(CAnimatedReadout::kUp);
    EXPECT_EQ(box.GetValue(), 6.0) << "the lock ends a repeat";
    Click(CAnimatedReadout::kUp);
    Click(CAnimatedReadout::kDown);
    EXPECT_EQ(box.GetValue(), 6.0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(box.GetButton(i).GetAlpha(), 0.4);
    Click(CAnimatedReadout::kOk);
    Click(CAnimatedReadout::kCancel);
    // A single report of 6.0 times a hundred: the clicks on the locked arrows neither changed the
    // value nor reported one.
    EXPECT_EQ(Accepted(), std::vector<WPARAM>{600});
    EXPECT_EQ(PagePosts(WM_WORKOUT_VALUE_CANCEL).size(), 1u);
    box.Enable();
    Click(CAnimatedReadout::kDown);
    EXPECT_EQ(box.GetValue(), 5.0);
    EXPECT_EQ(box.GetButton(0).GetAlpha(), 1.0);
}

// The styles that long instructions and unit words take, by screen and
// language.
struct StyleCase {
    int width, height, language, title;
    int titleStyle, valueStyle;
};

class ValueBoxStyleTest : public ValueBoxTest, public ::testing::WithParamInterface<StyleCase> {
protected:
    ValueBoxStyleTest() : ValueBoxTest(GetParam().width, GetParam().height, GetParam().language) {}
};

TEST_P(ValueBoxStyleTest, OpenChoosesTheStyles) {
    using namespace workoutstyles;
    const StyleCase& c = GetParam();
    // Reads the styles without showing or painting the box, so Open itself must have set them.
    box.Open(1.0, 1.0, 20.0, 0, 1.0, 23, c.title);
    EXPECT_EQ(box.GetTitle().GetTextStyle(), TextStyle(c.titleStyle));
    EXPECT_EQ(box.GetValueElement().GetTextStyle(), TextStyle(c.valueStyle));
}

using namespace workoutstyles;
// In these rows language 7 alone takes a compact title style, and not for title 127. The value
// style depends on screen, language and title together: title 346 in language 0 is compact on the
// small screen but not on the large one, and on the small screen language 1 is compact for 347 but
// not for 345.
INSTANTIATE_TEST_SUITE_P(
    ScreensAndLanguages, ValueBoxStyleTest,
    ::testing::Values(StyleCase{1368, 768, 0, 346, kBoxTitle, kBoxValue},
                      StyleCase{1368, 768, 7, 345, kLargeScreenCompact, kBoxValue},
                      StyleCase{1368, 768, 7, 347, kLargeScreenCompact, kLargeScreenCompactValue},
                      StyleCase{1368, 768, 7, 127, kBoxTitle, kBoxValue},
                      StyleCase{1024, 600, 7, 345, kCompact, kBoxValue},
                      StyleCase{1024, 600, 7, 346, kCompact, kCompactValue},
                      StyleCase{1024, 600, 1, 347, kBoxTitle, kCompactValue},
                      StyleCase{1024, 600, 1, 345, kBoxTitle, kBoxValue},
                      StyleCase{1024, 600, 0, 346, kBoxTitle, kCompactValue},
                      StyleCase{1024, 600, 0, 347, kBoxTitle, kBoxValue},
                      StyleCase{1024, 600, 3, 347, kBoxTitle, kCompactValue},
                      StyleCase{1024, 600, 6, 346, kBoxTitle, kBoxValue}));

}  // namespace
