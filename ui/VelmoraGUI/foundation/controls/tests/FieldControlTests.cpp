// The set-up of a keypad for the field kinds whose row follows the settings
// (units, machine type, model), the kinds that set only the range, and the
// values a row takes from settings outside its range.
#include "ControlsTestSupport.h"

#include "foundation/TextElement.h"
#include "foundation/controls/values/FieldControls.h"
#include "foundation/controls/values/NumericKeypad.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMetric = 0, kImperial = 1;
constexpr UINT kKeptTitle = 1;
constexpr UINT kKeptHelpTitle = 7, kKeptHelpText = 8;
constexpr double kKeptStep = 0.7, kKeptPageStep = 0.9, kKeptValue = 999;

// A speed stored in hundredths as the fields show it: scaled in single
// precision, as the settings pages have always shown it.
double Speed(int hundredths) { return (double)((float)hundredths * 0.01f); }

class FieldControlTest : public controlstest::WindowTest {
protected:
    FieldControlTest() {
        _was = {S().GetMachineType(), S().GetModel(),   S().UnitsInUse(),        S().GetWeight(),
                S().GetAge(),         S().GetTime(),    S().GetMaxWorkoutTime(), S().GetPauseTime(),
                S().GetBrightness(),  S().GetIsInClub()};
        UseConsolePacks(0);
        _page = std::make_unique<CBaseWnd>();
        _page->Create(Main(), 0, 0, ScreenWidth(), ScreenHeight());
        _keypad = std::make_unique<CNumericKeypad>(g_layoutMetrics, g_imageModule, 573, 226, 225, 224, false);
        _keypad->CreateControls(_page.get(), g_imageModule, 300, 90);
        _keypad->SetLayoutIndex(3);
        Machine(MACHINE_TREADMILL, 0, kImperial);
    }
    ~FieldControlTest() override {
        _keypad.reset();
        _page.reset();
        // The settings are the process's: what the next test's pages show.
        S().SetMachineType(_was.type);
        S().SetModel(_was.model);
        S().SetUnits(_was.units);
        S().SetWeight(_was.weight);
        S().SetAge(_was.age);
        S().SetTime(_was.time);
        S().SetMaxWorkoutTime(_was.maxWorkoutTime);
        S().SetPauseTime(_was.pauseTime);
        S().SetBrightness(_was.brightness);
        S().SetIsInClub(_was.club);
    }
    static CSystemSettings& S() { return _systemSettings; }
    struct Settings {
        tagMACHINE_TYPE type;
        int model;
        Units units;
        int weight, age, time, maxWorkoutTime, pauseTime, brightness;
        bool club;
    } _was{};

    // The machine and the units, then the stored values the rows start from
    // (a new model resets some of them).
    static void Machine(tagMACHINE_TYPE type, int model, int units) {
        S().SetMachineType(type);
        S().SetModel(model);
        S().SetUnits(UnitsFromStored(units));
        S().SetWeight(150);  // pounds: 68 kg
        S().SetAge(40);
        S().SetTime(1230);  // 20.5 minutes
        S().SetMaxWorkoutTime(60);
        S().SetPauseTime(120);
        S().SetBrightness(80);
    }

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
    CNumericKeypad& Field(int kind) {
        CNumericKeypad& keypad = Prepared();
        SetFieldRange(&keypad, kind, false);
        return keypad;
    }
    static UINT Title(CNumericKeypad& keypad) { return (UINT)keypad.GetTitle()->GetStringId(); }
    static bool HalfMinutes(CNumericKeypad& keypad) { return keypad.GetShownText().find(L':') != std::wstring::npos; }

    std::unique_ptr<CBaseWnd> _page;
    std::unique_ptr<CNumericKeypad> _keypad;
};

