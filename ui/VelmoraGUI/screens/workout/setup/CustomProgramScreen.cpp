// CCustomProgramScreen: programs, fields and the custom-program editor.
#include "CustomProgramScreen.h"

#include "SetupMessages.h"
#include "SetupUser.h"
#include "core/Codec.h"
#include "device/Corvix.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/values/FieldControls.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/ImageButton.h"
#include "foundation/layout/LayoutMetrics.h"
#include "settings/DebugOut.h"
#include "settings/SystemSettings.h"

#include <algorithm>

namespace {

constexpr int kBackground = 104;
constexpr int kOwnTab = MENU_FIRST_CATEGORY;
// These are menu button indexes, compared with the lParam that OnButton receives. The custom
// buttons fill the gap from 13 up to kSavedButton, so 13, 14 and 15 become custom programs 0, 1
// and 2.
constexpr int kManualButton = 10, kIntervalsButton = 11, kWeightLossButton = 12, kFirstCustomButton = 13,
              kSavedButton = 16;
// In a club only the first three rows of kProgramButtons are shown, so the custom programs and the
// saved workouts must stay behind them in the table.
constexpr int kClubProgramCount = 3;
constexpr UINT kCustomCaption = 8, kStageCaption = 169, kWarmUpCaption = 76, kCoolDownCaption = 79;

// String ids for one program button: its caption, which also serves as the info title, and the
// info text for a treadmill or for the other machines.
struct ProgramButton {
    UINT caption;
    UINT treadmillInfo, otherInfo;
};
// One row per button, in button order from MENU_FIRST_PROGRAM. Show recognises the three custom
// rows by caption 8 and numbers them from their position, so moving them means changing that sum
// as well.
constexpr ProgramButton kProgramButtons[7] = {{87, 90, 90}, {14, 89, 295}, {463, 163, 163}, {8, 21, 296},
                                              {8, 21, 296}, {8, 21, 296},  {187, 293, 293}};

// The weight-loss caption on the 10-inch screen, German its own size.
constexpr int kTenInchWeightLoss = 12, kTenInchWeightLossSelected = 11;
constexpr int kTenInchWeightLossGerman = 14, kTenInchWeightLossGermanSelected = 13;

constexpr int kManualRow = 3, kShortManualRow = 2, kLevelProgramRow = 2, kTreadmillCustomRow = 6, kCustomRow = 5;

// The cool-down the page shows: the last stage's speed slowed to 60 %,
// inside a walk.
constexpr double kCoolDownShare = 0.6, kCoolDownMinMph = 0.5, kCoolDownMaxMph = 4.0;

// A user list that holds neither a warm-up nor a stage (a database that
// lost rows) starts with these.
constexpr int kFallbackSeconds = 300;
constexpr double kFallbackMph = 2.0, kFallbackLevel = 1.0;

CSystemSettings& S() { return _systemSettings; }
bool Treadmill() { return S().GetMachineType() == MACHINE_TREADMILL; }
bool Climber() { return S().GetMachineType() == MACHINE_VERTAN; }

// A missing field is skipped here and in SetValue, so the row set-ups need no null test of their
// own.
void SetUp(CNumericKeypad* field, int kind) {
    if (field) SetFieldRange(field, kind, false);
}

void SetValue(CNumericKeypad* field, double value) {
    if (field) field->SetValue(value, true);
}

// This is the name a program is loaded under, so index 0 reads "Custom 1". It is a fixed English
// text, unlike the button caption, which comes from the language strings; translating it would
// make the lookup depend on the language.
std::wstring CustomName(int i) { return L"Custom " + std::to_wstring(i + 1); }

// Stands in for a warm-up and for a stage alike: 300 s at 2.0 mph without incline on a treadmill,
// 300 s at level 1 on the other machines.
StoredProgram::Interval FallbackInterval() {
    StoredProgram::Interval i;
    i.change_time = kFallbackSeconds;
    i.change_distance = -1.0;
    if (Treadmill()) {
        i.speed = kFallbackMph;
        i.incline = 0.0;
        i.resistance = 1.0;
    } else {
        i.speed = 0.0;
        i.resistance = kFallbackLevel;
        i.incline = 0.0;
    }
    return i;
}

}  // namespace

