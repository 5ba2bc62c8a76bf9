// CWorkoutScreen: the refresh of the readouts from the workout record, the
// login notice and the course messages.
#include "WorkoutScreen.h"

#include "WorkoutPageHelpers.h"

#include "Scenara.h"
#include "WorkoutStyles.h"
#include "core/Time.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/TextEscape.h"
#include "foundation/TextStyle.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "programs/Interpolator.h"
#include "records/Numbers.h"
#include "records/User.h"
#include "records/WorkoutFigures.h"
#include "settings/SystemSettings.h"

using namespace workoutpage;

namespace {

constexpr int kPauseImages[2] = {549, 558}, kPausedImages[2] = {143, 144};
constexpr int kWarmUpCaption = 76, kCoolDownCaption = 79, kPauseCaption = 106, kWorkoutCaption = 105;
constexpr int kStageWord = 169;
constexpr int kFirstSeconds = 2;
// The sprint notice shows this long before a sprint ends, and goes again at
// the second time; the countdown's last seconds beep.
constexpr int kSprintNoticeSeconds = 30, kSprintNoticeHideSeconds = 25;
constexpr int kBeepSeconds = 2;
constexpr int kHoldGripsString = 280;
constexpr int kNoticeTitle = 502, kNoticeBody = 505;
// The course message's time on screen: 30 characters or fewer 5 s, 150 or
// more 10 s, in between on the line.
constexpr double kShortMessage = 30, kLongMessage = 150, kShortMs = 5000, kLongMs = 10000;

}  // namespace

// What the refresh reads of the record, copied under its lock.
struct CWorkoutScreen::Snapshot {
    CWorkoutInterval totals;
    CWorkoutInterval interval;
    int targetHeartRate = 0, maxHeartRate = 0;
    int pauseElapsed = 0, pauseRemaining = 0;
    int workoutLength = 0, coolDownLength = 0, warmUpLength = 0;
    int phaseRemaining = 0, phaseElapsed = 0;
    int segmentElapsed = 0, segmentRemaining = 0, segmentLength = 0, segment = 0;
    int targetLevel = -1;
    double targetIncline = -1.0, targetSpeed = -1.0;
    int state = 0;
};

void CWorkoutScreen::UpdateWorkoutData(CWorkout* workout) {
    if (!workout) return;
    Snapshot s;
    CWorkout::Lock();
    s.totals = workout->_totals;
    if (workout->_currentInterval) s.interval = *workout->_currentInterval;
    s.targetHeartRate = workout->_targetHeartRate;
    s.maxHeartRate = workout->_maxHeartRate;
    s.pauseElapsed = workout->_pauseSeconds;
    s.pauseRemaining = workout->_pauseRemaining;
    s.workoutLength = workout->_workoutTime;
    s.coolDownLength = workout->_cooldownTime;
    s.warmUpLength = workout->_warmupTime;
    s.phaseRemaining = workout->_remainingTime;
    s.phaseElapsed = workout->_phaseTime;
    s.segmentElapsed = workout->_runTime;
    s.segmentRemaining = workout->_runRemaining;
    s.segmentLength = workout->_runTarget;
    s.segment = workout->_segment;
    s.targetLevel = workout->_nextLevel;
    s.targetIncline = workout->_nextIncline;
    s.targetSpeed = workout->_nextSpeed;
    s.state = workout->_state;
    CWorkout::Unlock();
    _lastState = s.state;

    SYSTEMTIME now;
    GetLocalTime(&now);
    _alternativeTiles[kClockTile]->SetClock(now.wHour, now.wMinute, now.wSecond);
    const bool treadmill = IsTreadmill(), miles = _systemSettings.UnitsInUse() == Units::Imperial;
    if (!treadmill) {
        _speedControl.SetValue(FiniteOrZero(s.totals._rpm), false);
        if (IsClimber()) _levelControl.SetValue(FiniteOrZero(s.totals._rpm), false);
        _alternativeTiles[kMphTile]->SetDecimal(s.totals._mph, 2);
        _alternativeTiles[kKphTile]->SetDecimal(s.totals._kph, 2);
    }
    ShowPace(_alternativeTiles[kPaceTile], s);
    _alternativeTiles[kAveragePaceTile]->SetMinutesSeconds(AveragePace(s));
    _alternativeTiles[kCaloriesTile]->SetValueText(CaloriesFigure(s.totals._calories));
    _alternativeTiles[kCaloriesPerHourTile]->SetDecimal(s.totals._caloriesPerHour, 0);
    const int p = _settings._programNumber;
    if (HasWattsTarget(p)) _alternativeTiles[kWattsTile]->SetInteger(s.totals._targetWatts);
    else _alternativeTiles[kWattsTile]->SetDecimal(s.totals._watts, 0);
    _alternativeTiles[kMetsTile]->SetDecimal(s.totals._mets, 2);
    ShowTimes(s);
    _alternativeTiles[kMilesTile]->SetValueText(DistanceFigure(s.totals._miles, false));
    _alternativeTiles[kKilometresTile]->SetValueText(DistanceFigure(s.totals._miles, true));
    ShowHeartRate(s);
    _alternativeTiles[kTargetHeartRateTile]->SetInteger(s.targetHeartRate);
    _alternativeTiles[kMaxHeartRateTile]->SetInteger(s.maxHeartRate);
    ShowSimpleViewReadouts(s);
    SyncReadoutTiles();
    if (treadmill) {
        _overlayTiles[kOverlayIncline]->SetDecimal(s.totals._incline, 1);
        _overlayTiles[kOverlaySpeed]->SetDecimal(miles ? s.totals._mph : s.totals._kph, 2);
    } else {
        _overlayTiles[kOverlayIncline]->SetInteger(s.totals._level);
        _overlayTiles[kOverlaySpeed]->SetDecimal(s.totals._rpm, 0);
    }
    if (ProgramPanel(p) == CentrePanel::FitnessTest) {
        _levelControl.SetValue(s.totals._heartRate, false);
        _levelControl.SetTargetValue(s.targetHeartRate);
        ShowFitnessSample(s);
    }
    if (s.segmentLength != 0)
        _trackView.SetProgress((float)s.segmentElapsed * 100.0f / (float)s.segmentLength,
                               s.segmentLength - s.segmentElapsed);
    else _trackView.SetProgress(0.0f, 0);
    ShowTargets(s);
    FollowState(s);
    ShowBurstNotice(s);
}

