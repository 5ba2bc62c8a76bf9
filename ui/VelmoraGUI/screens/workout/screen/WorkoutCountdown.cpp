// CWorkoutScreen: the start of a workout, the countdown and the page's
// timers.
#include "WorkoutScreen.h"

#include "WorkoutPageHelpers.h"

#include "WorkoutStyles.h"
#include "foundation/Image.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/values/FieldControls.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/MemoryOverlay.h"
#include "foundation/layout/LayoutMetrics.h"
#include "foundation/layout/StaticTables.h"
#include "screens/workout/media/UsbMediaScreen.h"
#include "settings/KeyBeep.h"
#include "settings/SystemSettings.h"

#include <algorithm>

using namespace workoutpage;

namespace {

constexpr int kPauseImages[2] = {549, 558};
constexpr int kTimeCaptionWorkout = 105, kTimeCaptionWarmUp = 76;
constexpr int kMphCaption = 24, kKphCaption = 25, kBikeSpeedCaption = 86, kClimberSpeedCaption = 275;
constexpr int kInclineCaption = 84, kResistanceCaption = 85, kPaceCaption = 96;
constexpr int kHeartRateCaption = 6, kCaloriesCaption = 31;
constexpr int kNarrowCaptionLanguage = 2;
constexpr int kTargetPanelImage = 233, kFitnessPanelImage = 204;
constexpr int kSmallLayout = 5, kFitnessLayout = 4;
constexpr int kSpeedLayout = 2, kReadOnlySpeedLayout = 6;
constexpr int kStageCaption = 169;
// Between the track view and the climber's cadence keypad.
constexpr LONG kTrackKeypadGap = 8;
constexpr int kGraphCap = 220;
constexpr int kGraphMinimum = 0, kGraphReference = 110, kGraphMaximum = 220;
constexpr double kWattsAxis = 400.0;
constexpr int kRpmAxis = 140;

}  // namespace

void CWorkoutScreen::Beep() { PlayKeyBeep(); }

void CWorkoutScreen::BeginWorkout(const WorkoutSettings* settings) {
    if (settings) _settings = *settings;
    _trackView.SetProgress(0.0f, 0);
    _mediaSource = kNoSource;
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->Hide();
    if (g_pageShared._usbMediaWindow) g_pageShared._usbMediaWindow->Hide();
    _mediaPanel.Hide();
    _buttonPanel.Hide();
    _frameButtons[2].SetImages(g_imageModule, kPauseImages[0], kPauseImages[1]);
    SetUpMachineControls();
    ResetReadouts();
    for (CImageButton& b : _mediaButtons) b.Hide();
    _noticeBox.Hide();
    _lockButton.Hide();
    UnlockControls();
    _viewTabs[0].SetCaptionStyles(Style(workoutstyles::kTabCaption), Style(workoutstyles::kTabCaptionSelected));
    for (CImageButton& b : _videoButtons) b.Hide();
    for (CReadoutTile* tile : _overlayTiles) tile->Hide();
    _paused = false;
    _questionPopup.Hide();
    _coolDown = false;
    _viewTabs[0].SetLocked(false);
    for (CImageButton& b : _frameButtons) b.Hide();
    _trackView.SetPosition(0);
    _slider.Hide();
    _overlay = false;
    _ticker.Stop();
    _banner.Clear();
    SetUpProgramControls();
    _countdown = kCountdownSteps;
    _countdownText.SetText(std::to_wstring(_countdown));
    KillTimer(TIMER_COUNTDOWN);
    SetTimer(TIMER_COUNTDOWN, kCountdownStepMs, nullptr);
    SetBackgroundImage(GetImage(g_imageModule, kCountdownBackground));
    HideAllPanels();
    for (CNumericKeypad* c : {&_speedControl, &_inclineControl, &_secondAxisControl}) {
        c->SetPreviousValue(-1.0);
        c->SetShowPrevious(c != &_speedControl || IsTreadmill());
        c->ResetKeys();
    }
    const RECT& banner = g_layoutMetrics->workout.childRectD;
    const bool sprints = ProgramSprints(_settings._programNumber) != nullptr;
    _banner.SetWindowRect(sprints ? &g_layoutMetrics->workout.childRectG : &banner, TRUE);
    _banner.SetOverlayMode(sprints ? 2 : 0);
    _tilesEnabled = true;
    Show();
    Invalidate(FALSE);
    Beep();
}

