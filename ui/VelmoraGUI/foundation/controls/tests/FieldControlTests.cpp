// The set-up of a keypad for each of the 35 field kinds, under both units
// and the four machine types, and their edge cases.
#include "ControlsTestSupport.h"

#include "FieldControls.h"
#include "NumericKeypad.h"
#include "foundation/TextElement.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr UINT kKeptTitle = 1;
constexpr UINT kKeptHelpTitle = 7, kKeptHelpText = 8;
constexpr double kKeptStep = 0.7, kKeptPageStep = 0.9, kKeptValue = 999;
constexpr double kKept = -12345;  // "the table sets nothing here"

struct Expected {
    double minimum, maximum;
    UINT title;  // kKeptTitle: unchanged
    double step, pageStep;
    UINT helpTitle, helpText;
    double value;  // kKept: unchanged
    bool halfMinute;
};

struct Setting {
    int units, machineType;
};

class FieldControlTest : public controlstest::WindowTest, public ::testing::WithParamInterface<Setting> {
protected:
    FieldControlTest() {
        UseConsolePacks(0);
        _page = std::make_unique<CBaseWnd>();
        _page->Create(Main(), 0, 0, ScreenWidth(), ScreenHeight());
        _keypad = std::make_unique<CNumericKeypad>(g_layoutMetrics, g_imageModule, 573, 226, 225, 224, false);
        _keypad->CreateControls(_page.get(), g_imageModule, 300, 90);
        _keypad->SetLayoutIndex(3);
        S().SetMachineType((tagMACHINE_TYPE)GetParam().machineType);
        S().SetUnits(GetParam().units);
        S().SetWeight(150);
        S().SetAge(40);
        S().SetTime(1230);
        S().SetMaxWorkoutTime(60);
        S().SetPauseTime(120);
        S().SetWarmupTime(180);
        S().SetCoolDownTime(240);
        S().SetAVVolume(35);
        S().SetDefaultTargetHR(70);
        S().SetDefaultResLevel(4);
        S().SetProgramSpeed(3);
        S().SetBrightness(80);
    }
    ~FieldControlTest() override {
        _keypad.reset();
        _page.reset();
    }
    static CSystemSettings& S() { return _systemSettings; }

    // A keypad with values no kind sets, so that what a kind leaves shows.
    CNumericKeypad& Prepared() {
        _keypad->SetTitleId(kKeptTitle, false);
        _keypad->SetHelpIds(kKeptHelpTitle, kKeptHelpText);
        _keypad->SetStep(kKeptStep);
        _keypad->SetPageStep(kKeptPageStep);
        _keypad->SetRange(0, 1000);
        _keypad->SetValue(kKeptValue, true);
        _keypad->SetHalfMinuteFormat(true);
        return *_keypad;
    }

    // What the field table says for `kind` under the current settings.
    static Expected ExpectedFor(int kind) {
        const int units = S().GetUnits(), type = S().GetMachineType();
        const bool metric = units != 1;
        const double minWeight = S().GetModelMinWeight(), maxWeight = S().GetModelMaxWeight();
        const double weight = metric ? 68 : 150;  // 150 lb is 68 kg
        auto speed = [](int hundredths) { return (double)((float)hundredths * 0.01f); };
        const double minSpeed = speed(S().GetModelMinSpeed());
        const UINT speedTitle = units != 0 ? 24 : 25;
        const double minIncline = S().GetModelMinIncline(), maxIncline = S().GetModelMaxIncline();
        const UINT kt = kKeptTitle, h1 = kKeptHelpTitle, h2 = kKeptHelpText;
        switch (kind) {
        case 0: return {minWeight, maxWeight, 60, 1, 10, 60, 110, weight, false};
        case 1: return {13, 120, 59, 1, 10, 59, 111, 40, false};
        case 2: return {1, 20, 23, 1, 1, 23, 112, 1, false};
        case 3: return {1, (double)S().GetMaxLevels(), 85, 1, 1, 85, 112, 4, false};
        case 4: return {speed(S().GetClubMinSpeed()), speed(S().GetClubMaxSpeed()), speedTitle, 0.1, 1, 33, 113, minSpeed, false};
        case 5: return {minSpeed, speed(S().GetModelMaxSpeed()), speedTitle, 0.1, 1, 33, 113, minSpeed, false};
        case 6: return {minSpeed, speed(S().GetMaxStartSpeed()), speedTitle, 0.1, 1, 33, 113, minSpeed, false};
        case 7: return {speed(S().GetMinMaxSpeed()), speed(S().GetModelMaxSpeed()), speedTitle, 0.1, 1, 33, 113, minSpeed, false};
        case 8: return {50, 90, 64, 1, 5, 64, 114, 70, false};
        case 9: return {50, 190, 99, 1, 5, 64, 114, 80, false};
        case 10: return {5, 60, 56, 1, 10, 56, 115, 20, false};
        case 11: return {minIncline * 0.01, maxIncline * 0.01, 84, 0.5, 1, 84, 118, 0, false};
        case 12: return {100, 3000, 31, 1, 10, 31, 164, 100, false};
        case 13: return metric ? Expected{1, 50, 27, 0.25, 10, 27, 166, 1, false}
                               : Expected{1, 30, 26, 0.25, 10, 26, 165, 1, false};
        case 14: return {0, 0, units != 0 ? 26u : 27u, 0.25, 10, units != 0 ? 26u : 27u, 165, 0, false};
        case 15: return {0, 0, 409, 0.1, 10, 56, 115, 0, false};
        case 16: return {0, 220, 78, 1, 1, 78, 114, 135, false};
        case 17: return {0, 0, kt, kKeptStep, kKeptPageStep, h1, h2, kKept, false};
        case 18: return {0, 0, 84, 1, 10, 0, 0, kKept, false};
        case 19: return {30, 120, 208, 1, 10, 0, 0, 60, false};
        case 20: return {5, 60, 209, 1, 10, 0, 0, 20, false};
        case 21: return {1, 5, 210, 1, 10, 0, 0, 2, false};
        case 22: return {1, 5, 211, 1, 10, 0, 0, 3, false};
        case 23: return {1, 5, 77, 1, 10, 0, 0, 4, false};
        case 24: return {13, 120, 212, 1, 10, 0, 0, 40, false};
        case 25: return {minWeight, maxWeight, 213, 1, 10, 0, 0, weight, false};
        case 26: return {0, 100, 215, 5, 10, 0, 0, 35, false};
        case 27: return {50, 90, 216, 1, 1, 0, 0, 70, false};
        case 28: return {1, 5, 221, 1, 1, 0, 0, 3, false};
        case 29: return {25, 400, 13, 5, 10, 13, 112, type == 2 ? 100.0 : 125.0, false};
        case 30: return {0, 140, type == 1 || type == 3 ? 275u : 86u, 1, 10, 0, 0, kKept, false};
        case 31: return {0, 0, 85, 1, 10, 0, 0, kKept, false};
        case 32: return {20, 100, 430, 1, 5, 0, 0, 80, false};
        case 33: return {0.5, 60, 56, 0.5, 10, 56, 115, 20.5, true};
        case 34: return {minIncline * 0.1, maxIncline * 0.1, 84, 5, 5, 84, 118, 0, false};
        default: return {0, 0, kt, kKeptStep, kKeptPageStep, h1, h2, kKept, false};
        }
    }