// Minutes and seconds of the pace per mile or per kilometre.
void CWorkoutScreen::ShowPace(CReadoutTile* tile, const Snapshot& s) const {
    tile->SetMinutesSeconds(_systemSettings.UnitsInUse() == Units::Imperial ? s.totals._pacePerMile
                                                                            : s.totals._pacePerKilometer);
}

// The pace of the result's figures: the whole workout's on a treadmill, the
// current interval's elsewhere.
int CWorkoutScreen::AveragePace(const Snapshot& s) const {
    const CWorkoutInterval& from = IsTreadmill() ? s.totals : s.interval;
    return PaceSeconds(from._miles, from._seconds, _systemSettings.UnitsInUse() != Units::Imperial);
}

// Whether the sprint program runs its last segment, the cool-down.
bool CWorkoutScreen::InSprintCoolDown(const Snapshot& s) const {
    const SprintPlan* sprints = ProgramSprints(_settings._programNumber);
    return sprints && s.segment == sprints->coolDownSegment;
}

void CWorkoutScreen::ShowTimes(const Snapshot& s) {
    const SprintPlan* sprints = ProgramSprints(_settings._programNumber);
    int elapsed, remaining, total, simpleTotal, unit;
    const int programTotal = sprints ? sprints->totalSeconds : s.warmUpLength + s.coolDownLength + s.workoutLength;
    if (s.state == PROGRAM_STATE_PAUSED) {
        elapsed = s.pauseElapsed;
        remaining = s.pauseRemaining;
        total = simpleTotal = unit = _systemSettings.GetPauseTime();
    } else if (s.state == PROGRAM_STATE_WARMUP || s.state == PROGRAM_STATE_COOLDOWN || InSprintCoolDown(s)) {
        elapsed = s.segmentElapsed;
        remaining = s.segmentRemaining;
        total = programTotal;
        simpleTotal = unit = s.segmentLength;
    } else {
        elapsed = s.phaseElapsed;
        remaining = s.phaseRemaining;
        total = programTotal;
        simpleTotal = s.workoutLength;
        unit = sprints ? s.segmentLength : s.workoutLength;
    }
    _alternativeTiles[kElapsedTile]->SetMinutesSeconds(elapsed);
    _alternativeTiles[kRemainingTile]->SetMinutesSeconds(remaining);
    _alternativeTiles[kTotalTile]->SetMinutesSeconds(total);
    _simpleViewTiles[kSimpleElapsed]->SetMinutesSeconds(elapsed);
    _simpleViewTiles[kSimpleTotal]->SetMinutesSeconds(simpleTotal);
    StepTile()->SetUnitTime(unit);
}