BEGIN_MESSAGE_MAP(CCustomProgramScreen, CSetupScreen)
ON_MESSAGE(WM_STAGE_SELECTED, &CCustomProgramScreen::OnStageSelected)
ON_MESSAGE(WM_STAGE_REMOVED, &CCustomProgramScreen::OnRemoveStage)
ON_MESSAGE(WM_STAGE_ADDED, &CCustomProgramScreen::OnAddStage)
END_MESSAGE_MAP()

CCustomProgramScreen::CCustomProgramScreen(CWnd* parent)
    : CSetupScreen(parent), _customIndex(-1), _editIndex(-1), _shownLevel(-1), _shownMetric(false) {
    const RECT& chart = g_layoutMetrics->menu.customProgram.chartRect;
    _stageBar.Create(this, chart.left, chart.top, chart.right, chart.bottom);
    // The array has no initial values of its own, and GetCustomProgram decides by these flags
    // whether to read the file, so they must be cleared before first use.
    _loaded.fill(false);
}

CCustomProgramScreen::~CCustomProgramScreen() = default;

// Slot 0 gives level 1, the list FillShortList treats as the guest's. The result is not
// range-checked here; UserList and FillShortList do that.
int CCustomProgramScreen::UserLevel() const { return g_currentUserSlot + 1; }

// The index must be 0 to 2, as nothing checks it. The returned reference is to the screen's own
// copy, which the editor keeps working on after the first read.
StoredProgram& CCustomProgramScreen::GetCustomProgram(int i) {
    StoredProgram& program = _programs[(size_t)i];
    // Read on first use: most visits to the page never open a custom program.
    if (!_loaded[(size_t)i]) {
        // Set before the read, so the file is tried once per program even if the load brings
        // nothing; a later call must not load over edits made in the meantime.
        _loaded[(size_t)i] = true;
        program.SetDatabase(plat::ToUtf8(kCustomProgramsDatabase));
        program.Load(CustomName(i));
    }
    return program;
}

std::vector<StoredProgram::Interval>& CCustomProgramScreen::UserList() {
    static std::vector<StoredProgram::Interval> none;
    const int level = UserLevel();
    if (_customIndex < 0 || level < 0 || level >= StoredProgram::kLevels) {
        none.clear();
        return none;
    }
    return GetCustomProgram(_customIndex).Level(level);
}

// The program button at `button` offers the program list's row at its place,
// as the workout page's list does; -1 for the saved workouts' button.
int CCustomProgramScreen::ProgramOfButton(int button) const {
    return ListedProgram(ProgramList::Programs, button - MENU_FIRST_PROGRAM, S().GetMachineType());
}

// The choice is kept in the toggle buttons, not in a member. The result is -1 when no button is
// selected, and PrepareWorkoutSettings then leaves the settings untouched.
int CCustomProgramScreen::SelectedProgram() const {
    for (int i = MENU_FIRST_PROGRAM; i < MENU_FIRST_INFO; ++i)
        if (CToggleButton* program = Toggle(i); program && program->IsSelected()) return ProgramOfButton(i);
    return -1;
}

// The tabs are hidden while a custom program is being edited, and come back with Show or with one
// of the three built-in programs.
void CCustomProgramScreen::ShowPageTabs(bool show) {
    for (int i = MENU_FIRST_CATEGORY; i < MENU_FIRST_CHOICE; ++i) {
        CImageButton* tab = g_menuButtons.at((size_t)i);
        if (show) tab->Show();
        else tab->Hide();
    }
}

// ---- fields ----

void CCustomProgramScreen::SetUpManualFields() {
    // The order of the fields is a contract with PrepareWorkoutSettings, which reads them by
    // number: weight, incline, speed or level, time on these two machines; weight, level, time on
    // the others. Change both places together.
    if (Treadmill() || Climber()) {
        SetValueRow(kManualRow, 4);
        const int kinds[4] = {kFieldWeight, Treadmill() ? kFieldIncline : kFieldFineIncline,
                              Treadmill() ? kFieldClubSpeed : kFieldResistance, kFieldWorkoutTime};
        for (int i = 0; i < 4; ++i) SetUp(Field(i), kinds[i]);
    } else {
        SetValueRow(kShortManualRow, 3);
        const int kinds[3] = {kFieldWeight, kFieldResistance, kFieldWorkoutTime};
        for (int i = 0; i < 3; ++i) SetUp(Field(i), kinds[i]);
    }
    SetValue(Field(0), setupuser::ShownWeight());
}

