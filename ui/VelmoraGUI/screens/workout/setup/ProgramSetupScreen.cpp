// CProgramSetupScreen.
#include "ProgramSetupScreen.h"

#include "SetupUser.h"
#include "core/Text.h"
#include "device/Corvix.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/values/FieldControls.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/ImageButton.h"
#include "foundation/layout/LayoutMetrics.h"
#include "settings/SystemSettings.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns a chosen race, calorie goal or distance goal and its value fields into workout settings
// and an estimated duration. The selected toggle button is the state the rest hangs on: it decides
// which fields are set up, how ApplyFields reads them by place, and which formula EstimateSeconds
// uses. A button press rebuilds the fields and then applies them, a changed value applies them
// again, and the start applies them once more and saves the user. The fields must fit the selected
// button before they are read, since one place holds different quantities on different machines
// and programs.
constexpr int kBackground = 104;
constexpr int kOwnTab = MENU_FIRST_CATEGORY + 3;
constexpr UINT kTitleText = 302;
constexpr UINT kMinutesUnit = 414;
// The panel is dark: its texts take white faces, as the fields' values do
// (the title and unit 14 bold, the value 48 on the large screen and 34 bold
// on the 10-inch one, where larger digits run into the zone strip).
constexpr int kTitleStyle = 19, kValueStyle = 79, kTenInchValueStyle = 5, kUnitStyle = 19;
constexpr int kPanelImage = 650;
// These must stay consecutive, races before goals: tables are indexed by subtracting kFirstRace or
// kCalorieGoal, and EstimateSeconds takes a button from kCalorieGoal upwards as a goal.
constexpr int kFirstRace = 10, kSecondRace = 11, kCalorieGoal = 12, kDistanceGoal = 13;
constexpr int kButtonCount = 4;

struct RaceButton {
    UINT caption, description;
    int program;
};
// Per button (10, 11) and machine: bike, treadmill, the others.
constexpr RaceButton kBikeRaces[2] = {{94, 167, PROGRAM_20K}, {95, 168, PROGRAM_30K}};
constexpr RaceButton kTreadmillRaces[2] = {{9, 161, PROGRAM_5K}, {10, 162, PROGRAM_10K}};
constexpr RaceButton kOtherRaces[2] = {{9, 297, PROGRAM_5K}, {10, 298, PROGRAM_10K}};
struct GoalButton {
    UINT caption, description;
    int program;
};
constexpr GoalButton kGoals[2] = {{17, 22, PROGRAM_CALORIE_GOAL}, {18, 30, PROGRAM_DISTANCE_GOAL}};

// The working speeds of races on machines without a belt, and the race
// lengths in kilometres the estimate divides.
constexpr double kBikeRaceSpeed = 12.0, kOtherRaceSpeed = 6.0;
// Indexed like the race tables, by button minus kFirstRace, so a race that changes its program
// there needs its length changed here too.
constexpr double kRaceKilometres[2] = {5.0, 10.0}, kBikeRaceKilometres[2] = {20.0, 30.0};
constexpr int kEstimateCadence = 60;
// The energy equations (walking up to a rounded 4.0 mph, running above).
constexpr int kWalkingLimit = 40;
// Turns millilitres of oxygen per minute into kilocalories per second: 0.005 kcal for a
// millilitre, divided by 60 seconds. A goal in kilocalories divided by such a rate gives seconds
// directly.
constexpr double kKcalPerLitreMinute = 0.005 * (1.0 / 60.0);

CSystemSettings& S() { return _systemSettings; }
int Machine() { return (int)S().GetMachineType(); }
bool Treadmill() { return Machine() == MACHINE_TREADMILL; }
bool Bike() { return Machine() == MACHINE_BIKE; }
bool Climber() { return Machine() == MACHINE_VERTAN; }

// The button must be 10 or 11, as the index is not checked. On a bike, button 11 gives
// kBikeRaces[1], the 30K program.
const RaceButton& Race(int button) {
    const RaceButton* table = Bike() ? kBikeRaces : Treadmill() ? kTreadmillRaces : kOtherRaces;
    return table[button - kFirstRace];
}

void SetUp(CNumericKeypad* field, int kind) {
    if (field) SetFieldRange(field, kind, false);
}

}  // namespace

// Whole minutes, under which the page writes their unit: "01:02" was read as
// a minute and two seconds.
std::wstring EstimateText(int seconds) {
    // A negative value marks an estimate that could not be made. Otherwise part minutes are
    // dropped, so 119 seconds gives "1" and 3000 gives "50".
    if (seconds < 0) return L"--";
    return std::to_wstring(seconds / 60);
}

