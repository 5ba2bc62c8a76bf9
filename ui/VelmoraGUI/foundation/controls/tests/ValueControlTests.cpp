// The value control's base: clamping, the series that keeps the previous
// value, drags in the bar, nonsense input and the paint report; and the level
// slider: levels from touches, what a release writes, hiding.
#include "ControlsTestSupport.h"
#include "foundation/controls/values/LevelSlider.h"
#include "foundation/controls/values/ValueControl.h"
#include "foundation/controls/windows/ConsoleMessages.h"

#include "core/TestClock.h"
#include "core/Time.h"
#include "device/Simulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace controlstest;

namespace {

// Drives a value control directly through its setters and DragTo, then as a child window whose
// paints are logged, and finally drives the level slider with simulated touches. The direct tests
// switch to a manual clock first, because the control stamps its changes with GetTickCount. The
// window fixtures build a page on the main window, create the control on it and pump, so queued
// messages are handled before anything is checked. Slider results are read from up to three
// places: the slider's level, the system settings and the device's status text.
constexpr double kInf = std::numeric_limits<double>::infinity();

// The base with a face of one colour.
class PlainControl : public CValueControl {
public:
    // Draws in the control's own coordinates, from 0,0, although the control sits at 100,100 in
    // its page. One flat colour lets a test check the whole rectangle at once.
    void DrawValue(HDC dc) override { FillRectColor(dc, RECT{0, 0, GetWidth(), GetHeight()}, kGreen); }
};

// Runs on the control's initial range, 0 to 100, hence the division by 100 for the fraction. NaN
// is nearer to neither end and is stored as the minimum.
TEST(ValueControl, SetValueStoresTheNearerEndOfTheRange) {
    testsupport::UseManualClock();
    struct Case {
        double v, stored;
    } cases[] = {{-5, 0}, {150, 100}, {42.5, 42.5}, {kInf, 100}, {-kInf, 0}, {NAN, 0}};
    PlainControl control;
    for (const Case& c : cases) {
        control.SetValue(c.v, false);
        EXPECT_EQ(control.GetValue(), c.stored) << c.v;
        EXPECT_EQ(control.GetFraction(), c.stored / 100.0) << c.v;
    }
    control.SetValueClamped(-1);
    EXPECT_EQ(control.GetValue(), 0);
}

// The pause is measured from the last change, not from the start of the series: after two steps of
// 3000 ms, 6000 ms have passed and the previous value is still 0. When a new series starts, the
// value held just before it becomes the previous one, so setting 50 after 5001 ms gives 40.
TEST(ValueControl, ASeriesOfChangesKeepsThePreviousValueUntilAPauseOfFiveSeconds) {
    // Started just before the 32-bit wrap: the wrap is no step back.
    testsupport::UseManualClock(0xFFFFFFFFu - 4000);
    PlainControl control;
    control.SetValue(10, true);  // the series starts from 0
    struct Step {
        DWORD after;
        double v;
        bool restart;
        double previous;
    } steps[] = {
        {3000, 20, false, 0},  // 3 s later: the series goes on (across the wrap)
        {3000, 30, false, 0},
        {5000, 40, false, 0},  // 5000 ms is still within the series
        {5001, 50, false, 40},  // a pause of 5001 ms starts a new one
        {1000, 60, true, 50},   // restart asked for
        {6000, 70, false, 60},
    };
    for (const Step& s : steps) {
        // The first 3000 ms end 1000 ticks short of the largest tick; the second 3000 ms wrap the
        // counter to 1999. Only an unsigned difference of ticks still gives 3000 there.
        PlatformClock_Advance(s.after);
        control.SetValue(s.v, s.restart);
        EXPECT_EQ(control.GetPreviousValue(), s.previous) << "set to " << s.v;
        EXPECT_EQ(control.GetPreviousFraction(), s.previous / 100.0) << "set to " << s.v;
    }
    EXPECT_EQ(control.GetChangeTick(), GetTickCount());
}

TEST(ValueControl, ADragSetsTheValueFromTheHeightInTheBar) {
    testsupport::UseManualClock();
    PlainControl control;
    // The bar is 200 px high, so 2 px make one unit, counted up from the bottom: y 150 gives (300
    // - 150) / 200 * 100 = 75.
    control.SetBarRect(10, 100, 60, 300);
    struct Case {
        int y;
        bool page;
        double value;
        const char* why;
    } cases[] = {
        {200, false, 50, "the middle"},
        {204, false, 50, "4 px from the last point: nothing"},
        {196, false, 50, "4 px the other way: nothing"},
        {205, false, 48, "5 px: 47.5 rounds up"},
        {90, false, 100, "above the top"},
        {310, false, 0, "below the bottom"},
        {100, false, 100, "the top edge"},
        {150, false, 75, "three quarters"},
        {191, true, 50, "page step 10: 54.5 to 50"},
        {185, true, 60, "page step 10: 57.5 to 60"},
    };
    control.SetValue(0, false);
    // The rows depend on their order, since each drag is compared with the last point taken. An
    // ignored move does not become that point: 196 is 8 px from 204 but still does nothing,
    // because it is measured from 200.
    for (const Case& c : cases) {
        control.DragTo(0, c.y, c.page);
        EXPECT_EQ(control.GetValue(), c.value) << c.y << ": " << c.why;
    }
}

TEST(ValueControl, NonsenseSettingsAreHeldOff) {
    testsupport::UseManualClock();
    PlainControl control;
    control.SetBarRect(0, 100, 10, 300);
    // A maximum below the minimum acts as minimum..minimum.
    control.SetRange(10, 5);
    EXPECT_EQ(control.GetMaximum(), 10);
    control.SetValue(7, false);
    EXPECT_EQ(control.GetValue(), 10);
    // Minimum and maximum are both 10 here, so a fraction computed as a plain quotient would
    // divide zero by zero; the control gives 1.
    EXPECT_EQ(control.GetFraction(), 1.0);
    control.DragTo(0, 200, false);
    EXPECT_EQ(control.GetValue(), 10);
    // Not finite: not taken.
    control.SetRange(NAN, 50);
    control.SetStep(kInf);
    control.SetPageStep(NAN);
    // The whole range call is dropped when one end is not finite: the minimum stays 10, and the
    // valid 50 is not taken alone.
    EXPECT_EQ(control.GetMinimum(), 10);
    EXPECT_EQ(control.GetStep(), 1.0);
    EXPECT_EQ(control.GetPageStep(), 10.0);
    // A step of 0 leaves the drag unrounded.
    control.SetRange(0, 100);
    control.SetStep(0);
    // (300 - 133) / 200 * 100 = 83.5, which a step of 1 would have rounded to a whole number.
    control.DragTo(0, 133, false);
    EXPECT_DOUBLE_EQ(control.GetValue(), 83.5);
    control.SetPageStep(0);
    control.DragTo(0, 150, true);
    EXPECT_DOUBLE_EQ(control.GetValue(), 75);
}

// The ends win over the step: 9 + 4 stops at 10, and going down runs 6, 2, 0. Values need not be
// multiples of the step.
TEST(ValueControl, StepsGoOneStepAndStopAtTheEnds) {
    testsupport::UseManualClock();
    PlainControl control;
    control.SetRange(0, 10);
    control.SetStep(4);
    control.SetValue(5, false);
    control.StepUp();
    EXPECT_EQ(control.GetValue(), 9);
    control.StepUp();
    EXPECT_EQ(control.GetValue(), 10);
    control.StepUp();
    EXPECT_EQ(control.GetValue(), 10);
    control.StepDown();
    control.StepDown();
    control.StepDown();
    EXPECT_EQ(control.GetValue(), 0);
}

class ValueControlWindow : public WindowTest {
protected:
    CBaseWnd page;
    PlainControl control;

