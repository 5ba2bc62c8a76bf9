// CWorkoutScreen: the page's buttons, pause and resume, the controls'
// labels, the program change's answers, the cloud notice and the screen
// lock.
#include "WorkoutScreen.h"

#include "WorkoutPageHelpers.h"

#include "WorkoutMessages.h"
#include "device/MOTLINK.h"
#include "foundation/Image.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "foundation/layout/StaticTables.h"
#include "programs/IProgram.h"
#include "records/Numbers.h"
#include "screens/workout/media/MediaSourceWnd.h"
#include "screens/workout/media/UsbMediaScreen.h"
#include "settings/KeyBeep.h"
#include "settings/SystemSettings.h"

using namespace workoutpage;

namespace {

constexpr int kPauseImages[2] = {549, 558}, kPausedImages[2] = {143, 144};
constexpr int kLockedImages[2] = {268, 267}, kUnlockedImages[2] = {270, 269};
constexpr int kMinuteSeconds = 60;
// The program tabs (8 to 13) and their help (14 to 19), in the program
// categories' order.
constexpr int kFirstTabHelp = 14, kLastTabHelp = 19;
// Help of the media chooser (29, 30): title and text.
struct Help {
    int index, title, text;
};
constexpr Help kMediaHelp[] = {{29, 539, 540}, {30, 537, 538}};

}  // namespace

LRESULT CWorkoutScreen::OnButton(WPARAM, LPARAM index) {
    const int i = (int)index;
    switch (i) {
    case 0:
        if (!_paused) PostToParent(this, WM_PROGRAM_START_COOLDOWN, 0, 0);
        break;
    case 1: PostToParent(this, WM_CONSOLE_BACK, 0, 0); break;
    case 2:
        if (_paused) Resume();
        else Pause();
        break;
    case 3:
        if (g_pageShared._messagePopup) g_pageShared._messagePopup->Hide();
        PostToParent(this, WM_WORKOUT_FINISH, 0, 0);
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
    case 13: _programChange.OnTab(i); break;
    case 20:
    case 21:
        if (!_paused)
            PostToParent(this, WM_PROGRAM_CHANGE_TIME, (WPARAM)(i == 20 ? kMinuteSeconds : -kMinuteSeconds), 0);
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
        InvalidatePage();
        break;
    case 26: ShowMediaSource(kListSource); break;
    case 27: ShowMediaSource(kUsbSource); break;
    case 28: ShowMediaSource(kPanelSource); break;
    default:
        if (i >= kFirstTabHelp && i <= kLastTabHelp) {
            const ProgramCategoryText help = ProgramCategoryPair(i - kFirstTabHelp, _systemSettings.GetMachineType());
            _notices.ShowHelp(Button(i).GetRect(), help.titleId, help.descriptionId);
        }
        for (const Help& h : kMediaHelp)
            if (h.index == i) _notices.ShowHelp(Button(i).GetRect(), h.title, h.text);
        break;
    }
    return 0;
}

void CWorkoutScreen::SetVideoMode(int mode) {
    if (_videoSource) _programPanel.CourseVideo().SetMode(mode);
    else if (g_pageShared._usbMediaWindow) g_pageShared._usbMediaWindow->SetVideoMode(mode);
}

// The keypads stop the belt and the incline motor at once, before the
// program thread hears of the pause.
void CWorkoutScreen::Pause() {
    _keypads.Stop();
    _paused = true;
    PostToParent(this, WM_WORKOUT_PAUSE, 0, 0);
    _frameButtons[2].SetImages(g_imageModule, kPausedImages[0], kPausedImages[1]);
}

// The one resume of the pause button and the start key. A treadmill's belt
// must stand (a speed that cannot be read counts as moving).
void CWorkoutScreen::Resume() {
    if (IsTreadmill()) {
        unsigned short speed = 0;
        if (MOTLINK_GetSpeed(&speed) != MOTLINK_OK || speed != 0) {
            PlayKeyBeep();
            return;
        }
    }
    PostToParent(this, WM_WORKOUT_RESUME, 0, 0);
    _programChange.ClearTabs();
    _paused = false;
    _frameButtons[2].SetImages(g_imageModule, kPauseImages[0], kPauseImages[1]);
    _questionPopup.Hide();
    _keypads.Release();
}

