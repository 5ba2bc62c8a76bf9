// CWorkoutReadouts: the refresh of every readout from the record's
// snapshot, and the time tile's caption for the workout's phase.
#include "WorkoutReadouts.h"

#include "WorkoutPageHelpers.h"

#include "WorkoutStyles.h"
#include "core/Time.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextStyle.h"
#include "records/WorkoutFigures.h"
#include "settings/SystemSettings.h"

#include <string>

using namespace workoutpage;

namespace {

constexpr int kWarmUpCaption = 76, kCoolDownCaption = 79, kPauseCaption = 106, kWorkoutCaption = 105;
constexpr int kStageWord = 169;
// Below this many workout seconds the heart-rate tiles show the rate as it stands, 0 included,
// before the blinking and the dashes set in.
constexpr int kFirstSeconds = 2;

// The pace of the result's figures: the whole workout's on a treadmill, the
// current interval's elsewhere.
int AveragePace(const WorkoutSnapshot& s) {
    // Bound by reference, so the miles and the seconds come from the same record. Mixing the whole
    // workout's distance with an interval's time would give a meaningless pace.
    const CWorkoutInterval& from = IsTreadmill() ? s.totals : s.interval;
    return PaceSeconds(from._miles, from._seconds, _systemSettings.UnitsInUse() != Units::Imperial);
}

}  // namespace

// The order matters: the alternative tiles are filled first, ShowSimpleViewReadouts then copies
// some of their texts, and SyncChosen passes the chosen ones to the large and simple tiles. A tile
// filled after SyncChosen would reach its copy one refresh late.
void CWorkoutReadouts::Show(const WorkoutSnapshot& s) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    _alternativeTiles[kClockTile]->SetClock(now.wHour, now.wMinute, now.wSecond);
    const bool treadmill = IsTreadmill(), miles = _systemSettings.UnitsInUse() == Units::Imperial;
    // On a treadmill these two alternatives are left as they were. Its speed goes straight from
    // the snapshot to the overlay and to the simple view's speed tile.
    if (!treadmill) {
        _alternativeTiles[kMphTile]->SetDecimal(s.totals._mph, 2);
        _alternativeTiles[kKphTile]->SetDecimal(s.totals._kph, 2);
    }
    ShowPace(_alternativeTiles[kPaceTile], s);
    _alternativeTiles[kAveragePaceTile]->SetMinutesSeconds(AveragePace(s));
    _alternativeTiles[kCaloriesTile]->SetValueText(CaloriesFigure(s.totals._calories));
    _alternativeTiles[kCaloriesPerHourTile]->SetDecimal(s.totals._caloriesPerHour, 0);
    // A program with a watts target shows the target in place of the workout's own watts. The
    // simple view copies this tile's text, so the choice is made only here.
    if (HasWattsTarget(_settings->_programNumber)) _alternativeTiles[kWattsTile]->SetInteger(s.totals._targetWatts);
    else _alternativeTiles[kWattsTile]->SetDecimal(s.totals._watts, 0);
    _alternativeTiles[kMetsTile]->SetDecimal(s.totals._mets, 2);
    ShowTimes(s);
    _alternativeTiles[kMilesTile]->SetValueText(DistanceFigure(s.totals._miles, false));
    _alternativeTiles[kKilometresTile]->SetValueText(DistanceFigure(s.totals._miles, true));
    ShowHeartRate(s);
    _alternativeTiles[kTargetHeartRateTile]->SetInteger(s.targetHeartRate);
    _alternativeTiles[kMaxHeartRateTile]->SetInteger(s.maxHeartRate);
    ShowSimpleViewReadouts(s);
    SyncChosen();
    ApplyPopupRule();
    // The strip's two end tiles copy no large tile, so they are set from the snapshot here:
    // incline and speed on a treadmill, level and cadence on the other machines.
    if (treadmill) {
        _overlayTiles[kOverlayIncline]->SetDecimal(s.totals._incline, 1);
        _overlayTiles[kOverlaySpeed]->SetDecimal(miles ? s.totals._mph : s.totals._kph, 2);
    } else {
        _overlayTiles[kOverlayIncline]->SetInteger(s.totals._level);
        _overlayTiles[kOverlaySpeed]->SetDecimal(s.totals._rpm, 0);
    }
}

