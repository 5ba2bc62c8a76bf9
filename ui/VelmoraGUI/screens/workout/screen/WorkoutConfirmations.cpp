// CWorkoutScreen: values entered on the controls and in the value box, and
// the answers of the page's question: the program changed in place, or the
// workout ended for another one.
#include "WorkoutScreen.h"

#include "WorkoutPageHelpers.h"

#include "WorkoutStyles.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "programs/IProgram.h"
#include "records/Numbers.h"

using namespace workoutpage;

namespace {

// WM_WORKOUT_FINISH's reasons for the main window: the set-up page it opens,
// by ProgramSetup.
constexpr WPARAM kFinishFor[] = {0, 2, 3, 4, 5, 6};
constexpr WPARAM kFinishForHeartRate = kFinishFor[(int)ProgramSetup::HeartRate];

// The sprint program's notices stay up while a change to it is made.
bool KeepsNotice(int requested) { return ProgramSprints(requested) != nullptr; }

}  // namespace

// The speed control's paint also repaints the speed tiles over it.
LRESULT CWorkoutScreen::OnValuePainted(WPARAM control, LPARAM) {
    if (control == (WPARAM)&_inclineControl) {
        _alternativeTiles[kTargetHeartRateTile]->Invalidate(FALSE);
        _alternativeTiles[kMaxHeartRateTile]->Invalidate(FALSE);
    } else if (control == (WPARAM)&_speedControl) {
        for (int t : {kAveragePaceTile, kMphTile, kKphTile}) {
            _alternativeTiles[(size_t)t]->Invalidate(FALSE);
            _alternativeTiles[(size_t)t]->UpdateWindow();
        }
    }
    return 0;
}

LRESULT CWorkoutScreen::OnKeypadValue(WPARAM keypad, LPARAM) {
    const int p = _settings._programNumber;
    if (keypad == (WPARAM)&_inclineControl) {
        const double v = _inclineControl.GetValue();
        const bool steered = !RepeatsStoredWorkout(p);
        if (steered && HasHeartRateTarget(p) && !HeartRateTargetInPercent(p)) {
            _heartRateGraph.SetTarget(WholeNumber(v));
            PostToParent(WM_PROGRAM_SET_LEVEL, (WPARAM)WholeNumber(v), 0);
        } else if (steered && HasHeartRateTarget(p)) {
            PostToParent(WM_PROGRAM_SET_LEVEL, (WPARAM)WholeNumber(v), 0);
            CWorkout::Lock();
            const int maximum = IProgram::_activeWorkout._maxHeartRate;
            CWorkout::Unlock();
            _heartRateGraph.SetTarget(WholeNumber(maximum * v * 0.01));
        } else if (steered && HasWattsTarget(p)) {
            PostToParent(WM_PROGRAM_SET_LEVEL, (WPARAM)WholeNumber(v), 0);
        } else {
            PostToParent(WM_PROGRAM_SET_INCLINE, Tenths(v), 0);
        }
    } else if (keypad == (WPARAM)&_speedControl || keypad == (WPARAM)&_secondAxisControl) {
        PostToParent(WM_PROGRAM_SET_SPEED, Tenths(reinterpret_cast<CNumericKeypad*>(keypad)->GetValue()), 0);
    }
    return 0;
}

LRESULT CWorkoutScreen::OnFinishConfirmed(WPARAM wParam, LPARAM lParam) {
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->Hide();
    PostToParent(WM_WORKOUT_FINISH, wParam, lParam);
    return 0;
}

LRESULT CWorkoutScreen::OnSidePanelClosed(WPARAM, LPARAM) {
    _sidePanel.Hide();
    _sliderButton.Show();
    _sliderButton.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return 0;
}

LRESULT CWorkoutScreen::OnChangeProgramConfirmed(WPARAM wParam, LPARAM) {
    const int requested = _requestedProgram, current = _settings._programNumber;
    if (!KeepsNotice(requested)) _noticeBox.Hide();
    // A program set up on a page of its own ends the workout for that page.
    // Leaving a watts program, or a heart-rate program other than the one
    // the heart-rate page sets up, ends it for the heart-rate page.
    const ProgramSetup setup = ProgramSetupOf(requested);
    const bool leavesHeartRate = HasHeartRateTarget(current) && ProgramSetupOf(current) != ProgramSetup::HeartRate;
    if (setup == ProgramSetup::UserData) PostToParent(WM_WORKOUT_FINISH, kFinishFor[(int)setup], 0);
    else if (setup == ProgramSetup::HeartRate || leavesHeartRate)
        PostToParent(WM_WORKOUT_FINISH, kFinishForHeartRate, 0);
    else if (setup == ProgramSetup::Course) PostToParent(WM_WORKOUT_FINISH, kFinishFor[(int)setup], 0);
    else if (HasWattsTarget(current)) PostToParent(WM_WORKOUT_FINISH, kFinishForHeartRate, 0);
    else if (setup != ProgramSetup::None) PostToParent(WM_WORKOUT_FINISH, kFinishFor[(int)setup], 0);
    else ChangeProgramInPlace(requested, (LPARAM)wParam);
    return 0;
}

// The program changes without ending the workout; the time tile's step
// buttons follow whether the new program lets the time change.
void CWorkoutScreen::ChangeProgramInPlace(int requested, LPARAM value) {
    if (RunsCourse()) {
        _ticker.Reset();
        _banner.Hide();
    }
    _settings._programNumber = requested;
    _programChanged = true;
    PostToParent(WM_WORKOUT_CHANGE_PROGRAM, (WPARAM)requested, value);
    const bool fixedTime = !HasTimeSteps(requested);
    if (fixedTime) StepTile()->SetValueStyle(TextStyle(workoutstyles::kSmallTileValue));
    StepTile()->ShowStepButtons(!fixedTime);
    static_cast<CStepReadoutTile*>(_simpleViewTiles[kSimpleTime])->ShowStepButtons(!fixedTime);
    static_cast<CStepReadoutTile*>(_simpleViewTiles[kSimpleElapsed])->ShowStepButtons(fixedTime);
    for (CToggleButton& tab : _programTabs) tab.SetSelected(false);
    ShowProgramView();
}

LRESULT CWorkoutScreen::OnChangeProgramCancelled(WPARAM, LPARAM) {
    _questionPopup.Hide();
    for (CToggleButton& tab : _programTabs) tab.SetSelected(false);
    ShowProgramView();
    return 0;
}

LRESULT CWorkoutScreen::OnChangeValueEntered(WPARAM hundredths, LPARAM) {
    const int requested = _requestedProgram;
    if (!KeepsNotice(requested)) _noticeBox.Hide();
    LPARAM value = (LPARAM)(LONG)hundredths;
    if (ProgramChangeRule(requested) == ProgramChange::GoalFromValue) {
        _settings._goal = (LONG)hundredths * 0.01;
    } else {
        value = WholeNumber((LONG)hundredths * 0.01);
        _requestedValue = (double)value;
    }
    if (_settings._programNumber != requested) {
        ChangeProgramInPlace(requested, value);
    } else {
        PostToParent(WM_PROGRAM_SET_LEVEL, (WPARAM)value, 0);
        _requestedValue = (double)value;
        _valueBox.Hide();
        for (CToggleButton& tab : _programTabs) tab.SetSelected(false);
        ShowProgramView();
        return 0;
    }
    _valueBox.Hide();
    return 0;
}