LRESULT CWorkoutScreen::OnResumeRequest(WPARAM, LPARAM) {
    if (_paused) Resume();
    return 0;
}

// The speed control's paint also repaints the speed tiles over it.
LRESULT CWorkoutScreen::OnValuePainted(WPARAM control, LPARAM) {
    if (control == (WPARAM)&_keypads.Incline()) _readouts.RepaintOverIncline();
    else if (control == (WPARAM)&_keypads.Speed()) _readouts.RepaintOverSpeed();
    return 0;
}

LRESULT CWorkoutScreen::OnFinishConfirmed(WPARAM wParam, LPARAM lParam) {
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->Hide();
    PostToParent(this, WM_WORKOUT_FINISH, wParam, lParam);
    return 0;
}

LRESULT CWorkoutScreen::OnSidePanelClosed(WPARAM, LPARAM) {
    _sidePanel.Hide();
    _sliderButton.Show();
    _sliderButton.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return 0;
}

// The program change's answers; the page does what the change leaves to it.
LRESULT CWorkoutScreen::OnProgramChangeMessage(WPARAM wParam, LPARAM lParam) {
    const UINT message = GetCurrentMessage()->message;
    const bool course = RunsCourse(_settings->_programNumber);
    if ((message == WM_QUESTION_YES || message == WM_WORKOUT_VALUE_ACCEPT) && !_programChange.KeepsNotice())
        _notices.HideSprintNotice();
    switch (_programChange.OnMessage(message, wParam, lParam)) {
    case CWorkoutProgramChange::Outcome::Nothing: break;
    case CWorkoutProgramChange::Outcome::ChangedInPlace:
        if (course) _notices.ClearCourseMessages();
        _readouts.FollowProgramChange();
        ShowProgramView();
        break;
    case CWorkoutProgramChange::Outcome::ShowProgramView: ShowProgramView(); break;
    }
    return 0;
}

// The screen lock: every button but the lock itself dimmed and locked, every
// tile, the controls, the value box, the question and the media windows
// unusable. The question's choices and the value box's OK and cancel still
// answer. What it takes is one list (ScreenLockButtons, the readouts' lock) that
// the unlock gives back whole, so no control stays dead or dimmed after it.
std::vector<CImageButton*> CWorkoutScreen::ScreenLockButtons() {
    std::vector<CImageButton*> buttons;
    for (CImageButton* button : _buttons)
        if (button != &_lockButton) buttons.push_back(button);
    for (CImageButton& b : _media.Buttons()) buttons.push_back(&b);
    buttons.push_back(&_sliderButton);
    buttons.push_back(&_sidePanel.Button(1));
    buttons.push_back(&_sidePanel.Button(2));
    return buttons;
}

void CWorkoutScreen::LockControls() {
    _systemSettings.LockScreen();
    _lockButton.SetImages(g_imageModule, kLockedImages[0], kLockedImages[1]);
    _keypads.Lock(true);
    for (CImageButton* button : ScreenLockButtons()) DimButton(*button, true);
    _sidePanel.SetActive(false);
    _slider.SetActive(false);
    _readouts.Lock(true);
    _programChange.ValueBox().Disable();
    _questionPopup.DisableButtons();
    _programPanel.CourseVideo().SetLocked(true);
    _media.LockWindows(true);
}

// Also the start of every workout. The buttons the page itself keeps locked
// (the workout tab in the cool-down, the course's media sources) stay so.
void CWorkoutScreen::UnlockControls() {
    _systemSettings.UnlockScreen();
    _programPanel.CourseVideo().SetLocked(false);
    _lockButton.SetImages(g_imageModule, kUnlockedImages[0], kUnlockedImages[1]);
    _keypads.Lock(false);
    for (CImageButton* button : ScreenLockButtons()) DimButton(*button, false);
    if (_coolDown) _viewTabs[0].SetLocked(true);
    _media.DimForCourse();
    _readouts.Lock(false);
    _questionPopup.EnableButtons();
    _sidePanel.SetActive(true);
    _slider.SetActive(true);
    _programChange.ValueBox().Enable();
    _media.LockWindows(false);
    InvalidatePage();
}