// The page calls this after Show, whose ShowTimes has already set the time tile's unit time.
// Warm-up, cool-down and pause set the same figure again; the running workout sets only the
// caption and keeps the unit time from ShowTimes.
void CWorkoutReadouts::ShowPhase(const WorkoutSnapshot& s) {
    CStepReadoutTile* step = StepTile();
    const int p = _settings->_programNumber;
    switch (s.state) {
    case PROGRAM_STATE_WARMUP:
        step->SetCaptionId(kWarmUpCaption);
        step->SetUnitTime(s.segmentLength);
        break;
    case PROGRAM_STATE_COOLDOWN:
        step->SetCaptionId(kCoolDownCaption);
        step->SetUnitTime(s.segmentLength);
        step->SetValueStyle(Style(workoutstyles::kLargeTileValue));
        // Done on each cool-down refresh. The running state does not bring the keys back here;
        // that is left to Reset and FollowProgramChange.
        ShowMinuteKeys(false);
        break;
    case PROGRAM_STATE_PAUSED:
        step->SetCaptionId(kPauseCaption);
        step->SetUnitTime(_systemSettings.GetPauseTime());
        break;
    default:
        if (HasStages(p)) {
            // Segment 0 is the warm-up, so the stage number is the segment itself: segment 3 reads
            // as the stage word and 3.
            if (s.segment == 0) step->SetCaptionId(kWarmUpCaption);
            else step->SetCaptionText(LoadUIString(kStageWord) + L" " + std::to_wstring(s.segment));
        } else if (const SprintPlan* sprints = ProgramSprints(p)) {
            // The cool-down segment must be tested first, or its number would pass for a sprint or
            // a recovery. The others alternate, odd for sprints and even for recoveries: segment 1
            // is sprint 1 (1 / 2 + 1), segment 2 is recovery 1 (2 / 2), segment 3 is sprint 2.
            if (s.segment == sprints->coolDownSegment) step->SetCaptionId(kCoolDownCaption);
            else if (s.segment % 2 == 0)
                step->SetCaptionText(LoadUIString(sprints->recoveryWord) + L" " + std::to_wstring(s.segment / 2));
            else step->SetCaptionText(LoadUIString(sprints->sprintWord) + L" " + std::to_wstring(s.segment / 2 + 1));
        } else {
            step->SetCaptionId(kWorkoutCaption);
        }
        break;
    }
}

// Minutes and seconds of the pace per mile or per kilometre.
void CWorkoutReadouts::ShowPace(CReadoutTile* tile, const WorkoutSnapshot& s) const {
    // The current pace is ready in the snapshot for both units, unlike the average, which
    // AveragePace works out from distance and time.
    tile->SetMinutesSeconds(_systemSettings.UnitsInUse() == Units::Imperial ? s.totals._pacePerMile
                                                                            : s.totals._pacePerKilometer);
}

// Picks one set of times for the phase and then writes it to the alternative, simple and large
// time tiles, so they agree within a refresh. Each branch must set all five values, since they
// start uninitialised.
void CWorkoutReadouts::ShowTimes(const WorkoutSnapshot& s) {
    const SprintPlan* sprints = ProgramSprints(_settings->_programNumber);
    int elapsed, remaining, total, simpleTotal, unit;
    // A sprint plan carries its own total. Other programs add up their parts: a warm-up of 180, a
    // cool-down of 120 and a workout of 1200 give 1500, shown as 25:00.
    const int programTotal = sprints ? sprints->totalSeconds : s.warmUpLength + s.coolDownLength + s.workoutLength;
    if (s.state == PROGRAM_STATE_PAUSED) {
        elapsed = s.pauseElapsed;
        remaining = s.pauseRemaining;
        // During a pause the allowed pause time stands in for the program's length in every total.
        total = simpleTotal = unit = _systemSettings.GetPauseTime();
    } else if (s.state == PROGRAM_STATE_WARMUP || s.state == PROGRAM_STATE_COOLDOWN ||
               InSprintCoolDown(s, _settings->_programNumber)) {
        // Warm-up and cool-down count within their own segment, while the total tile still shows
        // the whole program. InSprintCoolDown brings in the sprint programs' cool-down, which can
        // come without the cool-down state.
        elapsed = s.segmentElapsed;
        remaining = s.segmentRemaining;
        total = programTotal;
        simpleTotal = unit = s.segmentLength;
    } else {
        elapsed = s.phaseElapsed;
        remaining = s.phaseRemaining;
        total = programTotal;
        simpleTotal = s.workoutLength;
        // In a sprint program the large tile's unit is the current sprint or recovery, while the
        // simple view's total stays the workout's length.
        unit = sprints ? s.segmentLength : s.workoutLength;
    }
    _alternativeTiles[kElapsedTile]->SetMinutesSeconds(elapsed);
    _alternativeTiles[kRemainingTile]->SetMinutesSeconds(remaining);
    _alternativeTiles[kTotalTile]->SetMinutesSeconds(total);
    _simpleViewTiles[kSimpleElapsed]->SetMinutesSeconds(elapsed);
    _simpleViewTiles[kSimpleTotal]->SetMinutesSeconds(simpleTotal);
    StepTile()->SetUnitTime(unit);
}

