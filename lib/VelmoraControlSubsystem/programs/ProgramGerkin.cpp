// The treadmill fitness test.
#include "programs/ProgramGerkin.h"

#include "device/Corvix.h"
#include "settings/SystemSettings.h"

namespace {

constexpr int kWarmupSeconds = 180;
constexpr int kCooldownSeconds = 180;
constexpr int kStageSeconds = 60;
constexpr double kTestStartMph = 4.5;
constexpr double kWarmupTopMph = 3.0;
constexpr double kCooldownTopMph = 3.0;
// The same limit as 3.0 mph, times 1.609344.
constexpr double kCooldownTopKph = 4.828032;
// The score of a test that ends in the warm-up, below the table's first entry.
constexpr double kWarmupStartScore = 13.3;
// Both limits count ticks without a pulse in a row, since one non-zero reading sets the counter
// back to 0.
constexpr int kGripsNoticeTicks = 30;
constexpr int kNoPulseEndTicks = 60;

// Maximal oxygen uptake by 30 seconds of test time.
constexpr double kScores[] = {
    15.3, 17.4, 19.4, 21.5, 23.6, 27.6, 28.7, 29.8, 31.2, 32.7, 33.9, 35.1, 36.6, 38.2, 39.5, 40.9, 42.6,
    44.3, 45.7, 47.2, 49.0, 50.8, 52.3, 53.9, 55.8, 57.8, 59.5, 61.2, 63.2, 65.3, 67.1, 68.9, 71.1, 73.3,
};
constexpr int kScoreCount = sizeof kScores / sizeof kScores[0];

// Class thresholds by sex and age class (below 30, 30s, 40s, 50 and over):
// class 5 at or above the first, 4 at or above the second ...
constexpr double kClassThresholds[2][4][6] = {
    {{54.0, 48.2, 44.2, 41.0, 37.1, 0.0},
     {52.5, 46.8, 42.4, 38.9, 35.4, 0.0},
     {50.4, 44.1, 39.9, 36.7, 33.0, 0.0},
     {47.1, 41.0, 36.7, 33.8, 30.2, 0.0}},
    {{46.8, 41.0, 36.7, 33.8, 30.6, 0.0},
     {43.9, 38.6, 34.6, 32.3, 28.7, 0.0},
     {41.0, 36.3, 32.3, 29.5, 26.5, 0.0},
     {36.8, 32.3, 29.4, 26.9, 24.3, 0.0}},
};

int AgeClass(int age) { return age < 30 ? 0 : age < 40 ? 1 : age < 50 ? 2 : 3; }

double InUnits(double mph) { return _systemSettings.UnitsInUse() == Units::Metric ? mph * kKmPerMile : mph; }

}  // namespace

double GerkinScore(int testSeconds) {
    // Whole half minutes select the entry: 95 seconds give entry 3, a score of 21.5. A negative
    // time counts as 0.
    int entry = testSeconds < 0 ? 0 : testSeconds / 30;
    // The model limits end every test within the table; a longer one keeps the top score.
    if (entry >= kScoreCount) entry = kScoreCount - 1;
    return kScores[entry];
}

int GerkinClass(double score, int sex, int age) {
    const double* row = kClassThresholds[IsFemale(sex) ? 1 : 0][AgeClass(age)];
    // The first threshold not above the score decides, so a score equal to a threshold gets the
    // higher class. A man of 35 with 43.0 misses 52.5 and 46.8 but reaches 42.4, the third entry,
    // which is class 3. The closing 0.0 catches every other score from 0 up.
    for (int i = 0; i < 6; ++i)
        if (!(row[i] > score)) return 5 - i;
    return 0;
}