void CWorkoutScreen::ShowHeartRate(const Snapshot& s) {
    using namespace workoutstyles;
    const int rate = s.totals._heartRate;
    const bool flag = s.totals._heartRateFlag;
    auto show = [&](CReadoutTile* tile, int idle, int live, bool& blink) {
        if ((int)s.totals._seconds < kFirstSeconds) {
            tile->SetValueStyle(Style(rate == 0 ? idle : live));
            tile->SetInteger(rate);
        } else if (rate > 0 && flag) {
            tile->SetValueStyle(Style(live));
            tile->SetInteger(rate);
        } else if (rate > 0) {
            tile->SetValueStyle(Style(idle));
            blink = !blink;
            tile->SetValueText(blink ? L"" : ReadoutInteger(rate));
        } else if (!flag) {
            tile->SetValueStyle(Style(idle));
            tile->SetInteger(0);
        } else {
            tile->SetValueStyle(Style(live));
            blink = !blink;
            tile->SetValueText(blink ? L"--" : L"");
        }
    };
    show(_alternativeTiles[kHeartRateTile], kSmallHeartRateIdle, kSmallTileValue, _heartRateBlink);
    show(_simpleViewTiles[kSimpleHeartRate], kSmallHeartRateIdle, kSmallTileValue, _simpleHeartRateBlink);
    if (_largeChoice[kLargeHeartRate] == 0)
        _largeTiles[kLargeHeartRate]->SetValueStyle(Style(flag ? kLargeTileValue : kHeartRateIdle));
    else _largeTiles[kLargeHeartRate]->SetValueStyle(Style(kLargeTileValue));
    if (_simpleChoice[kSimpleThird] == 1)
        _simpleViewTiles[kSimpleThird]->SetValueStyle(Style(flag ? kSimpleValue : kSimpleHeartRateIdle));
}

void CWorkoutScreen::ShowSimpleViewReadouts(const Snapshot& s) {
    const bool treadmill = IsTreadmill(), miles = _systemSettings.UnitsInUse() == Units::Imperial;
    _simpleViewTiles[kSimpleMiles]->SetValueText(_alternativeTiles[kMilesTile]->GetValueText());
    _simpleViewTiles[kSimpleKilometres]->SetValueText(_alternativeTiles[kKilometresTile]->GetValueText());
    _simpleViewTiles[kSimpleClock]->SetValueText(_alternativeTiles[kClockTile]->GetValueText());
    _simpleViewTiles[kSimpleCalories]->SetValueText(_alternativeTiles[kCaloriesTile]->GetValueText());
    _simpleViewTiles[kSimpleCaloriesPerHour]->SetDecimal(s.totals._caloriesPerHour, 0);
    ShowPace(_simpleViewTiles[kSimplePace], s);
    _simpleViewTiles[kSimpleSpeed]->SetDecimal(miles ? s.totals._mph : s.totals._kph, treadmill ? 1 : 2);
    _simpleViewTiles[kSimpleAveragePace]->SetMinutesSeconds(AveragePace(s));
    _simpleViewTiles[kSimpleMets]->SetDecimal(s.totals._mets, 2);
    _simpleViewTiles[kSimpleWatts]->SetValueText(_alternativeTiles[kWattsTile]->GetValueText());
    if (treadmill) _simpleViewTiles[kSimpleIncline]->SetDecimal(s.totals._incline, 1);
    else _simpleViewTiles[kSimpleIncline]->SetDecimal(s.totals._level, 0);
}

// The program's targets as marks on the controls; -1 is no mark.
void CWorkoutScreen::ShowTargets(const Snapshot& s) {
    auto mark = [](CNumericKeypad& control, double target) {
        control.SetShowTarget(target != -1.0);
        if (target != -1.0) control.SetTargetValue(target);
    };
    if (HasInclineTarget(_settings._programNumber) && s.targetIncline != -1.0) {
        mark(_inclineControl, s.targetIncline);
        if (IsClimber()) mark(_secondAxisControl, s.targetIncline);
    } else if (!IsClimber()) {
        mark(_inclineControl, s.targetIncline != -1.0 ? s.targetIncline : s.targetLevel != -1 ? s.targetLevel : -1.0);
    } else {
        mark(_secondAxisControl, s.targetIncline);
        mark(_inclineControl, s.targetLevel != -1 ? s.targetLevel : -1.0);
    }
    mark(_speedControl, s.targetSpeed);
}