// Messages not listed here go on to the map of CSetupScreen, which answers refused entries.
BEGIN_MESSAGE_MAP(CProgramSetupScreen, CSetupScreen)
ON_MESSAGE(WM_VALUE_CHANGED, &CProgramSetupScreen::OnValueChanged)
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CProgramSetupScreen::CProgramSetupScreen(CWnd* parent)
    : CSetupScreen(parent), _panel(GetImage(g_imageModule, kPanelImage)), _estimate(0) {
    const MenuScreenMetrics& m = g_layoutMetrics->menu;
    _title.SetStringId((int)kTitleText, TextStyle(kTitleStyle), 0xFFFFFFFF);
    _title.SetBoundingRect(m.setupPanelTitle.left, m.setupPanelTitle.top, m.setupPanelTitle.right,
                           m.setupPanelTitle.bottom, kAnchorCentreMiddle, kTextCentreMiddle);
    _value.SetTextStyle(TextStyle(kValueStyle));
    _value.SetPosition(m.setupValueText.x, m.setupValueText.y, kAnchorCentreMiddle, kTextCentreMiddle);
    _unit.SetStringId((int)kMinutesUnit, TextStyle(kUnitStyle), 0xFFFFFFFF);
    // The unit shares the x of the value, but its y comes from heartRateTexts[1], so moving that
    // layout entry moves this text as well.
    _unit.SetPosition(m.setupValueText.x, m.heartRateTexts[1].y, kAnchorCentreMiddle, kTextCentreMiddle);
}

CProgramSetupScreen::~CProgramSetupScreen() = default;

// Returns the lowest selected button from 10 to 13, or -1 when none is selected. A place that
// holds no toggle button counts as not selected.
int CProgramSetupScreen::SelectedButton() const {
    for (int i = kFirstRace; i < kFirstRace + kButtonCount; ++i)
        if (CToggleButton* b = Toggle(i); b && b->IsSelected()) return i;
    return -1;
}

// Race fields are level, speed and weight on a treadmill, and level and weight elsewhere.
// ApplyFields and EstimateSeconds read them by these places, so a change of order must be made in
// all three.
void CProgramSetupScreen::SetUpRaceFields() {
    if (Treadmill()) SetValueRow(2, 3);
    else SetValueRow(1, 2);
    if (CNumericKeypad* level = Field(0)) {
        // The highest level is asked for under one race name per machine kind, "20K" on a bike and
        // "5K" elsewhere, and then serves both races of that machine.
        SetupFieldControl(level, kFieldLevel, 1, S().GetMaxProgramLevels(Bike() ? L"20K" : L"5K"), false);
        level->SetValue(1, true);
    }
    if (Treadmill()) SetUp(Field(1), kFieldClubSpeed);
    CNumericKeypad* weight = Field(Treadmill() ? 2 : 1);
    SetUp(weight, kFieldWeight);
    if (weight) weight->SetValue(setupuser::ShownWeight(), true);
}

void CProgramSetupScreen::SetUpGoalFields(int button) {
    // The kinds stand in field order. The default is goal, resistance, weight; a treadmill
    // replaces all but the goal, and a climber adds the fine incline as a fourth. The -1 fills the
    // last place where the row has three fields.
    int kinds[4] = {button == kCalorieGoal ? kFieldCalorieGoal : kFieldDistanceGoal, kFieldResistance, kFieldWeight,
                    -1};
    if (Treadmill()) {
        SetValueRow(3, 4);
        kinds[1] = kFieldIncline;
        kinds[2] = kFieldClubSpeed;
        kinds[3] = kFieldWeight;
    } else if (Climber()) {
        SetValueRow(3, 4);
        kinds[3] = kFieldFineIncline;
    } else {
        SetValueRow(2, 3);
    }
    for (int i = 0; i < _valueCount; ++i) {
        CNumericKeypad* field = Field(i);
        SetUp(field, kinds[i]);
        // The weight is the one field given a value here; the others just get their range and
        // kind.
        if (field && kinds[i] == kFieldWeight) field->SetValue(setupuser::ShownWeight(), true);
    }
}

