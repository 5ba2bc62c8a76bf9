// SetFieldRange and SetupFieldControl over the table of the field kinds.
#include "FieldControls.h"

#include "NumericKeypad.h"
#include "device/Corvix.h"
#include "settings/SystemSettings.h"

namespace {

// Bounds in the units the field shows, so a row converts stored hundredths before it fills one in:
// a speed limit stored as 1200 goes in as 12.
struct Range {
    double minimum, maximum;
};

// The help title need not be the field's own title: the speed rows show title 24 or 25 by units,
// but their help goes under 33.
struct HelpIds {
    UINT title, text;
};

// One row of the table. Functions read the settings at the call, so that a
// row follows the current units, machine type and model.
struct FieldRow {
    // Called without a null check, so a row with no bounds of its own points to Fixed00. Only
    // SetFieldRange calls it; bounds passed straight to SetupFieldControl are not compared with
    // it.
    Range (*range)();
    UINT (*title)();              // null: the row sets nothing but the range (kFieldRangeOnly)
    // The argument is the title just chosen for the field, which lets row 14 head its help with
    // the miles or kilometres title without asking for the units again.
    HelpIds (*help)(UINT title);  // null: the kind has no help, and clears it
    // Both in the units of the range. FormatKeypadValue derives the decimals from the step it is
    // given: 0.25 gives two, 0.1 or 0.5 gives one, and 1 or more gives none.
    double step, pageStep;
    // The argument is the maximum handed to SetupFieldControl. Rows 14 and 15 return it unchanged,
    // so a meter's reading arrives as the upper bound: a maximum of 1234.5 is also the first
    // value.
    double (*value)(double maximum);  // null: the value stays
    // Set in row 33 alone. In this format FormatKeypadValue writes 20.5 as 20:30 and 20 as 20:00.
    bool halfMinute;
};

// Handed out by reference, so the table holds no copy of a setting and a change shows the next
// time a keypad is set up.
CSystemSettings& S() { return _systemSettings; }

// The stored speeds are hundredths, scaled in single precision: the fields
// show the float value the settings pages have always shown for them.
double Speed(int hundredths) { return (double)((float)hundredths * 0.01f); }

// The weight setting is in pounds; metric fields show whole kilograms.
double ShownWeight() {
    const int pounds = S().GetWeight();
    // The cast drops the fraction, so the added half rounds to the nearest kilogram: 160 pounds
    // are about 72.57 kg, which becomes 73.07 and then 73. This holds for weights that are not
    // negative. Units other than metric show the pounds unchanged.
    return S().UnitsInUse() == Units::Metric ? (double)(int)(pounds * kKgPerPoundSixPlaces + 0.5) : (double)pounds;
}

// The integer division drops seconds that do not fill a minute: 1230 gives 20. Row 33 divides by
// 60.0 instead and gets 20.5, which its half-minute format needs.
double Minutes(int seconds) { return (double)(seconds / 60); }

// Row 13 repeats these two numbers as literals in its help ids, so a change here has to be made
// there too. Row 14 passes the chosen title on and follows by itself.
constexpr UINT kMilesTitle = 26, kKilometresTitle = 27;

// For rows whose real bounds come from a caller of SetupFieldControl. Through SetFieldRange such a
// row gets 0 to 0, and rows 14 and 15 then start at 0 as well.
Range Fixed00() { return {0, 0}; }

// clang-format off
const FieldRow kFieldKinds[kFieldKindCount] = {
    /*  0 weight */ {[] { return Range{(double)S().GetModelMinWeight(), (double)S().GetModelMaxWeight()}; },
                     [] { return 60u; }, [](UINT) { return HelpIds{60, 110}; }, 1, 10,
                     [](double) { return ShownWeight(); }, false},
    /*  1 age */ {[] { return Range{13, 120}; }, [] { return 59u; }, [](UINT) { return HelpIds{59, 111}; }, 1, 10,
                  [](double) { return (double)S().GetAge(); }, false},
    /*  2 level */ {[] { return Range{1, 20}; }, [] { return 23u; }, [](UINT) { return HelpIds{23, 112}; }, 1, 1,
                    [](double) { return 1.0; }, false},
    /*  3 resistance level */ {[] { return Range{(double)S().GetMinLevels(), (double)S().GetMaxLevels()}; },
                               [] { return 85u; }, [](UINT) { return HelpIds{85, 112}; }, 1, 1,
                               [](double) { return (double)S().GetDefaultResLevel(); }, false},
    /*  4 speed, club limits */ {[] { return Range{Speed(S().GetClubMinSpeed()), Speed(S().GetClubMaxSpeed())}; },
                                 [] { return S().UnitsInUse() == Units::Imperial ? 24u : 25u; }, [](UINT) { return HelpIds{33, 113}; },
                                 0.1, 1, [](double) { return Speed(S().GetModelMinSpeed()); }, false},
    /*  5 speed, model limits */ {[] { return Range{Speed(S().GetModelMinSpeed()), Speed(S().GetModelMaxSpeed())}; },
                                  [] { return S().UnitsInUse() == Units::Imperial ? 24u : 25u; }, [](UINT) { return HelpIds{33, 113}; },
                                  0.1, 1, [](double) { return Speed(S().GetModelMinSpeed()); }, false},
    /*  6 start speed */ {[] { return Range{Speed(S().GetModelMinSpeed()), Speed(S().GetMaxStartSpeed())}; },
                          [] { return S().UnitsInUse() == Units::Imperial ? 24u : 25u; }, [](UINT) { return HelpIds{33, 113}; },
                          0.1, 1, [](double) { return Speed(S().GetModelMinSpeed()); }, false},
    /*  7 maximum speed */ {[] { return Range{Speed(S().GetMinMaxSpeed()), Speed(S().GetModelMaxSpeed())}; },
                            [] { return S().UnitsInUse() == Units::Imperial ? 24u : 25u; }, [](UINT) { return HelpIds{33, 113}; },
                            0.1, 1, [](double) { return Speed(S().GetModelMinSpeed()); }, false},
    /*  8 heart-rate percent */ {[] { return Range{50, 90}; }, [] { return 64u; }, [](UINT) { return HelpIds{64, 114}; },
                                 1, 5, [](double) { return (double)S().GetDefaultTargetHR(); }, false},
    /*  9 heart rate */ {[] { return Range{50, 190}; }, [] { return 99u; }, [](UINT) { return HelpIds{64, 114}; }, 1, 5,
                         [](double) { return 80.0; }, false},
    /* 10 workout time */ {[] { return Range{5, (double)S().GetMaxWorkoutTime()}; }, [] { return 56u; },
                           [](UINT) { return HelpIds{56, 115}; }, 1, 10,
                           [](double) { return Minutes(S().GetTime()); }, false},
    /* 11 incline */ {[] { return Range{S().GetModelMinIncline() * 0.01, S().GetModelMaxIncline() * 0.01}; },
                      [] { return 84u; }, [](UINT) { return HelpIds{84, 118}; }, 0.5, 1, [](double) { return 0.0; }, false},
    /* 12 calorie goal */ {[] { return Range{100, 3000}; }, [] { return 31u; }, [](UINT) { return HelpIds{31, 164}; },
                           1, 10, [](double) { return 100.0; }, false},
    /* 13 distance goal */ {[] { return S().UnitsInUse() == Units::Metric ? Range{1, 50} : Range{1, 30}; },
                            [] { return S().UnitsInUse() == Units::Metric ? kKilometresTitle : kMilesTitle; },
                            [](UINT) { return S().UnitsInUse() == Units::Metric ? HelpIds{27, 166} : HelpIds{26, 165}; }, 0.25, 10,
                            [](double) { return 1.0; }, false},
    /* 14 odometer */ {Fixed00, [] { return S().UnitsInUse() == Units::Imperial ? kMilesTitle : kKilometresTitle; },
                       [](UINT title) { return HelpIds{title, 165}; }, 0.25, 10,
                       [](double maximum) { return maximum; }, false},
    /* 15 hour meter */ {Fixed00, [] { return 409u; }, [](UINT) { return HelpIds{56, 115}; }, 0.1, 10,
                         [](double maximum) { return maximum; }, false},
    /* 16 heart rate */ {[] { return Range{0, 220}; }, [] { return 78u; }, [](UINT) { return HelpIds{78, 114}; }, 1, 1,
                         [](double) { return 135.0; }, false},
    /* 17 range only */ {Fixed00, nullptr, nullptr, 0, 0, nullptr, false},
    /* 18 incline, plain */ {Fixed00, [] { return 84u; }, nullptr, 1, 10, nullptr, false},
    /* 19 maximum workout time */ {[] { return Range{30, 120}; }, [] { return 208u; }, nullptr, 1, 10,
                                   [](double) { return (double)S().GetMaxWorkoutTime(); }, false},
    /* 20 default workout time */ {[] { return Range{5, (double)S().GetMaxWorkoutTime()}; }, [] { return 209u; },
                                   nullptr, 1, 10, [](double) { return Minutes(S().GetTime()); }, false},
    /* 21 pause time */ {[] { return Range{1, 5}; }, [] { return 210u; }, nullptr, 1, 10,
                         [](double) { return Minutes(S().GetPauseTime()); }, false},
    /* 22 warm-up time */ {[] { return Range{1, 5}; }, [] { return 211u; }, nullptr, 1, 10,
                           [](double) { return Minutes(S().GetWarmupTime()); }, false},
    /* 23 cool-down time */ {[] { return Range{1, 5}; }, [] { return 77u; }, nullptr, 1, 10,
                             [](double) { return Minutes(S().GetCoolDownTime()); }, false},
    /* 24 default age */ {[] { return Range{13, 120}; }, [] { return 212u; }, nullptr, 1, 10,
                          [](double) { return (double)S().GetAge(); }, false},
    /* 25 default weight */ {[] { return Range{(double)S().GetModelMinWeight(), (double)S().GetModelMaxWeight()}; },
                             [] { return 213u; }, nullptr, 1, 10, [](double) { return ShownWeight(); }, false},
    /* 26 default volume */ {[] { return Range{0, 100}; }, [] { return 215u; }, nullptr, 5, 10,
                             [](double) { return (double)S().GetAVVolume(); }, false},
    /* 27 default target heart rate */ {[] { return Range{50, 90}; }, [] { return 216u; }, nullptr, 1, 1,
                                       [](double) { return (double)S().GetDefaultTargetHR(); }, false},
    /* 28 program speed */ {[] { return Range{1, 5}; }, [] { return 221u; }, nullptr, 1, 1,
                            [](double) { return (double)S().GetProgramSpeed(); }, false},
    /* 29 watts */ {[] { return Range{25, 400}; }, [] { return 13u; }, [](UINT) { return HelpIds{13, 112}; }, 5, 10,
                    [](double) { return S().GetMachineType() == 2 ? 100.0 : 125.0; }, false},
    /* 30 cadence */ {[] { return Range{0, 140}; },
                      [] {
                          // Read once, so that both comparisons look at the same type. The type
                          // changes the title only; the range of 0 to 140 and the steps stay.
                          const int type = S().GetMachineType();
                          return type == 1 || type == 3 ? 275u : 86u;
                      },
                      nullptr, 1, 10, nullptr, false},
    /* 31 resistance, plain */ {Fixed00, [] { return 85u; }, nullptr, 1, 10, nullptr, false},
    /* 32 brightness */ {[] { return Range{20, 100}; }, [] { return 430u; }, nullptr, 1, 5,
                         [](double) { return (double)S().GetBrightness(); }, false},
    /* 33 time in half minutes */ {[] { return Range{0.5, (double)S().GetMaxWorkoutTime()}; }, [] { return 56u; },
                                   [](UINT) { return HelpIds{56, 115}; }, 0.5, 10,
                                   // A half minute stored in the seconds stays one.
                                   [](double) { return S().GetTime() / 60.0; }, true},
    /* 34 incline, fine scale */ {[] { return Range{S().GetModelMinIncline() * 0.1, S().GetModelMaxIncline() * 0.1}; },
                                  [] { return 84u; }, [](UINT) { return HelpIds{84, 118}; }, 5, 5,
                                  [](double) { return 0.0; }, false},
};
// clang-format on

const FieldRow* KindRow(int kind) { return kind >= 0 && kind < kFieldKindCount ? &kFieldKinds[kind] : nullptr; }

}  // namespace