void CCustomProgramScreen::SetUpLevelProgramFields(int button) {
    SetValueRow(kLevelProgramRow, 3);
    // The button's program names a level table, and that table sets the highest level the field
    // accepts. Without a table the lookup is made with an empty name. The level starts at 1 each
    // time the program is chosen.
    const char* table = ProgramLevelTable(ProgramOfButton(button), Treadmill());
    const std::wstring name = table ? plat::FromUtf8(table) : std::wstring();
    SetUp(Field(0), kFieldWeight);
    SetValue(Field(0), setupuser::ShownWeight());
    if (CNumericKeypad* level = Field(1)) {
        SetupFieldControl(level, kFieldLevel, 1, S().GetMaxProgramLevels(name), false);
        level->SetValue(1, true);
    }
    SetUp(Field(2), kFieldWorkoutTime);
}

void CCustomProgramScreen::SetUpCustomFields() {
    // SaveShownInterval, ShowInterval and ShowCoolDown use these positions by number. The
    // climber's incline comes last so that resistance and time stay in fields 0 and 1, as on the
    // other machines without a belt.
    if (Treadmill()) {
        SetValueRow(kTreadmillCustomRow, 3);
        SetUp(Field(0), kFieldIncline);
        SetUp(Field(1), kFieldClubSpeed);
        SetUp(Field(2), kFieldHalfMinutes);
    } else if (Climber()) {
        SetValueRow(kTreadmillCustomRow, 3);
        SetUp(Field(0), kFieldResistance);
        SetUp(Field(1), kFieldHalfMinutes);
        SetUp(Field(2), kFieldFineIncline);
    } else {
        SetValueRow(kCustomRow, 2);
        SetUp(Field(0), kFieldResistance);
        SetUp(Field(1), kFieldHalfMinutes);
    }
    // The custom rows have no weight field, so PrepareWorkoutSettings takes the weight from the
    // shared keypad for these programs.
    ShowWeightColumn();
}

// Used for the cool-down, whose figures are worked out and not stored. Only the fields of the
// current row are touched, so the row must be set up first.
void CCustomProgramScreen::LockFields(bool locked) {
    for (int i = 0; i < _valueCount; ++i)
        if (CNumericKeypad* field = Field(i)) field->SetFlag(locked);
}

// ---- showing ----

void CCustomProgramScreen::Show() {
    // Shown again without being left: the stage on show is kept first.
    SaveShownInterval();
    SetBackgroundImage(GetImage(g_imageModule, kBackground));
    CSetupScreen::Show();
    SetUpManualFields();
    AttachSharedControls();
    SelectCategory(kOwnTab);
    const int sex = setupuser::CurrentSex();
    // The two choice buttons are hidden on this page but still carry the user's sex as their
    // selection.
    for (int i = 0; i < 2; ++i) {
        if (CToggleButton* choice = Toggle(MENU_FIRST_CHOICE + i)) {
            choice->SetSelected(sex == i);
            choice->Hide();
        }
    }
    _stageBar.Hide();
    ShowPageTabs(true);

    const bool treadmill = Treadmill();
    for (int i = 0; i < 7; ++i) {
        const ProgramButton& p = kProgramButtons[i];
        CImageButton* button = g_menuButtons.at((size_t)(MENU_FIRST_PROGRAM + i));
        // The custom captions get a number from their place in the table: rows 3, 4 and 5 become
        // 1, 2 and 3.
        if (p.caption == kCustomCaption)
            button->SetCaption(LoadUIString((int)kCustomCaption) + L" " + std::to_wstring(i - 2));
        else button->SetCaptionId(p.caption);
        g_menuShared._infoTitleIds[i] = p.caption;
        g_menuShared._infoBodyIds[i] = treadmill ? p.treadmillInfo : p.otherInfo;
    }
    if (CToggleButton* weightLoss = Toggle(kWeightLossButton); weightLoss && !CSystemSettings::IsLargeScreen()) {
        const bool german = _systemSettings.GetLanguage() == LANGUAGE_GERMAN;
        weightLoss->SetCaptionStyles(TextStyle(german ? kTenInchWeightLossGerman : kTenInchWeightLoss),
                                     TextStyle(german ? kTenInchWeightLossGermanSelected : kTenInchWeightLossSelected));
    }
    // Only the offered buttons and their info buttons are shown here; in a club that leaves
    // Manual, Intervals and Weight loss.
    const int offered = S().GetIsInClub() ? kClubProgramCount : 7;
    for (int i = 0; i < offered; ++i) {
        g_menuButtons.at((size_t)(MENU_FIRST_PROGRAM + i))->Show();
        g_menuButtons.at((size_t)(MENU_FIRST_INFO + i))->Show();
    }
    // Must agree with the SetUpManualFields call above: at the start the workout is read from the
    // fields according to the selected button.
    if (CToggleButton* manual = Toggle(kManualButton)) manual->SetSelected(true);
    // With both indexes at -1 SaveShownInterval does nothing, so the manual figures now in the
    // fields cannot end up in a custom program.
    _customIndex = -1;
    _editIndex = -1;
    FinishShow();
}