    ValueControlWindow() {
        page.Create(Main(), 0, 0, ScreenWidth(), ScreenHeight());
        page.SetBackgroundColor(kBlue);
        page.Show();
        control.Create(&page, 100, 100, 150, 400);
        Pump();
    }
};

TEST_F(ValueControlWindow, EveryPaintIsReportedToTheParentAfterTheCopy) {
    EXPECT_TRUE(SameRect(control.GetBarRect(), RECT{100, 100, 150, 400}));
    control.Show();
    Pump();
    EXPECT_TRUE(AreaIs(RECT{100, 100, 150, 400}, kGreen));
    // Counts only messages sent to the page that carry this control's address in wParam, so paints
    // of other controls would not add to the number.
    auto reports = [&] {
        int n = 0;
        for (const guitest::Dispatched& d : LogOf(WM_VALUE_PAINTED))
            if (d.hwnd == page.m_hWnd && d.wParam == (WPARAM)&control) ++n;
        return n;
    };
    // The log is not cleared after the fixture's pump, so a count of 1 also shows that the control
    // reported no paint before Show.
    EXPECT_EQ(reports(), 1);
    control.SetValue(30, false);
    Pump();
    EXPECT_EQ(reports(), 2);
}

// ---- the level slider ----

class SliderTest : public WindowTest {
protected:
    static constexpr int kLeft = 400, kTop = 300;
    CBaseWnd page;
    std::unique_ptr<CLevelSlider> slider;

    SliderTest() {
        PlatformDevice_Reset();
        UseConsolePacks(0);
        page.Create(Main(), 0, 0, ScreenWidth(), ScreenHeight());
        page.SetBackgroundColor(kBlue);
        page.Show();
        slider = std::make_unique<CLevelSlider>();
        slider->Create(&page, kLeft, kTop, kLeft + 540, kTop + 96);
        Pump();
    }
    ~SliderTest() override {
        // Destroys the slider before the device is reset; left to the member's own destruction, it
        // would outlive this body and the reset.
        slider.reset();
        PlatformDevice_Reset();
    }

