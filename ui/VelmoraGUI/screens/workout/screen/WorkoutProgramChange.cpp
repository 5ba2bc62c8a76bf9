// CWorkoutProgramChange: the program tabs, the adjustment of the running
// program, the lists' answers and the change itself.
#include "WorkoutProgramChange.h"

#include "WorkoutPageHelpers.h"

#include "WorkoutMessages.h"
#include "WorkoutStyles.h"
#include "foundation/Image.h"
#include "foundation/layout/LayoutMetrics.h"
#include "foundation/layout/StaticTables.h"
#include "records/Numbers.h"

#include <cstring>
#include <string>

using namespace workoutpage;

namespace {

// The tabs' images (normal, pressed) and their help's.
constexpr int kTabImages[6][2] = {{529, 535}, {528, 534}, {527, 533}, {526, 532}, {525, 531}, {524, 530}};
constexpr int kHelpImage = 483;
// The tabs post 8 to 13, their help 14 to 19, in the program categories'
// order.
constexpr int kFirstTab = 8, kFirstHelp = 14;
// Captions below the tabs stand at least this far apart.
constexpr int kCaptionGap = 8;

constexpr int kEndForNewProgram = 160, kListIntro = 159;
constexpr int kLevelLabel = 23, kLevelTitle = 127, kChangeLevelTitle = 345;
constexpr int kCaloriesLabel = 31, kMilesLabel = 26, kKilometresLabel = 27;
constexpr int kCalorieTitle = 299, kDistanceTitle = 300, kNewCalorieTitle = 346, kNewDistanceTitle = 347;
constexpr int kNoSwitchText = 291, kManualText = 267, kCustomText = 268;
constexpr int kWattsTitle = 269, kHeartRateTitle = 99, kManualTitle = 87;
constexpr int kCustomTitle = 8;

// WM_WORKOUT_FINISH's reasons for the main window: the set-up page it opens,
// by ProgramSetup.
constexpr WPARAM kFinishFor[] = {0, 2, 3, 4, 5, 6};
constexpr WPARAM kFinishForHeartRate = kFinishFor[(int)ProgramSetup::HeartRate];

// The program of a list's button, from the program table's lists; -1 for
// none.
int ChosenProgram(QuestionMode mode, int button) {
    if (mode != QuestionMode::kProgramChoice && mode != QuestionMode::kGoalChoice) return -1;
    const ProgramList list = mode == QuestionMode::kProgramChoice ? ProgramList::Programs : ProgramList::Goals;
    return ListedProgram(list, button - kQuestionFirstChoice, _systemSettings.GetMachineType());
}

}  // namespace

CWorkoutProgramChange::CWorkoutProgramChange(const CWorkoutSettingsView& settings, CQuestionPopup& question)
    : _settings(settings), _question(question) {}

void CWorkoutProgramChange::CreateTabs(CBaseWnd* page) {
    _page = page;
    const WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    for (int i = 0; i < 6; ++i) {
        CToggleButton& tab = _tabs[(size_t)i];
        const POINT at = m.workoutButtonRows[(size_t)i];
        tab.Create(page, g_imageModule, kTabImages[i][0], kTabImages[i][1], at.x, at.y, kFirstTab + i);
        const int caption = ProgramCategoryCaption(i, _systemSettings.GetMachineType());
        tab.CreateCaption((UINT)caption, Style(workoutstyles::kProgramTabCaption), kCaptionBelow, 0, 0);
        page->AddButton(&tab);
    }
    FitTabCaptions();
    for (int i = 0; i < 6; ++i) {
        const POINT at = m.workoutButtonRows[(size_t)i + 6];
        _helpButtons[(size_t)i].Create(page, g_imageModule, kHelpImage, 0, at.x, at.y, kFirstHelp + i);
        page->AddButton(&_helpButtons[(size_t)i]);
    }
}