// The speed, incline and second-axis controls for the machine and units;
// the track view ends before the climber's cadence keypad, which stands at
// its right end.
void CWorkoutScreen::SetUpMachineControls() {
    RECT track = g_layoutMetrics->workout.childRectA;
    if (IsClimber()) {
        _secondAxisControl.SetTitleLayoutFlags(true, true);
        SetFieldRange(&_secondAxisControl, kFieldFineIncline, false);
        track.right = std::min(track.right, _levelControl.GetRect().left - kTrackKeypadGap);
    }
    if (!EqualRect(&track, &_trackView.GetRect())) _trackView.SetWindowRect(&track, FALSE);
    _speedControl.SetTitleLayoutFlags(true, false);
    _speedControl.SetMaxJump(_systemSettings.UnitsInUse() == Units::Imperial ? 1.0 : (double)(float)1.6);
}

// Every readout a large tile can show back to 0; the large tiles at their
// first readout; the captions that depend on units, machine and program.
void CWorkoutScreen::ResetReadouts() {
    for (CReadoutTile* tile : _alternativeTiles) tile->SetInteger(0);
    for (int t : {kElapsedTile, kRemainingTile, kTotalTile, kClockTile})
        _alternativeTiles[(size_t)t]->SetMinutesSeconds(0);
    for (CReadoutTile* tile : _simpleViewTiles) tile->SetInteger(0);
    for (int t : {kSimpleTime, kSimpleElapsed, kSimpleClock, kSimpleTotal})
        _simpleViewTiles[(size_t)t]->SetMinutesSeconds(0);
    const int p = _settings._programNumber;
    _largeChoice.fill(0);
    _simpleChoice.fill(0);
    for (CReadoutTile* tile : _largeTiles) {
        tile->SetValueOffset(0, 0);
        tile->SetValueStyle(Style(workoutstyles::kLargeTileValue));
        tile->SetCaptionStyle(Style(workoutstyles::kLargeTileCaption));
    }
    _largeTiles[kLargeHeartRate]->SetCaptionId(kHeartRateCaption);
    if (!CSystemSettings::IsLargeScreen() && _systemSettings.GetLanguage() == kNarrowCaptionLanguage)
        _largeTiles[kLargeHeartRate]->SetCaptionStyle(Style(workoutstyles::kNarrowCaption));
    _largeTiles[kLargeTime]->SetCaptionId(ProgramCountdownCaption(p) == CountdownCaption::WarmUp ? kTimeCaptionWarmUp
                                                                                                 : kTimeCaptionWorkout);
    StepTile()->SetUnitTime(_settings._time);
    _largeTiles[kLargeCalories]->SetCaptionId(kCaloriesCaption);
    for (CReadoutTile* tile : _largeTiles) tile->SetValueText(_alternativeTiles[kElapsedTile]->GetValueText());
    _largeTiles[kLargeHeartRate]->SetValueText(L"0");
    _largeTiles[kLargeDistance]->SetValueText(L"0");
    _largeTiles[kLargeCalories]->SetValueText(L"0");
    _largeTiles[kLargePace]->SetValueText(L"00:00");
    const bool heartRate = HasHeartRateTarget(p) && !RepeatsStoredWorkout(p);
    _simpleViewTiles[kSimpleThird]->SetCaptionId(heartRate ? kHeartRateCaption : kCaloriesCaption);
    _simpleChoice[kSimpleThird] = heartRate ? 1 : 0;
    _alternativeTiles[kMphTile]->SetCaptionId(kMphCaption);
    _alternativeTiles[kKphTile]->SetCaptionId(kKphCaption);

    const bool miles = _systemSettings.UnitsInUse() == Units::Imperial;
    _simpleViewTiles[kSimpleSpeed]->SetCaptionId(miles ? kMphCaption : kKphCaption);
    _largeChoice[kLargeDistance] = miles ? 0 : 1;
    _simpleChoice[kSimpleDistance] = miles ? 0 : 1;
    _largeTiles[kLargeDistance]->SetCaptionId(_alternativeTiles[miles ? kMilesTile : kKilometresTile]->GetCaptionId());
    _simpleViewTiles[kSimpleDistance]->SetCaptionId(
        _alternativeTiles[miles ? kMilesTile : kKilometresTile]->GetCaptionId());
    const int machine = _systemSettings.GetMachineType();
    _overlayTiles[kOverlaySpeed]->SetCaptionId(IsTreadmill()             ? (miles ? kMphCaption : kKphCaption)
                                               : machine == MACHINE_BIKE ? kBikeSpeedCaption
                                                                         : kClimberSpeedCaption);
    _overlayTiles[kOverlayIncline]->SetCaptionId(IsTreadmill() ? kInclineCaption : kResistanceCaption);
    if (IsTreadmill()) {
        SetFieldRange(&_speedControl, kFieldClubSpeed, false);
        _speedControl.SetFlag(false);
        _speedControl.SetLayoutIndex(kSpeedLayout);
        _simpleViewTiles[kSimpleIncline]->SetCaptionId(kInclineCaption);
        _largeTiles[kLargePace]->SetCaptionId(kPaceCaption);
        _largeChoice[kLargePace] = 0;
    } else {
        SetFieldRange(&_speedControl, kFieldCadence, false);
        _speedControl.SetHelpIds(0, 0);
        _speedControl.SetFlag(true);
        _speedControl.SetLayoutIndex(kReadOnlySpeedLayout);
        _simpleViewTiles[kSimpleIncline]->SetCaptionId(kResistanceCaption);
        _largeChoice[kLargePace] = miles ? 2 : 3;
        _largeTiles[kLargePace]->SetCaptionId(miles ? kMphCaption : kKphCaption);
    }
    for (int large = 0; large < kLargeTileCount; ++large) {
        CReadoutTile* copy = _overlayTiles[(size_t)OverlayOfLarge(large)];
        copy->SetCaptionId(_largeTiles[(size_t)large]->GetCaptionId());
        copy->SetValueText(_largeTiles[(size_t)large]->GetValueText());
    }
    _heartRateTargetControl.SetValue(0.0, true);
    _heartRateTargetControl.SetTitleText(L"00:00");
    _levelControl.SetValue(0.0, true);
    if (IsClimber()) {
        _levelControl.SetImages(g_imageModule, kTargetPanelImage, 0, 0, 0);
        _levelControl.SetTitleText(L"");
        _levelControl.SetShowTarget(true);
        SetFieldRange(&_levelControl, kFieldCadence, false);
        _levelControl.SetHelpIds(0, 0);
    }
    _sliderButton.Hide();
    const int fitness = (int)ProgramTab::FitnessTest;
    _programTabs[fitness].SetCaptionId(ProgramCategoryCaption(fitness, _systemSettings.GetMachineType()));
    _alternativeTiles[kHeartRateTile]->SetInteger(0);
    _simpleViewTiles[kSimpleHeartRate]->SetInteger(0);
}

