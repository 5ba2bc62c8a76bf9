// The engineering test page, opened from the settings page's Test section:
// the colours, the touch trace and the calibration it leads to, the key test
// and the motor and brake test.
#include "SettingsTestSupport.h"

#include "foundation/ProgramGlobals.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "screens/service/SettingsStyles.h"

#include "device/MOTLINK.h"

namespace settingstest {
namespace {

bool Visible(CWnd& window) { return window.m_hWnd && window.IsWindowVisible(); }

class EngineeringTest : public SettingsPageTest {
protected:
    explicit EngineeringTest(int width = kDefaultWidth, int height = kDefaultHeight)
        : SettingsPageTest(width, height) {}
    CEngineeringTestScreen& Test() { return page->TestScreen(); }
    void Machine(int type, int model) {
        static const char* const kTypes[] = {"treadmill", "elliptical", "bike", "vertan"};
        ASSERT_EQ(Sim(std::string("machine ") + kTypes[type] + " " + std::to_string(model)), "ok");
        _systemSettings.SetMachineType((tagMACHINE_TYPE)type);
        _systemSettings.SetModel(model);
    }
    void Choose(int test) {
        Open();
        ShowSection(SECTION_TEST);
        Press(SETTINGS_FIRST_CHOICE + test);
    }
    void Continue() {
        Test().PostMessage(WM_BUTTON_CLICK, 0, kEngineeringContinue);
        Pump();
    }
    // A stroke along the middle between the guide lines, `count` points.
    void Trace(int count, int offsetY = 0) {
        const int w = ScreenWidth();
        const double s = w == 1368 ? 728.0 / 1328.0 : 560.0 / 984.0;
        auto at = [&](int i) {
            const int x = 100 + i * (w - 400) / count;
            return POINT{x, (int)(s * x - 20 * s + 20) + offsetY};
        };
        TouchDown(at(0).x, at(0).y);
        for (int i = 1; i < count; ++i) TouchMove(at(i).x, at(i).y);
        TouchUp(at(count - 1).x, at(count - 1).y);
    }
};

TEST_F(EngineeringTest, TheColoursThenTheTouchTest) {
    Choose(0);
    ASSERT_TRUE(Visible(Test()));
    EXPECT_EQ(Test().Mode(), ENGINEERING_COLOURS);
    EXPECT_FALSE(Visible(Test().ContinueButton()));
    EXPECT_EQ(Pixel(5, ScreenHeight() - 5), RGB(255, 0, 0));
    Tap(300, 300);
    EXPECT_EQ(Pixel(5, ScreenHeight() - 5), RGB(0, 255, 0));
    Tap(300, 300);
    EXPECT_EQ(Pixel(5, ScreenHeight() - 5), RGB(0, 0, 255));
    Tap(300, 300);
    EXPECT_EQ(Test().Mode(), ENGINEERING_TOUCH);
    EXPECT_TRUE(Visible(Test().ContinueButton()));
    EXPECT_EQ(Test().Status().GetText(), S(401));
}

TEST_F(EngineeringTest, TheTraceTable) {
    const EngineeringLayout& l = CEngineeringTestScreen::Layout();
    const double s = (double)(l.lineAEnd.y - l.lineAStart.y) / (l.lineAEnd.x - l.lineAStart.x);
    std::vector<POINT> inside;
    for (int i = 0; i < 21; ++i) inside.push_back(POINT{100 + 40 * i, (int)(s * (100 + 40 * i))});
    EXPECT_TRUE(CEngineeringTestScreen::CheckTouchTrace(inside));
    std::vector<POINT> onUpper = inside;
    onUpper.push_back(POINT{0, 40});  // exactly on guide line A
    EXPECT_TRUE(CEngineeringTestScreen::CheckTouchTrace(onUpper));
    std::vector<POINT> outside = inside;
    outside.push_back(POINT{500, (int)(s * 500 + 41)});
    EXPECT_FALSE(CEngineeringTestScreen::CheckTouchTrace(outside));

    // On the screen: 20 points inside fail, 21 pass.
    Choose(0);
    Tap(300, 300);
    Tap(300, 300);
    Tap(300, 300);
    ASSERT_EQ(Test().Mode(), ENGINEERING_TOUCH);
    Trace(20);
    EXPECT_EQ(Test().TracePoints().size(), 20u);
    EXPECT_FALSE(Test().TracePassed());
    EXPECT_EQ(Test().Status().GetText(), S(417));
    Trace(21);
    EXPECT_TRUE(Test().TracePassed());
    EXPECT_EQ(Test().Status().GetText(), S(416));
}

TEST_F(EngineeringTest, ContinueCalibratesOnlyAfterAFailedTrace) {
    Open();
    Test().SetMode(ENGINEERING_TOUCH);
    Pump();
    Continue();
    EXPECT_EQ(Posted(WM_CONSOLE_CALIBRATE_TOUCH), 0) << "without a trace the flag stays passed";
    EXPECT_FALSE(Visible(Test()));

    Test().SetMode(ENGINEERING_TOUCH);
    Pump();
    Trace(30, 150);
    ASSERT_FALSE(Test().TracePassed());
    Continue();
    EXPECT_EQ(Posted(WM_CONSOLE_CALIBRATE_TOUCH), 1) << "the main window calibrates and keeps it";
    EXPECT_FALSE(Visible(Test()));
}

TEST_F(EngineeringTest, TheKeyTestListsNewestFirst) {
    Choose(1);
    ASSERT_EQ(Test().Mode(), ENGINEERING_KEYS);
    for (int key : {38, 38, 57, 99}) page->SendMessage(WM_CONSOLE_KEY, key, 0);
    Pump();
    EXPECT_EQ(Test().Column(0).GetText(), L"4\n3\n2\n1\n");
    EXPECT_EQ(Test().Column(1).GetText(), L"0x63\n0x39\n0x26\n0x26\n");
    EXPECT_EQ(Test().Column(2).GetText(), L"--\n" + S(386) + L" + " + S(383) + L"\n" + S(385) + L"\n" + S(385) + L"\n");
    EXPECT_EQ(Test().Column(3).GetText(), S(72) + L"\n" + S(72) + L"\n" + S(73) + L"\n" + S(73) + L"\n");
    EXPECT_EQ(CEngineeringTestScreen::KeyFunctionText(16), L"0");
    EXPECT_EQ(CEngineeringTestScreen::KeyCombinationId(62), 72);
    Continue();
    EXPECT_FALSE(Visible(Test()));
    // Hidden, the page gets no keys.
    page->SendMessage(WM_CONSOLE_KEY, 38, 0);
    Pump();
    EXPECT_EQ(Test().Column(0).GetText(), L"4\n3\n2\n1\n");
}

TEST_F(EngineeringTest, TheHardwareTestOnABigTreadmill) {
    Machine(0, 4);
    Choose(3);
    ASSERT_EQ(Test().Mode(), ENGINEERING_HARDWARE);
    CNumericKeypad* speed = Test().Keypad(0);
    CNumericKeypad* incline = Test().Keypad(1);
    ASSERT_TRUE(Visible(*speed));
    EXPECT_DOUBLE_EQ(incline->GetMinimum(), _systemSettings.GetMinInclineADC());
    EXPECT_DOUBLE_EQ(incline->GetMaximum(), _systemSettings.GetMaxInclineADC());
    EXPECT_EQ(Test().HeartRate().GetText(), S(6) + L": ---");
    incline->SetValue(_systemSettings.GetMaxInclineADC(), false);
    Test().SendMessage(WM_VALUE_CHANGED, (WPARAM)incline, 0);
    EXPECT_EQ(SimStatus("incline_flag"), "1");
    ASSERT_EQ(Sim("grips on"), "ok");
    ASSERT_EQ(Sim("hr 97"), "ok");
    Advance(2000, 100);
    EXPECT_EQ(Test().HeartRate().GetText(), S(6) + L": 97");
    Continue();
    EXPECT_FALSE(Visible(Test()));
    EXPECT_EQ(SimStatus("incline_flag"), "1");
    EXPECT_EQ(Test().Mode(), ENGINEERING_COLOURS);
    ClearLog();
    Advance(4000, 1000);
    for (const guitest::Dispatched& d : LogOf(WM_TIMER)) EXPECT_NE(d.wParam, TIMER_HARDWARE_TEST);
}

// Once the console is asked to end it brings the machine to rest: the
// hardware test's keypads command nothing after that, on any machine.
TEST_F(EngineeringTest, AfterAnEndRequestTheHardwareTestStartsNothing) {
    struct Case {
        int type, model, keypad;
        const char* field;
    } cases[] = {{0, 0, 0, "belt_rpm"}, {0, 0, 1, "incline_adc"}, {2, 0, 1, "ecb_counter"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Machine(c.type, c.model);
        Choose(3);
        const std::string before = SimStatus(c.field);
        g_consoleEndRequested = true;
        CNumericKeypad* keypad = Test().Keypad(c.keypad);
        keypad->SetValue(c.keypad == 0 ? 2000 : 120, false);
        Test().SendMessage(WM_VALUE_CHANGED, (WPARAM)keypad, 0);
        Advance(3000, 100);
        const std::string after = SimStatus(c.field);
        g_consoleEndRequested = false;
        EXPECT_EQ(after, before);
        Continue();
    }
}

TEST_F(EngineeringTest, TheHardwareTestOnBrakeMachines) {
    for (auto [model, pwm] : {std::pair{0, false}, std::pair{4, true}}) {
        Machine(2, model);
        Choose(3);
        CNumericKeypad* brake = Test().Keypad(1);
        EXPECT_DOUBLE_EQ(brake->GetMaximum(), 300.0);
        brake->SetValue(120, false);
        Test().SendMessage(WM_VALUE_CHANGED, (WPARAM)brake, 0);
        EXPECT_EQ(SimStatus("ecb_counter"), pwm ? SimStatus("ecb_counter") : "120") << model;
        Continue();
        if (pwm) EXPECT_EQ(SimStatus("pwm"), "0");
        else EXPECT_EQ(SimStatus("ecb_counter"), "0");
    }
}

// Settings, Test, Hardware test on a bike: the RPM column is a reading, as
// on the workout page: a touch on its bar changes nothing, and it is not
// faded (its info button stood dim in an empty panel).
TEST_F(EngineeringTest, TheBikesRpmColumnIsAReadingNotAFadedKeypad) {
    Machine(2, 0);
    Choose(3);
    CNumericKeypad* rpm = Test().Keypad(0);
    ASSERT_TRUE(Visible(*rpm));
    EXPECT_TRUE(rpm->IsEnabled());
    const double before = rpm->GetValue();
    const RECT bar = rpm->GetBarRect(), at = rpm->GetRect();
    Drag(at.left + (bar.left + bar.right) / 2, at.top + bar.bottom - 2, at.left + (bar.left + bar.right) / 2,
         at.top + bar.top + 2);
    EXPECT_EQ(rpm->GetValue(), before);
    Continue();
}

// The bike's hardware test on the 10-inch screen, its brake column cut by
// the screen's right edge: the column's title (either brake's) stands on one
// line, or on two with two pixel rows free above and below them, inside
// the column's title band and on the screen, in every language (the
// Japanese one stood on two lines in a box one line and a half high).
class TenInchEngineeringTest : public EngineeringTest {
protected:
    TenInchEngineeringTest() : EngineeringTest(1024, 600) {}
};

TEST_F(TenInchEngineeringTest, TheBrakeColumnsTitleFitsItsBand) {
    constexpr int kClear = 2;
    for (int language = 0; language <= 8; ++language) {
        UseConsolePacks(language);
        for (const int model : {0, 4}) {
            SCOPED_TRACE("language " + std::to_string(language) + ", model " + std::to_string(model));
            Machine(2, model);
            Choose(3);
            CNumericKeypad* brake = Test().Keypad(1);
            CTextElement* title = brake->GetTitle();
            ASSERT_NE(title, nullptr);
            const RECT box = title->GetBoundingRect();
            const int lines = (int)title->GetRows().size(), line = title->GetLineHeight();
            EXPECT_LE(lines, 2);
            if (lines > 1) EXPECT_LE(lines * line + 2 * kClear, box.bottom - box.top);
            EXPECT_LE(brake->GetRect().left + box.right, ScreenWidth());
            EXPECT_GE(box.left, 0);
            Continue();
        }
    }
}

}  // namespace
}  // namespace settingstest