// The weight in the units shown, the distance in miles or kilometres, and the
// speed titles; the speeds are the settings' hundredths as single precision.
TEST_F(FieldControlTest, TheUnitsChooseTitlesRangesAndTheWeightShown) {
    struct Case {
        int units, kind;
        double minimum, maximum;
        UINT title, helpTitle, helpText;
        double value;
    };
    const Case cases[] = {
        {kMetric, 0, 20, 170, 60, 60, 110, 68},
        {kImperial, 0, 50, 375, 60, 60, 110, 150},
        {kMetric, 25, 20, 170, 213, 0, 0, 68},
        {kImperial, 25, 50, 375, 213, 0, 0, 150},
        {kMetric, 13, 1, 50, 27, 27, 166, 1},
        {kImperial, 13, 1, 30, 26, 26, 165, 1},
        {kMetric, 14, 0, 0, 27, 27, 165, 0},
        {kImperial, 14, 0, 0, 26, 26, 165, 0},
        {kMetric, 5, Speed(80), Speed(2000), 25, 33, 113, Speed(80)},
        {kImperial, 5, Speed(50), Speed(1200), 24, 33, 113, Speed(50)},
        {kMetric, 6, Speed(80), Speed(320), 25, 33, 113, Speed(80)},
        {kImperial, 6, Speed(50), Speed(200), 24, 33, 113, Speed(50)},
        // The model's lowest speed comes in clamped to the lowest maximum.
        {kMetric, 7, Speed(480), Speed(2000), 25, 33, 113, Speed(480)},
        {kImperial, 7, Speed(300), Speed(1200), 24, 33, 113, Speed(300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("units " + std::to_string(c.units) + " kind " + std::to_string(c.kind));
        Machine(MACHINE_TREADMILL, 0, c.units);
        CNumericKeypad& keypad = Field(c.kind);
        EXPECT_EQ(keypad.GetMinimum(), c.minimum);
        EXPECT_EQ(keypad.GetMaximum(), c.maximum);
        EXPECT_EQ(Title(keypad), c.title);
        EXPECT_EQ(keypad.GetHelpTitleId(), c.helpTitle);
        EXPECT_EQ(keypad.GetHelpTextId(), c.helpText);
        EXPECT_EQ(keypad.GetValue(), c.value);
    }
}

// A stored units value other than 0 and 1 reads as metric in every field:
// each kind's range, title, help, steps and value are the metric ones, in
// club use too (the club speeds), and the speed titles agree with the limits.
TEST_F(FieldControlTest, AStoredUnitsValueOtherThanImperialReadsAsMetricInEveryField) {
    using Shown = std::vector<double>;
    const auto shown = [this](int kind) {
        CNumericKeypad& keypad = Field(kind);
        return Shown{keypad.GetMinimum(),
                     keypad.GetMaximum(),
                     (double)Title(keypad),
                     (double)keypad.GetHelpTitleId(),
                     (double)keypad.GetHelpTextId(),
                     keypad.GetStep(),
                     keypad.GetPageStep(),
                     keypad.GetValue(),
                     (double)HalfMinutes(keypad)};
    };
    for (const bool club : {false, true}) {
        Machine(MACHINE_TREADMILL, 1, kMetric);
        S().SetIsInClub(club);
        for (int kind = 0; kind < kFieldKindCount; ++kind) {
            SCOPED_TRACE("kind " + std::to_string(kind) + (club ? " in club use" : ""));
            S().UpdateConfig(L"units", kMetric);
            const Shown metric = shown(kind);
            S().UpdateConfig(L"units", 2);
            EXPECT_EQ(shown(kind), metric);
        }
    }
}

TEST_F(FieldControlTest, TheClubSpeedsAreTheStoredOnesInTheUnitsShown) {
    S().SetStartMPH(60);
    S().SetMaxMPH(1000);
    S().SetStartKPH(100);
    S().SetMaxKPH(1600);
    for (int units : {kMetric, kImperial}) {
        S().SetUnits(UnitsFromStored(units));
        CNumericKeypad& keypad = Field(4);
        EXPECT_EQ(keypad.GetMinimum(), units == kMetric ? Speed(100) : Speed(60)) << units;
        EXPECT_EQ(keypad.GetMaximum(), units == kMetric ? Speed(1600) : Speed(1000)) << units;
    }
}

// The machine type chooses the cadence title and the first watts; the type
// and model give the weight, level, speed and incline limits.
TEST_F(FieldControlTest, TheMachineAndModelGiveTheLimits) {
    struct Case {
        tagMACHINE_TYPE type;
        int model, kind;
        double minimum, maximum;
    };
    const Case cases[] = {
        {MACHINE_TREADMILL, 3, 0, 50, 400},
        {MACHINE_ELLIPTICAL, 2, 0, 50, 300},
        {MACHINE_VERTAN, 1, 25, 50, 325},
        {MACHINE_TREADMILL, 3, 5, Speed(30), Speed(1200)},
        {MACHINE_TREADMILL, 5, 5, 0, Speed(1200)},
        {MACHINE_TREADMILL, 5, 6, 0, Speed(200)},
        {MACHINE_BIKE, 0, 3, 1, 20},
        {MACHINE_BIKE, 4, 3, 1, 30},
        {MACHINE_TREADMILL, 0, 11, 0, 15},
        {MACHINE_TREADMILL, 0, 34, 0, 150},
        {MACHINE_VERTAN, 0, 11, 0, 10},
        {MACHINE_VERTAN, 0, 34, 0, 100},
        {MACHINE_BIKE, 0, 11, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " model " + std::to_string(c.model) + " kind " +
                     std::to_string(c.kind));
        Machine(c.type, c.model, kImperial);
        CNumericKeypad& keypad = Field(c.kind);
        EXPECT_DOUBLE_EQ(keypad.GetMinimum(), c.minimum);
        EXPECT_DOUBLE_EQ(keypad.GetMaximum(), c.maximum);
    }

    struct Kind {
        tagMACHINE_TYPE type;
        UINT cadenceTitle;
        double watts;
    };
    for (Kind k : {Kind{MACHINE_TREADMILL, 86, 125}, Kind{MACHINE_ELLIPTICAL, 275, 125}, Kind{MACHINE_BIKE, 86, 100},
                   Kind{MACHINE_VERTAN, 275, 125}}) {
        Machine(k.type, 0, kImperial);
        EXPECT_EQ(Title(Field(30)), k.cadenceTitle) << k.type;
        EXPECT_EQ(Field(29).GetValue(), k.watts) << k.type;
    }
}

// Kind 17 and the kinds outside the table set the range alone (0..0 unless
// given) and clear the half-minute display; everything else stays.
TEST_F(FieldControlTest, RangeOnlyKindsLeaveTheRestAsItWas) {
    struct Case {
        int kind;
        bool given;
    };
    for (Case c : {Case{-1, false}, Case{17, false}, Case{kFieldKindCount, false}, Case{17, true}, Case{40, true}}) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.given ? " given" : ""));
        CNumericKeypad& keypad = Prepared();
        if (c.given) SetupFieldControl(&keypad, c.kind, 3, 9, false);
        else SetFieldRange(&keypad, c.kind, false);
        EXPECT_EQ(keypad.GetMinimum(), c.given ? 3 : 0);
        EXPECT_EQ(keypad.GetMaximum(), c.given ? 9 : 0);
        EXPECT_EQ(Title(keypad), kKeptTitle);
        EXPECT_EQ(keypad.GetStep(), kKeptStep);
        EXPECT_EQ(keypad.GetPageStep(), kKeptPageStep);
        EXPECT_EQ(keypad.GetHelpTitleId(), kKeptHelpTitle);
        EXPECT_EQ(keypad.GetHelpTextId(), kKeptHelpText);
        EXPECT_EQ(keypad.GetValue(), kKeptValue);
        EXPECT_FALSE(HalfMinutes(keypad));
    }
}

