// CWorkoutScreen: the page's buttons, pause and resume, the program tabs,
// the controls' labels and the cloud notice.
#include "WorkoutScreen.h"

#include "WorkoutPageHelpers.h"

#include "WorkoutMessages.h"
#include "device/MOTLINK.h"
#include "foundation/Image.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "foundation/layout/StaticTables.h"
#include "screens/workout/media/UsbMediaScreen.h"
#include "settings/SystemSettings.h"

using namespace workoutpage;

namespace {

constexpr int kPauseImages[2] = {549, 558}, kPausedImages[2] = {143, 144};
constexpr int kMinuteSeconds = 60;
// The program tabs (8 to 13) and their help (14 to 19), in the program
// categories' order.
constexpr int kFirstProgramTab = 8, kFirstTabHelp = 14, kLastTabHelp = 19;
// Help of the media chooser (29, 30): title and text.
struct Help {
    int index, title, text;
};
constexpr Help kMediaHelp[] = {{29, 539, 540}, {30, 537, 538}};
constexpr int kEndForNewProgram = 160, kListIntro = 159;
constexpr int kLevelTitle = 127, kChangeLevelTitle = 345;

}  // namespace

LRESULT CWorkoutScreen::OnButton(WPARAM, LPARAM index) {
    const int i = (int)index;
    switch (i) {
    case 0:
        if (!_paused) PostToParent(WM_PROGRAM_START_COOLDOWN, 0, 0);
        break;
    case 1: PostToParent(WM_CONSOLE_BACK, 0, 0); break;
    case 2:
        if (_paused) Resume();
        else Pause();
        break;
    case 3:
        if (g_pageShared._messagePopup) g_pageShared._messagePopup->Hide();
        PostToParent(WM_WORKOUT_FINISH, 0, 0);
        break;
    case 4:
        if (!_coolDown) ShowWorkoutView();
        break;
    case 5: ShowProgramView(); break;
    case 6: ShowSimpleView(); break;
    case 7: ShowMediaView(); break;
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13: OnProgramTab(i); break;
    case 20:
    case 21:
        if (!_paused) PostToParent(WM_PROGRAM_CHANGE_TIME, (WPARAM)(i == 20 ? kMinuteSeconds : -kMinuteSeconds), 0);
        break;
    case 22:
    case 23: SetVideoMode(i == 22 ? CCourseVideoWnd::kEnlarged : CCourseVideoWnd::kFullScreen); break;
    case 24:
        if (_slider.IsWindowVisible()) {
            _slider.Hide();
        } else {
            _slider.Show();
            _slider.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        break;
    case 25:
        if (_systemSettings.ScreenIsLocked()) UnlockControls();
        else LockControls();
        Invalidate(FALSE);
        break;
    case 26: ShowMediaListView(); break;
    case 27: ShowUsbMediaView(); break;
    case 28: ShowIpodMediaView(); break;
    default:
        if (i >= kFirstTabHelp && i <= kLastTabHelp) {
            const ProgramCategoryText help = ProgramCategoryPair(i - kFirstTabHelp, _systemSettings.GetMachineType());
            ShowHelp(i, help.titleId, help.descriptionId);
        }
        for (const Help& h : kMediaHelp)
            if (h.index == i) ShowHelp(i, h.title, h.text);
        break;
    }
    return 0;
}

void CWorkoutScreen::ShowHelp(int index, int titleId, int textId) {
    ShowNotice(false);
    if (!g_pageShared._messagePopup) return;
    const RECT r = Button(index).GetRect();
    g_pageShared._messagePopup->Show((UINT)titleId, (UINT)textId, (r.left + r.right) / 2, (r.top + r.bottom) / 2, false,
                                     false);
}

void CWorkoutScreen::SetVideoMode(int mode) {
    if (_videoSource) _courseVideo.SetMode(mode);
    else if (g_pageShared._usbMediaWindow) g_pageShared._usbMediaWindow->SetVideoMode(mode);
}

// The belt and the incline motor stop at once, before the program thread
// hears of the pause.
void CWorkoutScreen::Pause() {
    MOTLINK_SetSpeed(0);
    for (CNumericKeypad* control : {&_speedControl, &_inclineControl, &_secondAxisControl}) {
        if (control->IsIdle()) continue;
        control->ResetKeys();
        control->Invalidate(FALSE);
    }
    MOTLINK_SetInclineAction(0);
    _paused = true;
    _speedWasAdjustable = !_speedControl.GetFlag();
    _speedControl.SetFlag(true);
    _inclineWasAdjustable = !_inclineControl.GetFlag();
    _inclineControl.SetFlag(true);
    _secondAxisControl.SetFlag(true);
    PostToParent(WM_WORKOUT_PAUSE, 0, 0);
    _frameButtons[2].SetImages(g_imageModule, kPausedImages[0], kPausedImages[1]);
}

// The one resume of the pause button and the start key. A treadmill's belt
// must stand (a speed that cannot be read counts as moving). The incline
// control holds a heart-rate or watts target in programs 15 to 18 and 20 to
// 22, never an incline to send.
void CWorkoutScreen::Resume() {
    if (IsTreadmill()) {
        unsigned short speed = 0;
        if (MOTLINK_GetSpeed(&speed) != MOTLINK_OK || speed != 0) {
            Beep();
            return;
        }
    }
    PostToParent(WM_WORKOUT_RESUME, 0, 0);
    for (CToggleButton& tab : _programTabs) tab.SetSelected(false);
    if (_speedWasAdjustable) {
        _speedControl.SetFlag(false);
        _secondAxisControl.SetFlag(false);
    }
    if (_inclineWasAdjustable) _inclineControl.SetFlag(false);
    _paused = false;
    _frameButtons[2].SetImages(g_imageModule, kPauseImages[0], kPauseImages[1]);
    _questionPopup.Hide();
    if (!HasHeartRateTarget(_settings._programNumber) && !HasWattsTarget(_settings._programNumber))
        PostToParent(WM_PROGRAM_SET_INCLINE, Tenths(_inclineControl.GetValue()), 0);
}

LRESULT CWorkoutScreen::OnResumeRequest(WPARAM, LPARAM) {
    if (_paused) Resume();
    return 0;
}

// A program tab: the program it asks for as the table says, confirmed by a
// question under the category's title, a level box, or a list to choose from.
void CWorkoutScreen::OnProgramTab(int index) {
    for (CToggleButton& tab : _programTabs) tab.SetSelected(tab.GetIndex() == index);
    const bool course = RunsCourse();
    const int machine = _systemSettings.GetMachineType();
    const ProgramTab tab = ProgramTab(index - kFirstProgramTab);
    const int program = TabProgram(tab);
    const int title = ProgramCategoryPair(index - kFirstProgramTab, machine).titleId;
    switch (tab) {
    case ProgramTab::Programs:
        _valueBox.Hide();
        if (course) {
            _questionPopup.Open(title, kEndForNewProgram, QuestionMode::kYesNo);
            _requestedProgram = PROGRAM_MANUAL;
        } else {
            _questionPopup.Open(kListIntro, 0, QuestionMode::kProgramChoice);
        }
        break;
    case ProgramTab::Burst:
        if (course) {
            _questionPopup.Open(title, kEndForNewProgram, QuestionMode::kYesNo);
        } else {
            _questionPopup.Hide();
            const bool running = _settings._programNumber == program;
            OpenLevelBox(ProgramLevelTable(program, machine == MACHINE_TREADMILL), running,
                         running ? kLevelTitle : kChangeLevelTitle);
        }
        _requestedProgram = program;
        break;
    case ProgramTab::Goals:
        _valueBox.Hide();
        if (course) {
            _questionPopup.Open(title, kEndForNewProgram, QuestionMode::kYesNo);
            _requestedProgram = machine == MACHINE_BIKE ? PROGRAM_20K : PROGRAM_5K;
        } else {
            _questionPopup.Open(kListIntro, 0, QuestionMode::kGoalChoice);
        }
        break;
    case ProgramTab::FitnessTest:
    case ProgramTab::HeartRate:
        _valueBox.Hide();
        _questionPopup.Open(title, kEndForNewProgram, QuestionMode::kYesNo);
        _requestedProgram = program;
        break;
    case ProgramTab::Course:
        if (course) {
            OpenAdjustment(program, true);
        } else {
            _valueBox.Hide();
            _questionPopup.Open(title, kEndForNewProgram, QuestionMode::kYesNo);
        }
        _requestedProgram = program;
        break;
    case ProgramTab::None: break;
    }
}

// A touch on a control's label: the zoom over the heart-rate target, or the
// control's help.
LRESULT CWorkoutScreen::OnKeypadLabel(WPARAM keypad, LPARAM rect) {
    CNumericKeypad* control = reinterpret_cast<CNumericKeypad*>(keypad);
    const RECT* label = reinterpret_cast<const RECT*>(rect);
    if (!control || !label) return 0;
    POINT centre{(label->left + label->right) / 2, (label->top + label->bottom) / 2};
    control->ClientToScreen(&centre);
    if (HasHeartRateTarget(_settings._programNumber) && control == &_inclineControl) {
        _zoomPopup.Open(centre.x, centre.y);
    } else if (control->GetHelpTitleId() != 0 && control->GetHelpTextId() != 0) {
        ShowNotice(false);
        if (g_pageShared._messagePopup)
            g_pageShared._messagePopup->Show(control->GetHelpTitleId(), control->GetHelpTextId(), centre.x, centre.y,
                                             false, false);
    }
    return 0;
}

LRESULT CWorkoutScreen::OnCloudNotResponding(WPARAM, LPARAM) {
    ShowNotice(false);
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->ShowIds(0, kDefaultNoticeBodyId, false, false);
    return 0;
}