void CWorkoutProgramChange::CreateValueBox(CBaseWnd* page) {
    const RECT& r = g_layoutMetrics->workout.buttonPanelRect;
    _valueBox.Create(page, r.left, r.top, r.right, r.bottom);
}

// The six captions share one size, chosen or not (a chosen tab's frame
// marks it): the row's style when each fits its column (the tabs' pitch
// less a gap), else the smaller one. Either a caption in its own size ran
// into the next or stood smaller than the others.
void CWorkoutProgramChange::FitTabCaptions() {
    const WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    const int room = m.workoutButtonRows[1].x - m.workoutButtonRows[0].x - kCaptionGap;
    CTextStyle* style = Style(workoutstyles::kProgramTabCaption);
    for (CToggleButton& tab : _tabs) {
        CTextElement* caption = tab.GetCaption();
        if (!caption) continue;
        caption->SetTextStyle(Style(workoutstyles::kProgramTabCaption));
        if (caption->GetTextWidth() > room) style = Style(workoutstyles::kProgramTabCaptionSmall);
    }
    for (CToggleButton& tab : _tabs) tab.SetCaptionStyles(style, style);
}

void CWorkoutProgramChange::ResetTabCaptions() {
    const int fitness = (int)ProgramTab::FitnessTest;
    _tabs[fitness].SetCaptionId(ProgramCategoryCaption(fitness, _systemSettings.GetMachineType()));
}

void CWorkoutProgramChange::ShowTabs(bool show) {
    for (CToggleButton& b : _tabs) show ? b.Show() : b.Hide();
    for (CImageButton& b : _helpButtons) show ? b.Show() : b.Hide();
}

void CWorkoutProgramChange::LightRunningTab() {
    ClearTabs();
    const ProgramTab tab = ProgramTabOf(_settings->_programNumber);
    if (tab != ProgramTab::None) _tabs[(size_t)tab].SetSelected(true);
}

void CWorkoutProgramChange::ClearTabs() {
    for (CToggleButton& tab : _tabs) tab.SetSelected(false);
}

bool CWorkoutProgramChange::KeepsNotice() const { return ProgramSprints(_requestedProgram) != nullptr; }

// ---- opening -------------------------------------------------------------------

// The level box over the named level table, from the running program's
// level or from 1.
void CWorkoutProgramChange::OpenLevelBox(const char* levelTable, bool current, int titleId) {
    const int maximum = _systemSettings.GetMaxProgramLevels(std::wstring(levelTable, levelTable + strlen(levelTable)));
    _valueBox.Open(current ? _settings->_programLevel : 1, 1, maximum, 0, 1.0, kLevelLabel, titleId);
}

bool CWorkoutProgramChange::OpenAdjustment(int program, bool current) {
    const bool miles = _systemSettings.UnitsInUse() == Units::Imperial;
    switch (ProgramAdjustmentOf(program)) {
    case ProgramAdjustment::None: return false;
    case ProgramAdjustment::Level: OpenLevelBox(ProgramLevelTable(program, IsTreadmill()), current, kLevelTitle); break;
    case ProgramAdjustment::CourseLevel:
        _valueBox.Open(_settings->_programLevel, 1, 20, 0, 1.0, kLevelLabel, kLevelTitle);
        break;
    case ProgramAdjustment::CalorieGoal:
        if (current) _valueBox.Open(WholeNumber(_settings->_goal), 100, 3000, 0, 10.0, kCaloriesLabel, kCalorieTitle);
        else _valueBox.Open(500, 100, 3000, 0, 10.0, kCaloriesLabel, kNewCalorieTitle);
        break;
    case ProgramAdjustment::DistanceGoal: {
        const int label = miles ? kMilesLabel : kKilometresLabel, maximum = miles ? 30 : 50;
        if (current) _valueBox.Open(_settings->_goal, 1, maximum, 2, 0.25, label, kDistanceTitle);
        else _valueBox.Open(1.0, 1, maximum, 2, 0.25, label, kNewDistanceTitle);
        break;
    }
    case ProgramAdjustment::HeartRateQuestion:
        _question.Open(kHeartRateTitle, kNoSwitchText, QuestionMode::kYesNo);
        break;
    case ProgramAdjustment::WattsQuestion: _question.Open(kWattsTitle, kNoSwitchText, QuestionMode::kYesNo); break;
    case ProgramAdjustment::FitnessTestQuestion:
        _question.Open(ProgramCategoryPair((int)ProgramTab::FitnessTest, _systemSettings.GetMachineType()).titleId,
                       kNoSwitchText, QuestionMode::kYesNo);
        break;
    case ProgramAdjustment::ConfirmManual: _question.Open(kManualTitle, kManualText, QuestionMode::kYesNo); break;
    case ProgramAdjustment::ConfirmCustom: _question.Open(kCustomTitle, kCustomText, QuestionMode::kYesNo); break;
    }
    return true;
}