void CProgramSetupScreen::Show() {
    SetBackgroundImage(GetImage(g_imageModule, kBackground));
    CSetupScreen::Show();
    _title.SetStringId((int)kTitleText);
    _unit.SetStringId((int)kMinutesUnit);
    if (!CSystemSettings::IsLargeScreen()) _value.SetTextStyle(TextStyle(kTenInchValueStyle));
    // The first race is selected further down, so its fields are prepared now. UpdateSettings
    // needs both the fields and the selection in place.
    SetUpRaceFields();
    AttachSharedControls();
    HideMenuChoices();
    SelectCategory(kOwnTab);
    for (int i = 0; i < kButtonCount; ++i) {
        const int button = kFirstRace + i;
        // The first two places take machine-dependent race texts, the next two the goal texts. The
        // same ids go to the info slots, so place i explains button 10 + i.
        const UINT caption = i < 2 ? Race(button).caption : kGoals[i - 2].caption;
        const UINT description = i < 2 ? Race(button).description : kGoals[i - 2].description;
        g_menuButtons.at((size_t)button)->SetCaptionId(caption);
        g_menuShared._infoTitleIds[i] = caption;
        g_menuShared._infoBodyIds[i] = description;
        g_menuButtons.at((size_t)button)->Show();
        g_menuButtons.at((size_t)(MENU_FIRST_INFO + i))->Show();
    }
    // Program and info buttons beyond the four in use are hidden, as the menu buttons are shared
    // and this page has nothing to put on them.
    for (int i = kButtonCount; i < kMenuInfoButtonCount; ++i) {
        g_menuButtons.at((size_t)(MENU_FIRST_PROGRAM + i))->Hide();
        g_menuButtons.at((size_t)(MENU_FIRST_INFO + i))->Hide();
    }
    // Must come before UpdateSettings: with no button selected, no program, goal or weight would
    // be taken from the fields.
    if (CToggleButton* first = Toggle(kFirstRace)) first->SetSelected(true);
    UpdateSettings();
    FinishShow();
}

// The fields are rebuilt before UpdateSettings reads them. UpdateSettings asks the toggles and not
// `index`, so the pressed button must already be selected when this runs.
void CProgramSetupScreen::OnProgramButton(int index) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    if (index == kFirstRace || index == kSecondRace) SetUpRaceFields();
    else if (index == kCalorieGoal || index == kDistanceGoal) SetUpGoalFields(index);
    else return;
    UpdateSettings();
    AttachSharedControls();
    Invalidate();
}

LRESULT CProgramSetupScreen::OnValueChanged(WPARAM, LPARAM) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    UpdateSettings();
    Invalidate();
    return 0;
}

void CProgramSetupScreen::OnMouseMove(UINT flags, CPoint point) {
    CSetupScreen::OnMouseMove(flags, point);
    PostToParent(WM_CONSOLE_ACTIVITY);
}

// Copies the fields into the shared workout settings for the selected button. With none selected,
// only the time is written, from the estimate kept before.
void CProgramSetupScreen::ApplyFields(bool starting) {
    WorkoutSettings& w = _workoutSettings;
    const int button = SelectedButton();
    // The estimate as the panel shows it ("--:--" for none), and as the
    // workout takes it (0 for none).
    const int estimate = EstimateSeconds();
    _value.SetText(EstimateText(estimate));
    // The -1 of a failed estimate becomes 0 here, after the panel text was made from the unclamped
    // number.
    _estimate = std::max(estimate, 0);
    if (button == kFirstRace || button == kSecondRace) {
        w._programLevel = (int)FieldValue(0);
        double weight;
        if (Treadmill()) {
            w._startSpeed = FieldValue(1);
            weight = FieldValue(2);
        } else {
            weight = FieldValue(1);
        }
        w._weight = setupuser::TakeWeight(weight);
        const RaceButton& race = Race(button);
        w._programNumber = race.program;
        // A race has no goal field: its distance follows from the program and the unit system in
        // use.
        w._goal = RaceDistance(race.program, S().UnitsInUse() == Units::Imperial);
    } else if (button == kCalorieGoal || button == kDistanceGoal) {
        w._programNumber = kGoals[button - kCalorieGoal].program;
        w._goal = FieldValue(0);
        if (Treadmill()) {
            w._startIncline = (int)FieldValue(1);
            w._startSpeed = FieldValue(2);
            w._weight = setupuser::TakeWeight(FieldValue(3));
        } else {
            w._startLevel = (int)FieldValue(1);
            w._weight = setupuser::TakeWeight(FieldValue(2));
            // The climber's incline is taken at the start alone; while the user edits, the stored
            // start incline stays as it was.
            if (starting && Climber()) w._startIncline = (int)FieldValue(3);
        }
    }
    w._time = _estimate;
}

void CProgramSetupScreen::UpdateSettings() { ApplyFields(false); }