void CWorkoutReadouts::ShowHeartRate(const WorkoutSnapshot& s) {
    using namespace workoutstyles;
    const int rate = s.totals._heartRate;
    const bool flag = s.totals._heartRateFlag;
    // Each tile has its own blink flag, taken by reference and flipped once per refresh. With one
    // shared flag the two calls below would flip it twice, and neither tile would blink.
    auto show = [&](CReadoutTile* tile, int idle, int live, bool& blink) {
        // The cast drops any fraction, so 1.9 seconds still counts as 1 and shows the plain rate.
        if ((int)s.totals._seconds < kFirstSeconds) {
            tile->SetValueStyle(Style(rate == 0 ? idle : live));
            tile->SetInteger(rate);
        } else if (rate > 0 && flag) {
            tile->SetValueStyle(Style(live));
            tile->SetInteger(rate);
        } else if (rate > 0) {
            // A rate without the flag blinks in the idle style: from a false flag, the first
            // refresh blanks the tile and the next shows the rate.
            tile->SetValueStyle(Style(idle));
            blink = !blink;
            tile->SetValueText(blink ? L"" : ReadoutInteger(rate));
        } else if (!flag) {
            tile->SetValueStyle(Style(idle));
            tile->SetInteger(0);
        } else {
            // The flag without a rate alternates dashes and blank in the live style, starting with
            // the dashes when the flag was false.
            tile->SetValueStyle(Style(live));
            blink = !blink;
            tile->SetValueText(blink ? L"--" : L"");
        }
    };
    show(_alternativeTiles[kHeartRateTile], kSmallHeartRateIdle, kSmallTileValue, _heartRateBlink);
    show(_simpleViewTiles[kSimpleHeartRate], kSmallHeartRateIdle, kSmallTileValue, _simpleHeartRateBlink);
    // Only the row's first choice follows the flag. The other choices get the normal style back,
    // so an idle style does not stay on the tile after the choice changes.
    if (_largeChoice[kLargeHeartRate] == 0)
        _largeTiles[kLargeHeartRate]->SetValueStyle(Style(flag ? kLargeTileValue : kHeartRateIdle));
    else _largeTiles[kLargeHeartRate]->SetValueStyle(Style(kLargeTileValue));
    if (_simpleChoice[kSimpleThird] == 1)
        _simpleViewTiles[kSimpleThird]->SetValueStyle(Style(flag ? kSimpleValue : kSimpleHeartRateIdle));
}

void CWorkoutReadouts::ShowSimpleViewReadouts(const WorkoutSnapshot& s) {
    const bool treadmill = IsTreadmill(), miles = _systemSettings.UnitsInUse() == Units::Imperial;
    // Copying the finished text keeps both views' figures formatted alike, but it needs the
    // alternative tiles already filled in this refresh.
    _simpleViewTiles[kSimpleMiles]->SetValueText(_alternativeTiles[kMilesTile]->GetValueText());
    _simpleViewTiles[kSimpleKilometres]->SetValueText(_alternativeTiles[kKilometresTile]->GetValueText());
    _simpleViewTiles[kSimpleClock]->SetValueText(_alternativeTiles[kClockTile]->GetValueText());
    _simpleViewTiles[kSimpleCalories]->SetValueText(_alternativeTiles[kCaloriesTile]->GetValueText());
    _simpleViewTiles[kSimpleCaloriesPerHour]->SetDecimal(s.totals._caloriesPerHour, 0);
    ShowPace(_simpleViewTiles[kSimplePace], s);
    // One decimal on a treadmill, two elsewhere: a speed of 6 reads 6.0 or 6.00.
    _simpleViewTiles[kSimpleSpeed]->SetDecimal(miles ? s.totals._mph : s.totals._kph, treadmill ? 1 : 2);
    _simpleViewTiles[kSimpleAveragePace]->SetMinutesSeconds(AveragePace(s));
    _simpleViewTiles[kSimpleMets]->SetDecimal(s.totals._mets, 2);
    _simpleViewTiles[kSimpleWatts]->SetValueText(_alternativeTiles[kWattsTile]->GetValueText());
    // One tile serves both kinds of machine: the incline on a treadmill, the level without
    // decimals elsewhere.
    if (treadmill) _simpleViewTiles[kSimpleIncline]->SetDecimal(s.totals._incline, 1);
    else _simpleViewTiles[kSimpleIncline]->SetDecimal(s.totals._level, 0);
}