void CWorkoutProgramChange::OpenForRunningProgram() {
    const int p = _settings->_programNumber;
    const ProgramAdjustment adjustment = ProgramAdjustmentOf(p);
    if (adjustment == ProgramAdjustment::ConfirmManual || adjustment == ProgramAdjustment::ConfirmCustom) return;
    if (OpenAdjustment(p, true)) _requestedProgram = p;
}

// A program tab: the program it asks for as the table says, confirmed by a
// question under the category's title, a level box, or a list to choose from.
void CWorkoutProgramChange::OnTab(int index) {
    for (CToggleButton& tab : _tabs) tab.SetSelected(tab.GetIndex() == index);
    const bool course = RunsCourse(_settings->_programNumber);
    const int machine = _systemSettings.GetMachineType();
    const ProgramTab tab = ProgramTab(index - kFirstTab);
    const int program = TabProgram(tab);
    const int title = ProgramCategoryPair(index - kFirstTab, machine).titleId;
    switch (tab) {
    case ProgramTab::Programs:
        _valueBox.Hide();
        if (course) {
            _question.Open(title, kEndForNewProgram, QuestionMode::kYesNo);
            _requestedProgram = PROGRAM_MANUAL;
        } else {
            _question.Open(kListIntro, 0, QuestionMode::kProgramChoice);
        }
        break;
    case ProgramTab::Burst:
        if (course) {
            _question.Open(title, kEndForNewProgram, QuestionMode::kYesNo);
        } else {
            _question.Hide();
            const bool running = _settings->_programNumber == program;
            OpenLevelBox(ProgramLevelTable(program, machine == MACHINE_TREADMILL), running,
                         running ? kLevelTitle : kChangeLevelTitle);
        }
        _requestedProgram = program;
        break;
    case ProgramTab::Goals:
        _valueBox.Hide();
        if (course) {
            _question.Open(title, kEndForNewProgram, QuestionMode::kYesNo);
            _requestedProgram = ListedProgram(ProgramList::Goals, 0, machine);
        } else {
            _question.Open(kListIntro, 0, QuestionMode::kGoalChoice);
        }
        break;
    case ProgramTab::FitnessTest:
    case ProgramTab::HeartRate:
        _valueBox.Hide();
        _question.Open(title, kEndForNewProgram, QuestionMode::kYesNo);
        _requestedProgram = program;
        break;
    case ProgramTab::Course:
        if (course) {
            OpenAdjustment(program, true);
        } else {
            _valueBox.Hide();
            _question.Open(title, kEndForNewProgram, QuestionMode::kYesNo);
        }
        _requestedProgram = program;
        break;
    case ProgramTab::None: break;
    }
}

// ---- the answers -----------------------------------------------------------------