// The controls of the program: a heart-rate or watts target on the incline
// control, the fitness test's stage, the graphs, the step buttons.
void CWorkoutScreen::SetUpProgramControls() {
    const int p = _settings._programNumber;
    const bool treadmill = IsTreadmill();
    auto targetPanel = [this, treadmill](bool mark) {
        _heartRateTargetControl.SetImages(g_imageModule, kTargetPanelImage, 0, 0, 0);
        _heartRateTargetControl.SetLayoutIndex(kSmallLayout);
        _heartRateTargetControl.SetTitleText(L"");
        _heartRateTargetControl.SetShowTarget(mark);
        SetFieldRange(&_heartRateTargetControl, treadmill ? kFieldIncline : kFieldResistance, false);
        _heartRateTargetControl.SetHelpIds(0, 0);
        _inclineControl.SetFlag(false);
    };
    if (HasHeartRateTarget(p) && !HeartRateTargetInPercent(p)) {
        targetPanel(true);
        SetFieldRange(&_inclineControl, kFieldTargetHeartRate, false);
        _inclineControl.SetValue(_settings._targetHR, true);
    } else if (HasHeartRateTarget(p)) {
        targetPanel(true);
        SetFieldRange(&_inclineControl, kFieldHeartRatePercent, false);
        _inclineControl.SetFlag(RepeatsStoredWorkout(p));
        _inclineControl.SetValue(_settings._targetHRPercent, true);
    } else if (HasWattsTarget(p)) {
        targetPanel(false);
        SetFieldRange(&_inclineControl, kFieldWatts, false);
        _inclineControl.SetFlag(RepeatsStoredWorkout(p));
        _inclineControl.SetValue(_settings._targetWatts, true);
        _barChart.Clear();
        _barChart.SetRanges(_settings._time, kWattsAxis, kRpmAxis);
    } else if (ProgramPanel(p) == CentrePanel::FitnessTest) {
        _heartRateTargetControl.SetImages(g_imageModule, kFitnessPanelImage, 0, 0, 0);
        _heartRateTargetControl.SetLayoutIndex(kFitnessLayout);
        _heartRateTargetControl.SetShowTarget(false);
        SetFieldRange(&_levelControl, kFieldHeartRate, false);
        _levelControl.SetHelpIds(0, 0);
        SetFieldRange(&_inclineControl, kFieldIncline, false);
        _inclineControl.SetFlag(true);
        _inclineControl.SetValue(_settings._targetHRPercent, true);
        _fitnessGraph.SetDuration(_settings._time);
        _fitnessGraph.Clear();
        _fitnessGraph.SetCap(kGraphCap);
        _heartRateTargetControl.SetTitleId(kStageCaption, false);
        _heartRateTargetControl.SetRange(0.0, 100.0);
        _heartRateTargetControl.SetValue(0.0, true);
        _heartRateTargetControl.SetStep(1.0);
        _heartRateTargetControl.SetPageStep(1.0);
    } else {
        SetFieldRange(&_inclineControl, treadmill ? kFieldIncline : kFieldResistance, false);
    }
    if (HasHeartRateTarget(p)) {
        _fitnessGraph.SetDuration(_settings._time);
        _fitnessGraph.Clear();
        _fitnessGraph.SetCap(kGraphCap);
        _heartRateGraph.Clear();
        _heartRateGraph.SetTimeSpan(_settings._time);
        _heartRateGraph.SetTarget(_settings._targetHR);
        _heartRateGraph.SetMinimum(kGraphMinimum);
        _heartRateGraph.SetReference(kGraphReference);
        _heartRateGraph.SetMaximum(kGraphMaximum);
    }
    const bool steps = HasTimeSteps(p);
    for (CReadoutTile* tile :
         {_largeTiles[kLargeTime], _simpleViewTiles[kSimpleTime], _simpleViewTiles[kSimpleElapsed]})
        static_cast<CStepReadoutTile*>(tile)->ShowStepButtons(steps);
    if (!steps) _largeTiles[kLargeTime]->SetValueStyle(Style(workoutstyles::kLargeTileValue));
}