void ProgramGerkin::InitInstance() {
    CWorkout& w = _activeWorkout;
    CSystemSettings& s = _systemSettings;
    // The grade gains 2 percent every second stage, which is 1 percent a stage, plus the first
    // stage at grade 0. The speed gains 0.5 mph every second stage, so each half mile per hour
    // above 4.5 allows two more. A maximum of 15 percent gives 16 stages and one of 12 mph gives
    // 31; the smaller number, 16, is the last stage.
    const int byIncline = WholeNumber(s.GetModelMaxIncline() * 0.01 + 1);
    const int bySpeed = 1 + 2 * WholeNumber((s.GetMaxMPH() * 0.01 - kTestStartMph) * 2);
    _lastStage = byIncline < bySpeed ? byIncline : bySpeed;
    w._programType = PROGRAM_TYPE_FITNESS_TEST;
    w._state = PROGRAM_STATE_WARMUP;
    w._warmupTime = kWarmupSeconds;
    w._workoutTime = _lastStage * kStageSeconds;
    w._cooldownTime = kCooldownSeconds;
    w._runTarget = kWarmupSeconds;
    w._runRemaining = kWarmupSeconds;
    w._runTime = 0;
    w._segment = 0;
    // At age 40 this is 180 times 0.85, or 153.
    w._targetHeartRate = WholeNumber((220 - _settings._age) * 0.85);
    // The start speed is in hundredths of mph, and 1.0 mph is the least used.
    _testSpeed = s.GetStartMPH() > 100 ? s.GetStartMPH() * 0.01 : 1.0;
    _incline = 0;
    w._nextIncline = -1.0;
    w._nextSpeed = InUnits(_testSpeed + 0.5);
    w._nextLevel = -1;
    _noPulseTicks = 0;
    PostToWindow(WM_PROGRAM_CONTROLS, 1, 1);
    RunStage();
    IProgram::InitInstance();
}

// Sends the current speed and grade to the belt and the window. The machine gets mph, while _speed
// and the window get the user's unit, so _testSpeed and _incline must be set before the call.
void ProgramGerkin::RunStage() {
    _speed = InUnits(_testSpeed);
    Beep();
    _machine->SetIncline(_incline);
    _machine->SetMPH(_testSpeed);
    PostToWindow(WM_PROGRAM_SPEED_CHANGED, (WPARAM)TimesTenRounded(_speed), 0);
    PostToWindow(WM_PROGRAM_LEVEL_CHANGED, (WPARAM)TimesTenRounded(_incline), 0);
    PostData();
}

void ProgramGerkin::ComputeScore(bool) {
    CWorkout& w = _activeWorkout;
    if (w._cooldownIncluded) return;  // the score of the test's end stays
    // Segment 0 is the warm-up, whose seconds must not be looked up as test time.
    if (w._segment == 0) {
        w._score = kWarmupStartScore;
        w._scoreIndex = 0;
        return;
    }
    // The phase clock is set to 0 when the first stage starts, so it holds test seconds here.
    const double score = GerkinScore(w._phaseTime);
    w._score = score;
    w._scoreIndex = GerkinClass(score, _settings._sex, _settings._age);
}

int ProgramGerkin::TranslateMessage(MSG* msg) {
    CWorkout& w = _activeWorkout;
    if (msg->message == WM_PROGRAM_STOP) {
        // Scored before the base class handles the stop, while the phase clock and segment still
        // describe the test.
        ComputeScore(false);
        PostToWindow(WM_PROGRAM_HOLD_GRIPS, 0, 0);
    }
    const int result = IProgram::TranslateMessage(msg);
    switch (msg->message) {
    case WM_TIMER:
        if (msg->wParam != _timer) return result;
        // The low byte of the reading is the pulse, and 0 counts as no pulse. OnTick answers 0
        // when a missing pulse has ended the test, and that answer replaces the base class's
        // result.
        if (OnTick(_machine->GetHeartRate() & 0xFF) == 0) return 0;
        return result;
    case WM_PROGRAM_SET_INCLINE:
        if (w._state == PROGRAM_STATE_WORKOUT) {
            StartCooldown(false);  // the user took over: the test ends
            return result;
        }
        ApplyUserIncline(msg->wParam);
        return result;
    case WM_PROGRAM_SET_SPEED:
        if (w._state == PROGRAM_STATE_WORKOUT) {
            StartCooldown(false);
            return result;
        }
        if (!ApplyUserVertanIncline(msg->wParam, false)) ApplyUserSpeed(msg->wParam, false);
        w.NewInterval();
        return result;
    default:
        return result;
    }
}