void CCustomProgramScreen::Hide() {
    // Leaving by any way (back key, a workout, the idle return home) keeps
    // the stage on show. Once hidden, the fields belong to other pages and
    // another user or unit may be chosen: nothing more is written from them.
    SaveShownInterval();
    _customIndex = -1;
    _editIndex = -1;
    CSetupScreen::Hide();
}

// ---- buttons ----

LRESULT CCustomProgramScreen::OnButton(WPARAM button, LPARAM lParam) {
    CSetupScreen::OnButton(button, lParam);
    const int index = (int)lParam;
    // Has to come before any branch: the branches rebuild the value row and change _customIndex,
    // after which the fields would no longer hold the figures of the interval being left.
    SaveShownInterval();
    if (index == kManualButton || index == kIntervalsButton || index == kWeightLossButton) {
        _customIndex = -1;
        _editIndex = -1;
        _stageBar.Hide();
        if (g_sharedKeypad) g_sharedKeypad->Hide();
        ShowPageTabs(true);
        if (index == kManualButton) SetUpManualFields();
        else SetUpLevelProgramFields(index);
        AttachSharedControls();
        Invalidate();
    } else if (index >= kFirstCustomButton && index < kSavedButton) {
        ChooseCustom(index - kFirstCustomButton);
    } else if (index == kSavedButton) {
        _customIndex = -1;
        _editIndex = -1;
        PostToParent(WM_CONSOLE_SHOW_RESULT, 0, 0);
    }
    return 0;
}

LRESULT CCustomProgramScreen::OnConsoleKey(WPARAM key, LPARAM lParam) {
    if ((int)key == kConsoleKeyBack) SaveShownInterval();
    return CSetupScreen::OnConsoleKey(key, lParam);
}

// Opens a custom program on its first stage. The fields are set up first because ShowInterval
// fills them by position, and _customIndex must be set before FillShortList and UserList, which
// both work on the open program.
void CCustomProgramScreen::ChooseCustom(int custom) {
    SetUpCustomFields();
    AttachSharedControls();
    _customIndex = custom;
    FillShortList();
    // Interval 0 is the warm-up, so stage button 0 stands for interval 1.
    _editIndex = 1;
    _stageBar.SelectStage(0, 0);
    ShowInterval(1);
    // The warm-up is not counted as a stage: a list of five intervals gives four stages.
    _stageBar.SetStageCount((int)UserList().size() - 1);
    _stageBar.SetCaption(LoadUIString((int)kStageCaption) + L" 1");
    ShowPageTabs(false);
    Invalidate();
}