void CWorkoutScreen::FollowState(const Snapshot& s) {
    const int p = _settings._programNumber;
    CStepReadoutTile* step = StepTile();
    auto restorePauseButton = [this] {
        if (_paused) _frameButtons[2].SetImages(g_imageModule, kPauseImages[0], kPauseImages[1]);
        _paused = false;
    };
    auto fitnessStage = [this, &s] {
        if (!HasStages(_settings._programNumber) || s.segmentLength == 0) return;
        _heartRateTargetControl.SetValue((float)s.segmentElapsed * 100.0f / (float)s.segmentLength, false);
        _heartRateTargetControl.SetTitleText(ReadoutMinutesSeconds(s.segmentRemaining));
    };
    switch (s.state) {
    case PROGRAM_STATE_WARMUP:
        restorePauseButton();
        step->SetCaptionId(kWarmUpCaption);
        step->SetUnitTime(s.segmentLength);
        fitnessStage();
        break;
    case PROGRAM_STATE_COOLDOWN:
        if (HasStages(p)) {
            _heartRateTargetControl.SetValue(0.0, false);
            _heartRateTargetControl.SetTitleText(L"00:00");
        }
        restorePauseButton();
        _trackView.SetPosition((int)g_layoutMetrics->workout.track.pointCount - 1);
        step->SetCaptionId(kCoolDownCaption);
        step->SetUnitTime(s.segmentLength);
        step->SetValueStyle(Style(workoutstyles::kLargeTileValue));
        for (CReadoutTile* tile :
             {_largeTiles[kLargeTime], _simpleViewTiles[kSimpleTime], _simpleViewTiles[kSimpleElapsed]})
            static_cast<CStepReadoutTile*>(tile)->ShowStepButtons(false);
        _viewTabs[0].SetCaptionStyles(Style(workoutstyles::kCoolDownTabCaption),
                                      Style(workoutstyles::kCoolDownTabCaption));
        _coolDown = true;
        _viewTabs[0].SetLocked(true);
        if (_viewTabs[0].IsSelected()) ShowProgramView();
        break;
    case PROGRAM_STATE_PAUSED:
        step->SetCaptionId(kPauseCaption);
        step->SetUnitTime(_systemSettings.GetPauseTime());
        if (IsTreadmill()) _frameButtons[2].SetImages(g_imageModule, kPausedImages[0], kPausedImages[1]);
        _paused = true;
        if (!IsTreadmill()) {
            _inclineControl.SetFlag(true);
            _secondAxisControl.SetFlag(true);
        }
        break;
    default: FollowWorkoutState(s); break;
    }
}

void CWorkoutScreen::FollowWorkoutState(const Snapshot& s) {
    const int p = _settings._programNumber;
    CStepReadoutTile* step = StepTile();
    if (_paused) {
        _frameButtons[2].SetImages(g_imageModule, kPauseImages[0], kPauseImages[1]);
        if (!IsTreadmill()) {
            _inclineControl.SetFlag(false);
            _secondAxisControl.SetFlag(false);
        }
    }
    _paused = false;
    if (HasStages(p)) {
        if (s.segment == 0) step->SetCaptionId(kWarmUpCaption);
        else step->SetCaptionText(LoadUIString(kStageWord) + L" " + std::to_wstring(s.segment));
    } else if (const SprintPlan* sprints = ProgramSprints(p)) {
        if (s.segment == sprints->coolDownSegment) step->SetCaptionId(kCoolDownCaption);
        else if (s.segment % 2 == 0)
            step->SetCaptionText(LoadUIString(sprints->recoveryWord) + L" " + std::to_wstring(s.segment / 2));
        else step->SetCaptionText(LoadUIString(sprints->sprintWord) + L" " + std::to_wstring(s.segment / 2 + 1));
    } else {
        step->SetCaptionId(kWorkoutCaption);
    }
    switch (ProgramPanel(p)) {
    case CentrePanel::HeartRate:
        _heartRateGraph.SetTimeSpan(s.workoutLength);
        _heartRateGraph.AddSample(s.phaseElapsed, s.totals._heartRate, s.targetHeartRate);
        break;
    case CentrePanel::FitnessTest: break;  // ShowFitnessSample feeds its graph every refresh
    case CentrePanel::Watts:
        _barChart.SetColumnValue(s.phaseElapsed, s.totals._watts, WholeNumber(s.totals._rpm));
        break;
    case CentrePanel::Track:
    case CentrePanel::Course: break;
    }
    if (HasStages(p) && s.segmentLength != 0) {
        _heartRateTargetControl.SetValue((float)s.segmentElapsed * 100.0f / (float)s.segmentLength, false);
        _heartRateTargetControl.SetTitleText(ReadoutMinutesSeconds(s.segmentRemaining));
    } else if (!HasStages(p) && !HasHeartRateTarget(p) && !HasWattsTarget(p)) {
        _heartRateTargetControl.SetValue(0.0, false);
        _heartRateTargetControl.SetTitleText(L"");
    }
    ShowTrackPosition(s);
}