CWorkoutProgramChange::Outcome CWorkoutProgramChange::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_QUESTION_CHOICE: OnChoice((int)wParam, (QuestionMode)lParam); return Outcome::Nothing;
    case WM_QUESTION_YES: return Confirmed(wParam);
    case WM_QUESTION_NO:
        _question.Hide();
        ClearTabs();
        return Outcome::ShowProgramView;
    case WM_WORKOUT_VALUE_ACCEPT: return ValueEntered(wParam);
    case WM_WORKOUT_VALUE_CANCEL:
        _valueBox.Hide();
        ClearTabs();
        return Outcome::Nothing;
    case WM_PROGRAM_TABS_CLEAR: ClearTabs(); return Outcome::Nothing;
    default: return Outcome::Nothing;
    }
}

void CWorkoutProgramChange::OnChoice(int button, QuestionMode mode) {
    if (button == -1 && (int)mode == -1) {
        // The popup's close zone: a cancel, no program tab stays lit.
        ClearTabs();
        return;
    }
    const int program = ChosenProgram(mode, button);
    if (program < 0) {
        _valueBox.Open(1, 1, 20, 0, 1.0, kLevelLabel, kChangeLevelTitle);
        return;
    }
    OpenAdjustment(program, program == _settings->_programNumber);
    _requestedProgram = program;
}

CWorkoutProgramChange::Outcome CWorkoutProgramChange::Confirmed(WPARAM value) {
    const int requested = _requestedProgram, current = _settings->_programNumber;
    // A program set up on a page of its own ends the workout for that page.
    // Leaving a watts program, or a heart-rate program other than the one
    // the heart-rate page sets up, ends it for the heart-rate page.
    const ProgramSetup setup = ProgramSetupOf(requested);
    const bool leavesHeartRate = HasHeartRateTarget(current) && ProgramSetupOf(current) != ProgramSetup::HeartRate;
    if (setup == ProgramSetup::UserData) PostToParent(_page, WM_WORKOUT_FINISH, kFinishFor[(int)setup], 0);
    else if (setup == ProgramSetup::HeartRate || leavesHeartRate)
        PostToParent(_page, WM_WORKOUT_FINISH, kFinishForHeartRate, 0);
    else if (setup == ProgramSetup::Course) PostToParent(_page, WM_WORKOUT_FINISH, kFinishFor[(int)setup], 0);
    else if (HasWattsTarget(current)) PostToParent(_page, WM_WORKOUT_FINISH, kFinishForHeartRate, 0);
    else if (setup != ProgramSetup::None) PostToParent(_page, WM_WORKOUT_FINISH, kFinishFor[(int)setup], 0);
    else return ChangeInPlace(requested, (LPARAM)value);
    return Outcome::Nothing;
}

// The program changes without ending the workout: the owner of the
// settings changes it (the program-change rule on its settings) before this
// returns, or keeps the running one.
CWorkoutProgramChange::Outcome CWorkoutProgramChange::ChangeInPlace(int requested, LPARAM value) {
    _settings.Owner().ChangeProgram(requested, (int)value);
    ClearTabs();
    return Outcome::ChangedInPlace;
}

// A level or goal entered in the value box: the running program takes the
// level (a goal also into the settings, by their owner), another program
// starts with it.
CWorkoutProgramChange::Outcome CWorkoutProgramChange::ValueEntered(WPARAM hundredths) {
    const int requested = _requestedProgram;
    const bool goal = ProgramChangeRule(requested) == ProgramChange::GoalFromValue;
    const LPARAM value = goal ? (LPARAM)(LONG)hundredths : (LPARAM)WholeNumber((LONG)hundredths * 0.01);
    const bool running = _settings->_programNumber == requested;
    if (running && goal) _settings.Owner().SetGoal((LONG)hundredths * 0.01);
    _valueBox.Hide();
    if (!running) return ChangeInPlace(requested, value);
    PostToParent(_page, WM_PROGRAM_SET_LEVEL, (WPARAM)value, 0);
    ClearTabs();
    return Outcome::ShowProgramView;
}