// A user's list is only edited with its warm-up and at least one stage: a
// shorter one is completed from the guest's list, else from fixed values,
// and the completion is stored.
void CCustomProgramScreen::FillShortList() {
    const int level = UserLevel();
    if (_customIndex < 0 || level < 0 || level >= StoredProgram::kLevels) return;
    StoredProgram& program = GetCustomProgram(_customIndex);
    // A copy, because the loop below adds to the same program while it reads the guest's
    // intervals.
    const std::vector<StoredProgram::Interval> guest = program.Level(1);
    // An empty list receives guest[0] and guest[1]; a list with only a warm-up receives guest[1].
    // The size test on the guest's list keeps both indexes valid. The guest's own list cannot be
    // completed from itself and takes the fixed values.
    while (program.Level(level).size() < 2) {
        const size_t next = program.Level(level).size();
        if (level != 1 && guest.size() >= 2) program.AddInterval(level, guest[next]);
        else program.AddInterval(level, FallbackInterval());
        // If the size did not grow, another round would not help either, and the loop would never
        // end.
        if (program.Level(level).size() == next) break;  // a level the program cannot hold
    }
}

// ---- the editor ----

// The figures go to the user list and in the unit they were shown for,
// whatever the current user and units are now.
void CCustomProgramScreen::SaveShownInterval() {
    // Nothing is written when no custom program is open, when the cool-down is on show (_editIndex
    // is -1), or when ShowInterval found no interval to put in the fields (_shownLevel is -1).
    if (_customIndex < 0 || _editIndex < 0 || _shownLevel < 0) return;
    StoredProgram::Interval interval;
    interval.change_distance = -1.0;
    if (Treadmill()) {
        interval.incline = FieldValue(0);
        // Speeds are stored in mph. A field filled in km/h is converted back, so 10 km/h is stored
        // as about 6.21.
        interval.speed = _shownMetric ? FieldValue(1) * kMilesPerKmSixPlaces : FieldValue(1);
        // The field counts minutes and the list whole seconds: 1.5 minutes becomes 90.
        interval.change_time = (int)(FieldValue(2) * 60);
        interval.resistance = 1.0;
    } else {
        interval.resistance = FieldValue(0);
        interval.change_time = (int)(FieldValue(1) * 60);
        interval.speed = 0.0;
        interval.incline = Climber() ? FieldValue(2) : 0.0;
    }
    GetCustomProgram(_customIndex).UpdateInterval(_shownLevel, _editIndex, interval);
}

void CCustomProgramScreen::ShowInterval(int index) {
    const std::vector<StoredProgram::Interval>& list = UserList();
    // Cleared before the range test, so an index past the end leaves saving switched off and the
    // old figures in the fields are not written to the wrong interval.
    _shownLevel = -1;
    if (index < 0 || index >= (int)list.size()) return;
    _shownLevel = UserLevel();
    // Remembered for SaveShownInterval, which must convert the speed by the unit it was shown in
    // even if the setting changes meanwhile.
    _shownMetric = S().UnitsInUse() == Units::Metric;
    const StoredProgram::Interval& interval = list[(size_t)index];
    if (Treadmill()) {
        SetValue(Field(0), interval.incline);
        SetValue(Field(1), S().UnitsInUse() == Units::Metric ? interval.speed * kKmPerMile : interval.speed);
        SetValue(Field(2), interval.change_time / 60.0);
    } else {
        SetValue(Field(0), interval.resistance);
        SetValue(Field(1), interval.change_time / 60.0);
        if (Climber()) SetValue(Field(2), interval.incline);
    }
}

void CCustomProgramScreen::ShowCoolDown() {
    const double minutes = S().GetCoolDownTime() / 60.0;
    if (Treadmill()) {
        const std::vector<StoredProgram::Interval>& list = UserList();
        const double last = list.empty() ? 0.0 : list.back().speed;
        // The limits apply in mph, before any conversion to km/h. A last stage of 5.0 mph gives
        // 3.0; 8.0 would give 4.8 and is held at 4.0; an empty list counts as 0 and gives 0.5.
        const double mph = std::clamp(last * kCoolDownShare, kCoolDownMinMph, kCoolDownMaxMph);
        SetValue(Field(0), 0.0);
        SetValue(Field(1), S().UnitsInUse() == Units::Metric ? mph * kKmPerMile : mph);
        SetValue(Field(2), minutes);
    } else {
        SetValue(Field(0), 1.0);
        SetValue(Field(1), minutes);
        if (Climber()) SetValue(Field(2), 0.0);
    }
}