// Works out the bounds and leaves the rest to SetupFieldControl. With a longest workout of 60,
// kind 10 is passed on as 5 to 60. A null keypad is caught there, after the row's range function
// has run.
void SetFieldRange(CNumericKeypad* keypad, int kind, bool titleFlag) {
    const FieldRow* row = KindRow(kind);
    // A kind such as -1 or 35 has no row, but the call still goes on with 0 to 0, so the keypad
    // does not keep the bounds of its former kind.
    const Range range = row ? row->range() : Range{0, 0};
    SetupFieldControl(keypad, kind, range.minimum, range.maximum, titleFlag);
}

// Looks the row up again by kind, because callers with their own bounds come here directly. From
// the row it takes all but the range.
void SetupFieldControl(CNumericKeypad* keypad, int kind, double minimum, double maximum, bool titleFlag) {
    if (!keypad) return;
    keypad->SetRange(minimum, maximum);
    // Cleared ahead of the return below: a keypad that last served row 33 would otherwise keep the
    // half-minute format under a kind that sets only the range.
    keypad->SetHalfMinuteFormat(false);
    const FieldRow* row = KindRow(kind);
    // The title function decides whether a row is more than a range. Steps, help or a value in a
    // row without one would never reach the keypad.
    if (!row || !row->title) return;
    const UINT title = row->title();
    keypad->SetTitleId(title, titleFlag);
    keypad->SetStep(row->step);
    keypad->SetPageStep(row->pageStep);
    // Zeros are passed on rather than the call left out: a keypad going from kFieldAge to
    // kFieldDefaultAge would otherwise keep help 59 and 111.
    const HelpIds help = row->help ? row->help(title) : HelpIds{0, 0};
    keypad->SetHelpIds(help.title, help.text);
    keypad->SetHalfMinuteFormat(row->halfMinute);
    // Comes last, when the range, steps and format of the new kind are in place. Rows 18, 30 and
    // 31 have no value function, so their callers have to set a value that suits the new range.
    if (row->value) keypad->SetValue(row->value(maximum), false);
}