// Refreshes the score on each tick until the cool-down, so the record holds a current one whenever
// the test ends.
int ProgramGerkin::OnTick(int reading) {
    CWorkout& w = _activeWorkout;
    if (!w._cooldownIncluded) ComputeScore(false);
    if (w._state == PROGRAM_STATE_WARMUP) OnWarmupTick(reading);
    else if (w._state == PROGRAM_STATE_WORKOUT && OnTestTick(reading) == 0) return 0;
    PostData();
    return 1;
}

void ProgramGerkin::OnWarmupTick(int reading) {
    CWorkout& w = _activeWorkout;
    const bool metric = _systemSettings.UnitsInUse() == Units::Metric;
    const int t = w._runTime;
    if (reading > w._targetHeartRate) {
        w._workoutTime = (int)w._phaseTime;
        w._remainingTime = 0;
        ComputeScore(false);
        StartCooldown(true);
    } else if (t == 30 || t == 60 || t == 90 || t == 120) {
        Beep();
        // From 1.0 mph the four marks give 1.5, 2.0, 2.5 and 3.0 mph; a faster start reaches the
        // limit earlier and stays there.
        _testSpeed += 0.5;
        if (_testSpeed > kWarmupTopMph) _testSpeed = kWarmupTopMph;
        _incline = 0;
        _speed = InUnits(_testSpeed);
        const double top = InUnits(kWarmupTopMph);
        double next = _speed + (metric ? 0.5 * kKmPerMile : 0.5);
        // From 2.7 mph the announced step would be 3.2, so 3.0 is shown instead. Once the belt is
        // at 3.0, the next speed is the test's 4.5.
        if (next > top) next = _testSpeed < kWarmupTopMph ? top : InUnits(kTestStartMph);
        w._nextSpeed = next;
        _machine->SetMPH(_testSpeed);
        _machine->SetIncline(_incline);
        PostToWindow(WM_PROGRAM_SPEED_CHANGED, (WPARAM)TimesTenRounded(_speed), 0);
        PostToWindow(WM_PROGRAM_LEVEL_CHANGED, (WPARAM)TimesTenRounded(_incline), 0);
    } else if (t >= w._runTarget) {
        Beep();
        _testSpeed = kTestStartMph;
        // The first change after stage 1 raises the grade, which is why the next speed announced
        // below is still 4.5 mph.
        _speedNext = false;
        _incline = 0;
        const double maxIncline = _systemSettings.GetModelMaxIncline() * 0.01;
        w._nextIncline = _incline + 2 >= maxIncline ? _incline : _incline + 2;
        w._nextSpeed = InUnits(kTestStartMph);
        w.NewInterval();
        w._segment = w._segment + 1;
        w._runTarget = kStageSeconds;
        w._runRemaining = kStageSeconds;
        w._runTime = 0;
        w._state = PROGRAM_STATE_WORKOUT;
        // Test time starts here; the score and the workout's length are both taken from this
        // clock.
        w._phaseTime = 0;
        RunStage();
    }
}

int ProgramGerkin::OnTestTick(int reading) {
    CWorkout& w = _activeWorkout;
    if (reading == 0) {
        ++_noPulseTicks;
        // Compared for equality so that the notice is posted once, not on each later tick.
        if (_noPulseTicks == kGripsNoticeTicks) PostToWindow(WM_PROGRAM_HOLD_GRIPS, 1, 0);
        if (_noPulseTicks >= kNoPulseEndTicks) {
            StartCooldown(false);
            PostData();
            return 0;
        }
    } else {
        // The notice is taken down only if the count had reached the point where it was posted.
        if (_noPulseTicks >= kGripsNoticeTicks) PostToWindow(WM_PROGRAM_HOLD_GRIPS, 0, 0);
        _noPulseTicks = 0;
    }
    // The pulse must pass the target: with a target of 153, a reading of 153 goes on and 154 ends
    // the test. The return keeps a stage change from following in the same tick.
    if (reading > w._targetHeartRate) {
        w._workoutTime = (int)w._phaseTime;
        w._remainingTime = 0;
        ComputeScore(false);
        StartCooldown(true);
        return 1;
    }
    if (w._runTime >= w._runTarget) {
        if (w._segment >= _lastStage) {
            ComputeScore(false);
            StartCooldown(true);
        } else {
            NextStage();
        }
    }
    return 1;
}