LRESULT CCustomProgramScreen::OnStageSelected(WPARAM wParam, LPARAM save) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    const int index = (int)wParam;
    // Saved while _editIndex still names the stage being left; after the branches below the
    // figures would go to the newly picked one.
    if (save == 1) SaveShownInterval();
    if (index == kWarmUpStage) {
        _stageBar.SetCaption(LoadUIString((int)kWarmUpCaption));
        LockFields(false);
        _editIndex = 0;
        ShowInterval(0);
    } else if (index == kCoolDownStage) {
        _stageBar.SetCaption(LoadUIString((int)kCoolDownCaption));
        LockFields(true);
        ShowCoolDown();
        // Keeps the computed cool-down figures from being saved over a stored interval.
        _editIndex = -1;
    } else if (index >= 0 && index < kStageButtonCount) {
        _stageBar.SetCaption(LoadUIString((int)kStageCaption) + L" " + std::to_wstring(index + 1));
        LockFields(false);
        // The caption and the interval both count from 1 here: stage button 2 reads as stage 3 and
        // edits interval 3, since interval 0 is the warm-up.
        _editIndex = index + 1;
        ShowInterval(_editIndex);
    }
    _stageBar.Invalidate(FALSE);
    Invalidate();
    return 0;
}

LRESULT CCustomProgramScreen::OnAddStage(WPARAM, LPARAM) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    if (_customIndex < 0) return 0;
    // Makes sure there is a last interval to copy, as a new stage starts with the figures of the
    // one before it.
    FillShortList();
    const std::vector<StoredProgram::Interval>& list = UserList();
    if (!list.empty()) GetCustomProgram(_customIndex).AddInterval(UserLevel(), list.back());
    return 0;
}

LRESULT CCustomProgramScreen::OnRemoveStage(WPARAM, LPARAM) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    // The warm-up and one stage always stay.
    if (_customIndex < 0 || UserList().size() <= 2) return 0;
    GetCustomProgram(_customIndex).RemoveInterval(UserLevel());
    return 0;
}

// ---- start ----

void CCustomProgramScreen::PrepareWorkoutSettings() {
    // Stores the stage on show first, so that a custom program starts with the figures last
    // entered.
    SaveShownInterval();
    const int program = SelectedProgram();
    if (program < 0) return;
    WorkoutSettings& w = _workoutSettings;
    w._programNumber = program;
    w._age = setupuser::CurrentAge();
    // The row's rule tells the three kinds apart: the open program, a
    // program with levels, a user's custom program.
    const ProgramChange kind = ProgramChangeRule(program);
    const bool custom = kind == ProgramChange::LevelIsUser;
    // Field 0 holds the weight for the manual and level programs, but incline or resistance for a
    // custom one, hence the shared keypad there.
    const double weight = custom ? (g_sharedKeypad ? g_sharedKeypad->GetValue() : 0.0) : FieldValue(0);
    setupuser::TakeAndSaveWeight(weight, w);
    if (kind == ProgramChange::Nothing) {
        if (Treadmill()) {
            w._startIncline = FieldValue(1);
            w._startSpeed = FieldValue(2);
        } else if (Climber()) {
            w._startIncline = FieldValue(1);
            w._startLevel = (int)FieldValue(2);
        } else {
            w._startLevel = (int)FieldValue(1);
        }
        // The cast applies before the multiplication, so whole minutes are counted: 30 gives 1800
        // s. The time is field 3 in the four-field row and field 2 in the short one.
        w._time = (int)FieldValue(Treadmill() || Climber() ? 3 : 2) * 60;
    } else if (kind == ProgramChange::LevelFromValue) {
        w._programLevel = (int)FieldValue(1);
        w._time = (int)FieldValue(2) * 60;
    } else if (custom) {
        // For a custom program the level selects the user's list, not a difficulty. No total time
        // is set; each interval carries its own change_time.
        w._programLevel = UserLevel();
        w._time = 0;
    }
}