void CProgramSetupScreen::PrepareWorkoutSettings() {
    _workoutSettings._age = setupuser::CurrentAge();
    ApplyFields(true);
    // Saving comes after ApplyFields, which has taken the weight by then. With no button selected
    // no weight was taken, so nothing is saved.
    if (SelectedButton() >= 0) setupuser::SaveCurrentUser();
}

// Finds a working speed first, then divides the race length, the distance goal or the calorie goal
// by the matching rate. With no button selected it returns the last kept estimate.
int CProgramSetupScreen::EstimateSeconds() const {
    const int button = SelectedButton();
    if (button < 0) return _estimate;
    const bool goal = button >= kCalorieGoal;
    const Units units = S().UnitsInUse();
    IMachineInterface* machine = g_machineInterface;
    double v;
    if (Treadmill()) v = goal ? FieldValue(2) : FieldValue(1);
    else if (goal) v = machine ? machine->EstimateMPH(kEstimateCadence, (int)FieldValue(1)) : 0.0;
    else v = Bike() ? kBikeRaceSpeed : kOtherRaceSpeed;

    double seconds;
    if (!goal) {
        // Race lengths are in kilometres, so a speed in miles per hour is converted first. In
        // metric units a bike's 20 km at 12 km/h gives 6000 seconds, shown as 100.
        if (units == Units::Imperial) v *= kKmPerMile;
        const double km = (Bike() ? kBikeRaceKilometres : kRaceKilometres)[button - kFirstRace];
        if (v <= 0.0) return -1;
        seconds = km / v * 3600.0;
    } else if (button == kDistanceGoal) {
        // EstimateMPH gives miles per hour, while the goal field is in the units in use, so metric
        // needs a conversion. A treadmill's speed field already has the user's units.
        if (units == Units::Metric && !Treadmill()) v *= kKmPerMile;
        if (v <= 0.0) return -1;
        seconds = FieldValue(0) / v * 3600.0;
    } else {
        const double weightField = FieldValue(Treadmill() ? 3 : 2);
        const double kg = units == Units::Imperial ? weightField * kKgPerPoundSixPlaces : weightField;
        double rate;
        if (Treadmill()) {
            // The formulas below expect miles per hour and kilograms, so a metric speed is
            // converted here, as an imperial weight was above.
            if (units == Units::Metric) v *= kMilesPerKmSixPlaces;
            const int incline = (int)FieldValue(1);
            // Rounded to tenths to choose the formula: 4.04 gives 40 and counts as walking, 4.06
            // gives 41 and counts as running.
            const int rounded = (int)(v * 10 + 0.5);
            const double vo2 = rounded <= kWalkingLimit ? v * 48.24 * incline * 0.01 + v * 2.68 + 3.5
                                                        : v * 24.12 * incline * 0.01 + v * 5.36 + 3.5;
            // At 3.0 mph, no incline and 70 kg, vo2 is 11.54 and the rate about 0.0673 kcal per
            // second, so 300 kcal take about 4456 seconds, shown as 74.
            rate = vo2 * kg * kKcalPerLitreMinute;
        } else if (Bike()) {
            const double watts = machine ? machine->EstimateWatts((int)FieldValue(1), (double)kEstimateCadence) : 0.0;
            rate = (watts * 12.0 + kg * 3.5) * kKcalPerLitreMinute;
            // Without this, the body-weight term alone would give a positive rate and a very long
            // estimate for a bike that yields no watts.
            if (watts <= 0.0) rate = 0.0;
        } else {
            rate = v > 0.0 ? (v * 5.36 + 3.5) * kg * kKcalPerLitreMinute : 0.0;
        }
        // Written as a negated comparison so that a NaN rate is refused along with zero and
        // negative ones.
        if (!(rate > 0.0)) return -1;
        seconds = FieldValue(0) / rate;
    }
    // The limit keeps the cast below defined, since 1e9 still fits an int; infinite and NaN
    // results are refused as well.
    if (!std::isfinite(seconds) || seconds > 1e9) return -1;
    return (int)seconds;
}

void CProgramSetupScreen::PaintPage(HDC dc) {
    const MenuScreenMetrics& m = g_layoutMetrics->menu;
    RECT drawn;
    // The panel picture goes first, as the texts are drawn over it.
    _panel->Draw(dc, m.setupPanelImages[0].x, m.setupPanelImages[0].y, false);
    _title.Draw(&drawn, dc, 0, 0);
    _value.Draw(&drawn, dc, 0, 0);
    _unit.Draw(&drawn, dc, 0, 0);
    // The second panel picture (602) is the target heart-rate page's zone
    // strip: beside the estimate its squares would stand unlabelled, so this
    // page leaves it out.
}