// The fitness test's graph runs over the whole test, warm-up and cool-down
// included: the heart rate and its target at every refresh but a paused one.
// The test's lengths change when it ends early, so the scale follows them.
void CWorkoutScreen::ShowFitnessSample(const Snapshot& s) {
    if (s.state == PROGRAM_STATE_PAUSED) return;
    _fitnessGraph.SetDuration(s.warmUpLength + s.workoutLength + s.coolDownLength);
    _fitnessGraph.AddSample(s.totals._seconds, s.totals._heartRate, s.targetHeartRate);
}

// The marker's place on the lap: the share of the goal or of the workout
// phase done. A goal or phase of 0 leaves the marker at the start.
void CWorkoutScreen::ShowTrackPosition(const Snapshot& s) {
    const int p = _settings._programNumber;
    const int last = (int)g_layoutMetrics->workout.track.pointCount - 1;
    const bool miles = _systemSettings.UnitsInUse() == Units::Imperial;
    auto share = [last](double done, double whole) { return whole > 0.0 ? WholeNumber(last / whole * done) : 0; };
    if (InSprintCoolDown(s)) _trackView.SetPosition(last);
    else if (p == PROGRAM_DISTANCE_GOAL || ProgramChangeRule(p) == ProgramChange::DistanceGoal)
        _trackView.SetPosition(share(miles ? s.totals._miles : s.totals._kilometers, _settings._goal));
    else if (p == PROGRAM_CALORIE_GOAL) _trackView.SetPosition(share(s.totals._calories, _settings._goal));
    else if (ProgramPanel(p) == CentrePanel::Track) _trackView.SetPosition(share(s.phaseElapsed, s.workoutLength));
}

// The sprint program's countdown to each sprint, its sprint notice and the
// two beeps before the sprint.
void CWorkoutScreen::ShowBurstNotice(const Snapshot& s) {
    const SprintPlan* sprints = ProgramSprints(_settings._programNumber);
    if (!sprints) return;
    if (s.state != PROGRAM_STATE_WARMUP && s.state != PROGRAM_STATE_WORKOUT) return;
    const int left = s.segmentRemaining;
    const auto& texts = sprints->countdown[IsTreadmill() ? 0 : 1];
    if (s.segment < sprints->coolDownSegment && s.segment % 2 == 0 && left >= 1 && left <= (int)std::size(texts)) {
        _noticeBox.SetText(LoadUIString(texts[left - 1]));
        _noticeBox.Show();
        if (left <= kBeepSeconds) Beep();
    } else if (s.state == PROGRAM_STATE_WORKOUT && s.segment % 2 == 1) {
        if (left == kSprintNoticeSeconds) {
            _noticeBox.SetText(LoadUIString(sprints->sprintNotice));
            _noticeBox.Show();
        } else if (left == kSprintNoticeHideSeconds) {
            _noticeBox.Hide();
        }
    }
}

void CWorkoutScreen::ShowNotice(bool show) {
    _tilesEnabled = true;
    if (!show || !g_pageShared._messagePopup) return;
    std::wstring name;
    CUsers::Lock();
    if (g_selectedUserSlot >= 0 && g_selectedUserSlot < (int)g_users.size())
        name = g_users[(size_t)g_selectedUserSlot]._name;
    CUsers::Unlock();
    std::wstring body = LoadUIString(kNoticeBody);
    ReplaceAll(&body, L"###", DoubleAmpersands(name));
    g_pageShared._messagePopup->ShowText(LoadUIString(kNoticeTitle), body, false, false);
}

int CourseMessageMs(size_t length) {
    CInterpolator time;
    time.SetPoints(kShortMessage, kLongMessage, kShortMs, kLongMs);
    return WholeNumber(time.GetValue((double)length, true) + 0.5);
}

LRESULT CWorkoutScreen::OnCourseMessage(WPARAM, LPARAM key) {
    const std::wstring text = (const wchar_t*)QV_GetMessage((int)(key >> 16), (int)(key & 0xFFFF));
    if (_currentView == kProgramView) _banner.ShowText(text, CourseMessageMs(text.size()), false);
    return 0;
}

LRESULT CWorkoutScreen::OnHoldGrips(WPARAM show, LPARAM) {
    if (show == 1) _ticker.ShowBlinkingText(LoadUIString(kHoldGripsString));
    else _ticker.Stop();
    return 0;
}