// Raises grade and speed in turn: 4.5 mph at 0 percent, 4.5 at 2, 5.0 at 2, 5.0 at 4. The
// next-value fields announce the stage after the one that starts now.
void ProgramGerkin::NextStage() {
    CWorkout& w = _activeWorkout;
    CSystemSettings& s = _systemSettings;
    const double maxIncline = s.GetModelMaxIncline() * 0.01;
    Beep();
    w.NewInterval();
    w._segment = w._segment + 1;
    w._runTarget = kStageSeconds;
    w._runRemaining = kStageSeconds;
    w._runTime = 0;
    double nextSpeed;
    if (_speedNext) {
        _testSpeed += 0.5;
        w._nextIncline = _incline + 2 >= maxIncline ? _incline : _incline + 2;
        nextSpeed = _testSpeed;
    } else {
        _incline += 2;
        // With a maximum of 15 percent, the step from 14 ends at 15.
        if (_incline >= maxIncline) _incline = maxIncline;
        w._nextIncline = _incline;
        const double maxMph = s.GetModelMaxMPH() * 0.01;
        nextSpeed = _testSpeed + 0.5 >= maxMph ? _testSpeed : _testSpeed + 0.5;
    }
    w._nextSpeed = InUnits(nextSpeed);
    _speedNext = !_speedNext;
    RunStage();
}

void ProgramGerkin::StartCooldown(bool) {
    CWorkout& w = _activeWorkout;
    CSystemSettings& s = _systemSettings;
    PostToWindow(WM_PROGRAM_CONTROLS, 1, 1);
    // The final score has to be taken before the lines below set _cooldownIncluded, which freezes
    // it, and reset the phase clock.
    ComputeScore(false);
    PostToWindow(WM_PROGRAM_HOLD_GRIPS, 0, 0);
    w._nextSpeed = -1.0;
    w._nextIncline = -1.0;
    w._cooldownIncluded = 1;
    w._runTime = 0;
    w._runTarget = (int)w._cooldownTime;
    // The state the test leaves: a pause counts as the phase it interrupted.
    const int state = w._state == PROGRAM_STATE_PAUSED ? (int)w._stateBeforePause : (int)w._state;
    if (state == PROGRAM_STATE_WARMUP) {
        // A test ended in the warm-up has no workout time, and its warm-up is cut to the seconds
        // really spent.
        w._workoutTime = 0;
        w._warmupTime = (int)w._phaseTime;
    } else {
        // With 500 seconds in all and a warm-up of 180, the workout is 320.
        w._workoutTime = w._totals._seconds - w._warmupTime;
    }
    w._state = PROGRAM_STATE_COOLDOWN;
    w._phaseTime = 0;
    // The cool-down is at least segment 2, even straight from the warm-up's segment 0; after stage
    // 5 it is 6.
    w._segment = w._segment + 1 < 2 ? 2 : w._segment + 1;
    w.NewInterval();
    Beep();
    _speed *= 0.6;
    // The speed times 100 is compared with a setting in hundredths, so the cool-down does not drop
    // below the club's minimum.
    if (TimesTenRounded(_speed * 10) < s.GetClubMinSpeed()) _speed = s.GetClubMinSpeed() * 0.01;
    if (s.UnitsInUse() == Units::Imperial) {
        // From 6.0 mph the 60 percent is 3.6, cut to 3.0; from 4.5 mph it is 2.7 and stays.
        if (_speed > kCooldownTopMph) _speed = kCooldownTopMph;
    } else if (_speed * kMilesPerKmSixPlaces > kCooldownTopMph) {
        _speed = kCooldownTopKph;
    }
    _machine->SetSpeed(_speed, s.UnitsInUse());
    _machine->SetIncline(0.0);
    _incline = 0;
    _level = 0;
    PostToWindow(WM_PROGRAM_SPEED_CHANGED, (WPARAM)TimesTenRounded(_speed), 0);
    PostToWindow(WM_PROGRAM_INCLINE_CHANGED, 0, 1);
    PostData();
}