void CWorkoutScreen::OnTimer(UINT_PTR id) {
    if (id == TIMER_COUNTDOWN) {
        CountdownStep();
    } else if (id == TIMER_HEART_RATE_NOTICE) {
        KillTimer(TIMER_HEART_RATE_NOTICE);
        _questionPopup.Hide();
        _questionPopup.SetWindowRect(&g_layoutMetrics->workout.questionPopupRect, TRUE);
    }
}

void CWorkoutScreen::CountdownStep() {
    --_countdown;
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->Hide();
    if ((g_safetyKeyOut && IsTreadmill()) || !IsWindowVisible()) {
        KillTimer(TIMER_COUNTDOWN);
        return;
    }
    if (_countdown > 0) {
        _countdownText.SetText(std::to_wstring(_countdown));
        Invalidate(FALSE);
        Beep();
        return;
    }
    _countdown = 0;
    FinishCountdown();
}

// The last step: buttons and the first view, then the program's start. No
// pause after the post: nothing waits for it, and the GUI thread never sleeps.
void CWorkoutScreen::FinishCountdown() {
    _sliderButton.Show();
    if (_settings._programNumber != PROGRAM_MANUAL) _frameButtons[0].Show();
    _frameButtons[1].Show();
    _frameButtons[3].Show();
    if (IsTreadmill()) _frameButtons[2].Show();
    if (RunsCourse()) {
        ShowProgramView();
        _courseVideo.SetMode(CCourseVideoWnd::kNormal);
        _courseVideo.Show();
    } else {
        if (_mediaSource == kListSource && _ipodConnection == 2) ShowMediaListView();
        else if (_mediaSource == kUsbSource && _usbConnection == 2) ShowUsbMediaView();
        else ShowProgramView();
        _courseVideo.Hide();
    }
    KillTimer(TIMER_COUNTDOWN);
    if (g_pageShared._memoryOverlay) {
        g_pageShared._memoryOverlay->SetParent(this);
        g_pageShared._memoryOverlay->Hide();
    }
    SetBackgroundImage(GetImage(g_imageModule, kWorkoutBackground));
    _countdownText.SetText(L"");
    Invalidate(FALSE);
    PostToParent(WM_WORKOUT_START_PROGRAM, 0, 0);
}