// A field handed from a kind with help to one without shows no help; a row
// without a value keeps the field's.
TEST_F(FieldControlTest, RowsWithoutHelpClearItAndRowsWithoutAValueKeepIt) {
    CNumericKeypad& keypad = Field(0);
    ASSERT_EQ(keypad.GetHelpTitleId(), 60u);
    for (int kind : {18, 24, 30, 31}) {
        SetFieldRange(&keypad, 0, false);
        keypad.SetValue(222, false);
        SetFieldRange(&keypad, kind, false);
        EXPECT_EQ(keypad.GetHelpTitleId(), 0u) << kind;
        EXPECT_EQ(keypad.GetHelpTextId(), 0u) << kind;
        EXPECT_EQ(keypad.GetValue(), kind == 24 ? 40 : 222) << kind;  // the default age
    }
}

// Stored values come in clamped to the kind's range; times in whole minutes,
// or in half minutes for kFieldHalfMinutes; the odometer and hour meter show the
// maximum they are given.
TEST_F(FieldControlTest, StoredValuesComeInClampedAndInTheFieldsUnits) {
    struct Case {
        int kind;
        void (*store)();
        double value;
    };
    const Case cases[] = {
        {1, [] { S().SetAge(200); }, 120},
        {24, [] { S().SetAge(5); }, 13},
        {0, [] { S().SetWeight(1); }, 50},
        {32, [] { S().SetBrightness(5); }, 20},
        {19, [] { S().SetMaxWorkoutTime(200); }, 120},
        {10, [] {}, 20},
        {21, [] {}, 2},
        {33, [] {}, 20.5},
    };
    for (const Case& c : cases) {
        Machine(MACHINE_TREADMILL, 0, kImperial);
        c.store();
        EXPECT_EQ(Field(c.kind).GetValue(), c.value) << c.kind;
    }

    CNumericKeypad& keypad = Prepared();
    SetupFieldControl(&keypad, 14, 0, 12345.5, false);
    EXPECT_EQ(keypad.GetValue(), 12345.5);
    SetupFieldControl(&keypad, 15, 0, 871.25, false);
    EXPECT_EQ(keypad.GetValue(), 871.25);
}

TEST_F(FieldControlTest, HalfMinutesShowUntilTheNextKind) {
    CNumericKeypad& keypad = Field(33);
    EXPECT_EQ(keypad.GetShownText(), L"20:30");
    keypad.SetValue(7, false);
    EXPECT_EQ(keypad.GetShownText(), L"7:00");
    SetFieldRange(&keypad, 2, false);
    EXPECT_FALSE(HalfMinutes(keypad));
}

}  // namespace