    // The window x of a touch on level `level` (1 to 20); 0 left of the bar.
    static int XOfLevel(int level) {
        // Aims at the middle of a level's cell, so rounding at a cell's edge cannot decide the
        // level.
        const LevelSliderMetrics& m = g_layoutMetrics->workout.levelSlider;
        return level == 0 ? (int)m.barLeft - 10 : (int)(m.barLeft + (level - 1) * m.levelWidth + m.levelWidth / 2);
    }
    void DragTo(int fromLevel, int toLevel) {
        Drag(kLeft + XOfLevel(fromLevel), kTop + 40, kLeft + XOfLevel(toLevel), kTop + 40);
    }
    static std::string Status() { return PlatformDevice_Control("status"); }
};

// A level is worth 5 units and the division drops the rest: 60 gives 12, and 34 gives 6. The mode
// and the setting have to be in place before Show, which reads them.
TEST_F(SliderTest, ShowingReadsTheSettingAsLevelsClampedToTheBar) {
    struct Case {
        bool brightness;
        int setting, level;
    } cases[] = {{true, 60, 12}, {true, 100, 20}, {true, 150, 20}, {true, -5, 0},
                 {false, 0, 0},  {false, 34, 6},  {false, 200, 20}};
    for (const Case& c : cases) {
        slider->SetBrightnessMode(c.brightness);
        if (c.brightness) _systemSettings.SetBrightness(c.setting);
        else _systemSettings.SetAVVolume((BYTE)c.setting);
        slider->Show();
        EXPECT_EQ(slider->GetLevel(), c.level) << c.setting;
    }
}

TEST_F(SliderTest, BrightnessNeverGoesBelowLevelOneAndVolumeReachesZero) {
    slider->SetActive();
    slider->SetBrightnessMode(true);
    _systemSettings.SetBrightness(50);
    slider->Show();
    Pump();
    DragTo(10, 0);
    EXPECT_EQ(slider->GetLevel(), 1);
    EXPECT_EQ(_systemSettings.GetBrightness(), 5);
    // The space after the number matters: without it the search would also match the starting
    // brightness, backlight=50.
    EXPECT_NE(Status().find("backlight=5 "), std::string::npos);

    slider->SetBrightnessMode(false);
    _systemSettings.SetAVVolume(50);
    slider->Show();
    DragTo(10, 0);
    EXPECT_EQ(slider->GetLevel(), 0);
    EXPECT_EQ(_systemSettings.GetAVVolume(), 0);
    EXPECT_NE(Status().find("earphone_volume=0 "), std::string::npos);
}

// Level 20 times 5 gives 100. The touch goes down on level 3, so the test does not depend on the
// level the slider shows first.
TEST_F(SliderTest, ReleaseAtTheTopWritesOneHundredToTheHardwareAndTheSetting) {
    slider->SetActive();
    for (bool brightness : {true, false}) {
        slider->SetBrightnessMode(brightness);
        slider->Show();
        DragTo(3, 20);
        EXPECT_EQ(slider->GetLevel(), 20);
        EXPECT_FALSE(slider->IsDragging());
        if (brightness) {
            EXPECT_EQ(_systemSettings.GetBrightness(), 100);
            EXPECT_NE(Status().find("backlight=100 "), std::string::npos);
        } else {
            EXPECT_EQ(_systemSettings.GetAVVolume(), 100);
            EXPECT_NE(Status().find("earphone_volume=100 "), std::string::npos);
        }
    }
}

// SetActive is left out on purpose. The slider shows the volume, 50 / 5 = level 10, and the drag
// changes neither the level nor the setting.
TEST_F(SliderTest, AnInactiveSliderTakesNoTouches) {
    _systemSettings.SetAVVolume(50);
    slider->Show();
    DragTo(10, 20);
    EXPECT_EQ(slider->GetLevel(), 10);
    EXPECT_EQ(_systemSettings.GetAVVolume(), 50);
}

TEST_F(SliderTest, ItHidesFiveSecondsAfterTheLastTouchUnlessPinned) {
    slider->SetActive();
    slider->Show();
    Advance(4000);
    DragTo(5, 6);  // the touch starts the five seconds again
    Advance(4990);
    // At least 8990 ms have passed since Show, so the slider would be gone had the drag not
    // restarted the wait. The next 20 ms bring it to 5010 ms after the touch.
    EXPECT_TRUE(slider->IsWindowVisible());
    Advance(20);
    EXPECT_FALSE(slider->IsWindowVisible());
    EXPECT_FALSE(slider->IsShown());

    slider->SetPinned(true);
    slider->Show();
    DragTo(5, 7);
    Advance(60000, 100);
    EXPECT_TRUE(slider->IsWindowVisible());
}

// Inactive, the slider is gone 3000 + 2010 = 5010 ms after Show despite the restart call. Active,
// it is still visible 7990 ms after Show and goes 5010 ms after the restart.
TEST_F(SliderTest, RestartingTheHideTimerWorksOnlyWhileActive) {
    slider->Show();
    Advance(3000);
    slider->RestartHideTimer();  // inactive: the first five seconds still run
    Advance(2010);
    EXPECT_FALSE(slider->IsWindowVisible());

    slider->SetActive();
    slider->Show();
    Advance(3000);
    slider->RestartHideTimer();
    Advance(4990);
    EXPECT_TRUE(slider->IsWindowVisible());
    Advance(20);
    EXPECT_FALSE(slider->IsWindowVisible());
}

}  // namespace