    std::unique_ptr<CBaseWnd> _page;
    std::unique_ptr<CNumericKeypad> _keypad;
};

TEST_P(FieldControlTest, EveryKindSetsWhatItsRowGives) {
    for (int kind = -1; kind <= kFieldKindCount; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        CNumericKeypad& keypad = Prepared();
        SetFieldRange(&keypad, kind, false);
        Expected e = ExpectedFor(kind);
        // The keypad takes a range that ends below its start as its start
        // alone (a maximum speed below the model's on some machines).
        e.maximum = std::max(e.maximum, e.minimum);
        EXPECT_EQ(keypad.GetMinimum(), e.minimum);
        EXPECT_EQ(keypad.GetMaximum(), e.maximum);
        EXPECT_EQ((UINT)keypad.GetTitle()->GetStringId(), e.title);
        EXPECT_EQ(keypad.GetStep(), e.step);
        EXPECT_EQ(keypad.GetPageStep(), e.pageStep);
        EXPECT_EQ(keypad.GetHelpTitleId(), e.helpTitle);
        EXPECT_EQ(keypad.GetHelpTextId(), e.helpText);
        EXPECT_EQ(keypad.GetValue(), e.value == kKept ? kKeptValue : std::clamp(e.value, e.minimum, e.maximum));
        EXPECT_EQ(keypad.GetShownText().find(L':') != std::wstring::npos, e.halfMinute);
    }
}

INSTANTIATE_TEST_SUITE_P(FieldKinds, FieldControlTest,
                         ::testing::Values(Setting{0, 0}, Setting{1, 0}, Setting{0, 1}, Setting{1, 1}, Setting{0, 2},
                                           Setting{1, 2}, Setting{0, 3}, Setting{1, 3}),
                         [](const ::testing::TestParamInfo<Setting>& info) {
                             return "units" + std::to_string(info.param.units) + "_type" +
                                    std::to_string(info.param.machineType);
                         });

class FieldControlEdge : public FieldControlTest {};

TEST_P(FieldControlEdge, GivenRangesHalfMinutesAndClamping) {
    CNumericKeypad& keypad = Prepared();
    // Odometer and hour meter: a range of their own gives their value.
    SetupFieldControl(&keypad, 14, 0, 12345.5, false);
    EXPECT_EQ(keypad.GetValue(), 12345.5);
    SetupFieldControl(&keypad, 15, 0, 871.25, false);
    EXPECT_EQ(keypad.GetValue(), 871.25);

    // 20.5 minutes in half minutes, and the next kind clears that display.
    SetFieldRange(&keypad, 33, false);
    EXPECT_EQ(keypad.GetShownText(), L"20:30");
    keypad.SetValue(7, false);
    EXPECT_EQ(keypad.GetShownText(), L"7:00");
    SetFieldRange(&keypad, 2, false);
    EXPECT_EQ(keypad.GetShownText().find(L':'), std::wstring::npos);

    // Settings outside the kind's range come in clamped.
    S().SetAge(200);
    SetFieldRange(&keypad, 1, false);
    EXPECT_EQ(keypad.GetValue(), 120);
    S().SetWeight(1);
    SetFieldRange(&keypad, 0, false);
    EXPECT_EQ(keypad.GetValue(), keypad.GetMinimum());
    // A kind above 34 after a kind with help keeps that help.
    SetFieldRange(&keypad, 40, false);
    EXPECT_EQ(keypad.GetHelpTitleId(), 60u);
    EXPECT_EQ(keypad.GetMaximum(), 0);
}

INSTANTIATE_TEST_SUITE_P(FieldKinds, FieldControlEdge, ::testing::Values(Setting{0, 0}, Setting{1, 2}),
                         [](const ::testing::TestParamInfo<Setting>& info) {
                             return "units" + std::to_string(info.param.units) + "_type" +
                                    std::to_string(info.param.machineType);
                         });

}  // namespace
