// ProgramProfile and SavedProgramProfile: starting, walking the intervals,
// the user's changes and the profile chart.
#include "programs/ProgramProfile.h"

#include "device/Corvix.h"
#include "settings/DebugOut.h"
#include "settings/SystemSettings.h"

#include <cmath>

namespace {

// Zero-based index of the interval that serves as the cool-down of a Burst 8 workout. BurstRules()
// asks for a list longer than this, so code that has passed that check may index it directly.
constexpr int kBurstCooldownInterval = 16;
constexpr int kBurstLastWorkInterval = 15;
// Stored interval speeds are in mph. On a metric console they are multiplied by this before
// rounding: 6 mph gives 965.6, which rounds to 966, or 9.66 km/h.
constexpr double kKph100PerMph = 160.9344;  // mph to hundredths of km/h

// One row of the table that turns a program's name into the type code stored with the workout. The
// name must match exactly, case and spaces included.
struct NamedProgram {
    const wchar_t* name;
    int type;
};
constexpr NamedProgram kProgramTypes[] = {
    {L"5K", PROGRAM_TYPE_DISTANCE_GOAL},
    {L"10K", PROGRAM_TYPE_DISTANCE_GOAL},
    {L"20K", PROGRAM_TYPE_DISTANCE_GOAL},
    {L"30K", PROGRAM_TYPE_DISTANCE_GOAL},
    {L"Intervals Treadmill", PROGRAM_TYPE_INTERVALS},
    {L"Intervals", PROGRAM_TYPE_INTERVALS},
    {L"Fat Burn Treadmill", PROGRAM_TYPE_FAT_BURN},
    {L"Fat Burn", PROGRAM_TYPE_FAT_BURN},
    {L"Custom 1", PROGRAM_TYPE_CUSTOM1},
    {L"Custom 2", PROGRAM_TYPE_CUSTOM2},
    {L"Custom 3", PROGRAM_TYPE_CUSTOM3},
    {L"Burst 8", PROGRAM_TYPE_BURST8},
    {L"Burst8 Vertan", PROGRAM_TYPE_BURST8},
    {L"Saved Program", PROGRAM_TYPE_SAVED_PROFILE},
};

// Speeds and inclines are compared as whole hundredths or tenths through this, so that
// floating-point residue is not taken for a change.
int Rounded(double value) { return WholeNumber(value + 0.5); }

bool OnTreadmill() { return _systemSettings.GetMachineType() == MACHINE_TREADMILL; }


// Takes the lock itself, yet is also reached from OnTick, where TranslateMessage already holds it.
// CWorkoutLock therefore has to nest on one thread.
double RecordKilometers() {
    CWorkoutLock lock;
    return IProgram::_activeWorkout._totals._kilometers;
}

double RecordKph() {
    CWorkoutLock lock;
    return IProgram::_activeWorkout._totals._kph;
}

}  // namespace

// ---- construction and the program's data ----

ProgramProfile::ProgramProfile()
    : _mode(1), _intervalIndex(0), _levelIndex(1), _intervalStartDistance(0), _profileReady(false), _warmingUp(false),
      _startIncline(0), _startSpeed(0), _speedAverage(5) {
    _program.SetDatabase(kProgramsDatabase);
    // Consulted just for induction brakes, by ScaledLevel and by the look-ahead and chart code.
    // Program levels are limited to 1 to 20 before they are scaled.
    _levelScale.SetPoints(1, 20, 1, 30);
}

ProgramProfile::ProgramProfile(std::wstring programName) : ProgramProfile() {
    _programName = std::move(programName);
    // Named with its class because a virtual call from a constructor cannot reach an override in a
    // derived class, whose part does not exist yet.
    ProgramProfile::Load();
}

// Changes where the next Load() reads from and Save() writes to; the intervals already in memory
// stay until then.
void ProgramProfile::SetDatabase(std::string path) {
    CWorkoutLock lock;
    _program.SetDatabase(std::move(path));
}

void ProgramProfile::SetProgramName(std::wstring name) {
    _programName = std::move(name);
    Load();
}

// Reads the database into a local copy, so the lock is held just for the swap and not during the
// read. The copy replaces _program whatever the result, which also discards times that SpreadTimes
// or OnChangeTime altered in an earlier run. Pointers from Running() and NextOne() do not survive
// the swap.
StoredProgram::LoadResult ProgramProfile::Load() {
    StoredProgram loaded = _program;
    const StoredProgram::LoadResult result = loaded.Load(_programName);
    CWorkoutLock lock;
    _program = std::move(loaded);
    return result;
}

// Takes a snapshot under the lock, through Program(), and writes it after the lock is released.
void ProgramProfile::Save() {
    StoredProgram copy = Program();
    copy.Save(_programName);
}

StoredProgram ProgramProfile::Program() const {
    CWorkoutLock lock;
    return _program;
}

bool ProgramProfile::IsBurst() const { return _programName == L"Burst 8" || _programName == L"Burst8 Vertan"; }

// A Burst 8 program gets its special cool-down handling if the list of the current level has at
// least 17 intervals. A shorter one runs like any program with stored times. The answer depends on
// _levelIndex, so settle the level first.
bool ProgramProfile::BurstRules() const {
    return IsBurst() && (int)_program._levels[_levelIndex].size() > kBurstCooldownInterval;
}

bool ProgramProfile::IsCustom() const {
    return _programName == L"Custom 1" || _programName == L"Custom 2" || _programName == L"Custom 3";
}

// A race leaves its stored inclines unused on a Vertan: RunInterval skips them, and neither it nor
// OnSetSpeed announces a next incline. The 20K and 30K programs do not count as races here.
bool ProgramProfile::IsRace() const { return _programName == L"5K" || _programName == L"10K"; }

// Compares the name with the table row by row; a name that is not listed falls through to the
// distance goal code.
int ProgramProfile::ProgramTypeCode() const {
    for (const NamedProgram& p : kProgramTypes)
        if (_programName == p.name) return p.type;
    return PROGRAM_TYPE_DISTANCE_GOAL;  // every other profile program
}

// Points into _program, so use the result under the lock and before the next Load(). Null when the
// index lies outside the list, for instance when the list is empty.
const StoredProgram::Interval* ProgramProfile::Running() const {
    const auto& list = _program._levels[_levelIndex];
    return _intervalIndex >= 0 && _intervalIndex < (int)list.size() ? &list[_intervalIndex] : nullptr;
}

// Null while the last interval runs; callers then show no next value.
const StoredProgram::Interval* ProgramProfile::NextOne() const {
    const auto& list = _program._levels[_levelIndex];
    const int next = _intervalIndex + 1;
    return next >= 0 && next < (int)list.size() ? &list[next] : nullptr;
}

int ProgramProfile::HighestUsable() const { return _levelIndex > _program._highestLevel ? _program._highestLevel : _levelIndex; }

// Turns a program level into the level the brake is sent. Other brakes take the program level
// unchanged.
int ProgramProfile::ScaledLevel(int level) const {
    if (!_systemSettings.IsInductionBrake()) return level;
    return WholeNumber(_levelScale.GetValue(level, true));
}

// Spreads `total` seconds over the intervals from `fromIndex` on, in every
// list; the last interval takes the remainder.
void ProgramProfile::SpreadTimes(int total, int fromIndex) {
    // The lists of all levels get the new times, because OnSetLevel can switch to another list in
    // mid-workout and must find the same time plan there.
    for (auto& list : _program._levels) {
        // The number of intervals that share the time; a list that ends before fromIndex is
        // skipped, which also avoids dividing by zero. For example, 100 seconds over 3 intervals
        // gives 33, 33 and 34.
        const int k = (int)list.size() - fromIndex;
        if (k <= 0) continue;
        for (int i = fromIndex; i < (int)list.size(); ++i) list[i].change_time = total / k;
        list.back().change_time += total % k;
    }
}

// ---- starting ----

void ProgramProfile::Start(IMachineInterface* machine, WorkoutSettings* settings, HWND window, bool resume) {
    // Read here as well as on the thread, so that a program that has nothing
    // to run is refused before a workout starts that could only be saved empty.
    Load();
    bool empty;
    {
        CWorkoutLock lock;
        empty = _program.Empty();
    }
    // A resumed workout is let through even without intervals, since it already has a record
    // behind it; InitInstance then ends it at once.
    if (empty && !resume) {
        vcs::DebugOut(L"ProgramProfile::Start: \"" + _programName + L"\" has no intervals; not started");
        // Posted straight to the window argument, because IProgram::Start, which is handed that
        // window, has not been called.
        PostMessageW(window, WM_WORKOUT_FINISH, 0, 0);
        return;
    }
    IProgram::Start(machine, settings, window, resume);
}

// Prepares a run on the program thread. The order matters: load, settle the level, let the first
// interval choose the mode, send the set-up page's values for what the interval leaves open, then
// let RunInterval send the interval's own values. The base class comes last, when the record is
// filled in.
void ProgramProfile::InitInstance() {
    CWorkout& w = _activeWorkout;
    CSystemSettings& s = _systemSettings;
    _profileReady = true;
    Load();
    CWorkoutLock lock;
    // In these fields, as in the intervals, -1 means that there is no value.
    w._nextSpeed = -1.0;
    w._nextIncline = -1.0;
    w._nextLevel = -1;
    // The set-up pages choose the program level; the start level is the
    // starting resistance of other programs and has no say here.
    w._programLevel = ProgramLevel();
    // Custom programs keep a list per user in place of a list per level: user 0 runs list 1, user
    // 1 list 2.
    _levelIndex = IsCustom() ? s.GetCurrentUser() + 1 : ProgramLevel();
    if (_levelIndex < 0) _levelIndex = 0;
    if (_levelIndex >= StoredProgram::kLevels) _levelIndex = StoredProgram::kLevels - 1;
    if (_levelIndex > _program._highestLevel) _levelIndex = _program._highestLevel;
    // A level without a list (a set-up without a level, a program stored
    // for fewer levels) runs at the nearest level that has one, higher first.
    for (int step = 1; List().empty() && step < StoredProgram::kLevels; ++step) {
        // _levelIndex stays put until a list is found, so the steps count from the level asked
        // for: from an empty level 5 the order is 6, 4, 7, 3. Once it moves, List() is no longer
        // empty and the loop ends.
        if (_levelIndex + step <= _program._highestLevel && !_program._levels[_levelIndex + step].empty())
            _levelIndex += step;
        else if (_levelIndex - step >= 0 && !_program._levels[_levelIndex - step].empty())
            _levelIndex -= step;
    }
    // A resumed workout goes straight to the workout state and segment 1; a new one treats its
    // first interval as the warm-up, unless StartDistanceMode cancels that.
    _warmingUp = !_resume;
    w._segment = _resume ? 1 : 0;
    w._state = _resume ? PROGRAM_STATE_WORKOUT : PROGRAM_STATE_WARMUP;
    w._cooldownTime = s.GetCoolDownTime();
    w._warmupTime = 0;
    w._programType = ProgramTypeCode();
    _intervalIndex = 0;
    _intervalStartDistance = 0.0;
    _speedAverage.Reset();

    // The base class is still initialised on this path, and the finish message goes out after the
    // controls message.
    if (List().empty()) {
        // Nothing to run: the workout ends at once.
        _warmingUp = false;
        w._state = PROGRAM_STATE_WORKOUT;
        PostToWindow(WM_PROGRAM_CONTROLS, 1, 1);
        PostToWindow(WM_WORKOUT_FINISH, 0, 0);
        IProgram::InitInstance();
        return;
    }
    // The length of the stored cool-down interval replaces the cool-down setting read above.
    if (BurstRules()) w._cooldownTime = List()[kBurstCooldownInterval].change_time;

    // The first interval decides for the whole program: a distance selects mode 0, neither
    // distance nor time selects mode 3 (the set-up time is spread over the intervals), and a
    // stored time selects mode 1.
    const Interval& first = List()[0];
    if (first.change_distance != -1.0) StartDistanceMode();
    else if (first.change_time == -1) StartSpreadMode();
    else StartStoredTimes();

    w._runRemaining = (int)w._runTarget;
    // During a warm-up the remaining time is that of the warm-up alone; in the workout state it is
    // that of the whole workout.
    w._remainingTime = w._state == PROGRAM_STATE_WORKOUT ? w._workoutTime - w._phaseTime : (int)w._runTarget;
    if (const Interval* running = Running()) ApplyStartValues(*running);
    PostToWindow(WM_PROGRAM_CONTROLS, 1, 1);
    if (_warmingUp) {
        w._runRemaining = (int)w._runTarget;
        // The Burst 8 total was summed from interval 0, so its warm-up is taken off here. Custom
        // programs were summed from interval 1 and are left alone.
        if (!IsCustom()) w._workoutTime = w._workoutTime - w._runTarget;
    }
    RunInterval();
    IProgram::InitInstance();
}

// Intervals measured in distance have no warm-up, so even a new workout begins in the workout
// state.
void ProgramProfile::StartDistanceMode() {
    CWorkout& w = _activeWorkout;
    _mode = 0;
    _warmingUp = false;
    w._state = PROGRAM_STATE_WORKOUT;
    w._segment = 1;
    _speed = _settings._startSpeed;
    _intervalIndex = 0;
    _intervalStartDistance = 0.0;
    if (_resume) {
        // Go on at the interval the distance run so far has reached.
        const double km = RecordKilometers();
        double start = 0.0;
        const auto& list = List();
        // Passes over the intervals whose end has been reached, an exact hit included, but stays
        // on the last one. With 1000, 1000 and 2000 m and 2.5 km run, it stops at index 2 with
        // start at 2000, so 0.5 km of that interval is already done.
        while (_intervalIndex + 1 < (int)list.size() && (start + list[_intervalIndex].change_distance) * 0.001 <= km) {
            start += list[_intervalIndex].change_distance;
            ++_intervalIndex;
        }
        _intervalStartDistance = start * 0.001;
    }
    if (Running()->speed != -1.0) _speed = Running()->speed;
    EstimateDistanceEnd();
}

void ProgramProfile::StartSpreadMode() {
    CWorkout& w = _activeWorkout;
    _mode = 3;
    // The workout time already used comes off first. On a resume the rest is shared from interval
    // 1 on, as the warm-up is not repeated: 1800 seconds with 600 used leaves 1200, or 200 for
    // each of six intervals.
    const int total = _settings._time - w._phaseTime;
    SpreadTimes(total, _resume ? 1 : 0);
    if (!_resume) {
        _intervalIndex = 0;
        w._warmupTime = List()[0].change_time;
    } else {
        _intervalIndex = List().size() > 1 ? 1 : 0;
    }
    w._runTarget = List()[_intervalIndex].change_time;
}

void ProgramProfile::StartStoredTimes() {
    CWorkout& w = _activeWorkout;
    _mode = 1;
    const auto& list = List();
    const int n = (int)list.size();
    // Adds the times of intervals from to to, both included, and stops at the end of the list, so
    // a short list needs no check by the caller.
    auto sum = [&](int from, int to) {
        int total = 0;
        for (int i = from; i <= to && i < n; ++i) total += list[i].change_time;
        return total;
    };
    // Burst 8 and custom programs resume after their warm-up interval; other programs with stored
    // times begin again at interval 0. The check on n protects list[1].
    const bool resumeAtOne = _resume && n > 1 && (BurstRules() || IsCustom());
    if (resumeAtOne) {
        _intervalIndex = 1;
        w._runTarget = list[1].change_time;
        // The time already run counts towards the total. With 17 intervals, a Burst 8 adds
        // intervals 1 to 15 and leaves out the cool-down at 16.
        w._workoutTime = w._phaseTime + sum(1, BurstRules() ? n - 2 : n - 1);
    } else {
        _intervalIndex = 0;
        w._warmupTime = list[0].change_time;
        w._runTarget = list[0].change_time;
        // A "Burst 8" workout leaves out its cool-down interval; the warm-up comes off below.
        w._workoutTime = BurstRules() && !_resume ? sum(0, n - 2) : w._phaseTime + sum(1, n - 1);
    }
}

// What the running interval leaves alone starts at the set-up page's values.
void ProgramProfile::ApplyStartValues(const Interval& running) {
    CSystemSettings& s = _systemSettings;
    if (OnTreadmill()) {
        // Must run before RunInterval, which skips a value of -1 and so would leave the machine
        // without a start value.
        if (running.incline == -1.0) {
            _incline = _settings._startIncline;
            _machine->SetIncline(_incline);
            _level = 0;
            PostToWindow(WM_PROGRAM_LEVEL_CHANGED, (WPARAM)TimesTenRounded(_settings._startIncline), 0);
        }
        if (running.speed == -1.0) {
            _speed = _settings._startSpeed;
            _machine->SetSpeed(_speed, s.UnitsInUse());
            PostToWindow(WM_PROGRAM_SPEED_CHANGED, (WPARAM)TimesTenRounded(_speed), 0);
        }
        return;
    }
    // _level holds the scaled value, the one sent to the brake and, times ten, to the readout.
    if (running.resistance == -1.0) {
        _incline = 0.0;
        _level = ScaledLevel(_settings._startLevel);
        _machine->SetLevel(_level);
        PostToWindow(WM_PROGRAM_LEVEL_CHANGED, (WPARAM)(_level * 10), 0);
    }
    if (s.IsVERTAN() && (running.incline == -1.0 || IsRace())) {
        _incline = running.incline == -1.0 ? _settings._startIncline : 0.0;
        _machine->SetVertanIncline(_incline);
        PostToWindow(WM_PROGRAM_SPEED_CHANGED, (WPARAM)TimesTenRounded(_settings._startIncline), 0);
    }
}

// ---- the running interval ----

double ProgramProfile::NextSpeedValue(const Interval& next) {
    CSystemSettings& s = _systemSettings;
    if (next.speed == -1.0) return -1.0;
    // The limits and the rounding follow the unit in use, so the announced speed is worked out the
    // same way as the one RunInterval sets when the interval begins.
    if (s.UnitsInUse() == Units::Imperial)
        return ComputeValue(Rounded(next.speed * 100), _speedOffset, s.GetStartMPH(), s.GetMaxMPH()) * 0.01;
    return ComputeValue(Rounded(next.speed * kKph100PerMph), _speedOffset, s.GetStartKPH(), s.GetMaxKPH()) * 0.01;
}

void ProgramProfile::RunInterval() {
    CWorkout& w = _activeWorkout;
    CSystemSettings& s = _systemSettings;
    // No beep in the first two seconds of a phase, when values are being set rather than changed.
    // The flag is also set after an incline beep, so a step that changes two values beeps once.
    bool quiet = w._phaseTime < 2;
    w._nextSpeed = -1.0;
    w._nextIncline = -1.0;
    w._nextLevel = -1;
    const int minIncline = s.GetModelMinIncline(), maxIncline = s.GetModelMaxIncline();
    // Filled in with the user's offsets already applied, so that the announcement agrees with what
    // the next interval will set. On the last interval the fields stay at -1.
    if (const Interval* next = NextOne()) {
        if (OnTreadmill()) {
            w._nextSpeed = NextSpeedValue(*next);
            w._nextIncline = next->incline == -1.0
                                 ? -1.0
                                 : ComputeValue(Rounded(next->incline * 100), _inclineOffset, minIncline, maxIncline) * 0.01;
        } else {
            int level = ComputeValue(WholeNumber(next->resistance), _levelOffset, 1, 20);
            w._nextLevel = s.IsInductionBrake() ? WholeNumber(_levelScale.GetValue(level, true)) : level;
            if (s.IsVERTAN() && next->incline != -1.0 && !IsRace())
                w._nextIncline = ComputeValue(Rounded(next->incline * 10), _inclineOffset, minIncline, maxIncline) * 0.1;
        }
    }
    const Interval* running = Running();
    if (!running) return;
    const Interval i = *running;
    if (OnTreadmill()) {
        if (i.incline != -1.0) {
            const int v = ComputeValue(Rounded(i.incline * 100), _inclineOffset, minIncline, maxIncline);
            // Compared before _incline is overwritten, so this asks whether the interval really
            // changes the incline last asked for.
            if (!quiet && v != Rounded(_incline * 100)) {
                Beep();
                quiet = true;
            }
            _incline = v * 0.01;
            _machine->SetIncline(_incline);
            PostToWindow(WM_PROGRAM_LEVEL_CHANGED, (WPARAM)TimesTenRounded(_incline), 0);
        }
        if (i.speed != -1.0) {
            const bool miles = s.UnitsInUse() == Units::Imperial;
            // v in hundredths of the current unit, m in hundredths of a mph.
            const int v = miles ? ComputeValue(Rounded(i.speed * 100), _speedOffset, s.GetStartMPH(), s.GetMaxMPH())
                                : ComputeValue(Rounded(i.speed * kKph100PerMph), _speedOffset, s.GetStartKPH(), s.GetMaxKPH());
            // The machine is given mph in either case. In metric, with no offset and no limit
            // reached, 6 mph makes v 966 and m 600: the belt is sent 6.00 mph, _speed becomes 9.66
            // and the message carries 97.
            const int m = miles ? v : Rounded(v * kMilesPerKmSixPlaces);
            if (!quiet && v != Rounded(_speed * 100)) Beep();
            _machine->SetMPH(m * 0.01);
            _speed = v * 0.01;  // the target in the current unit, not the belt's speed on its way there
            PostToWindow(WM_PROGRAM_SPEED_CHANGED, (WPARAM)Rounded(v * 0.1), 0);
        }
        return;
    }
    if (s.IsVERTAN() && !IsRace() && i.incline != -1.0) {
        // The Vertan counts its incline in tenths, a treadmill in hundredths. _inclineOffset has
        // the same unit as the machine's count, so a change to one calculation has to be made in
        // OnSetSpeed or OnSetIncline as well.
        const int v = ComputeValue(Rounded(i.incline * 10), _inclineOffset, minIncline, maxIncline);
        if (!quiet && v != Rounded(_incline * 10)) {
            Beep();
            quiet = true;
        }
        _incline = v * 0.1;
        _machine->SetVertanIncline(_incline);
        PostToWindow(WM_PROGRAM_SPEED_CHANGED, (WPARAM)TimesTenRounded(_incline), 0);
    }
    if (i.resistance != -1.0) {
        const int v = ComputeValue(WholeNumber(i.resistance), _levelOffset, 1, 20);
        // _currentLevel keeps the level on the program's 1 to 20 scale, while _level takes the
        // brake's own.
        w._currentLevel = v;
        if (!quiet && v != _level) Beep();
        _level = ScaledLevel(v);
        _machine->SetLevel(_level);
        PostToWindow(WM_PROGRAM_LEVEL_CHANGED, (WPARAM)(_level * 10), 0);
    }
}

// Moves to the following interval and restarts what is counted per interval. It needs a list with
// at least one interval. On the last interval the index stays where it is and that interval starts
// over, so CheckTimeInterval deals with the end of the list before calling this.
void ProgramProfile::NextInterval() {
    CWorkout& w = _activeWorkout;
    if (_warmingUp) {
        _warmingUp = false;
        w._state = PROGRAM_STATE_WORKOUT;
    }
    if (_intervalIndex + 1 < (int)List().size()) ++_intervalIndex;
    w._runTarget = Running()->change_time;
    w._runRemaining = (int)w._runTarget;
    RunInterval();
    w.NewInterval();
    w._runTime = 0;
    // Taken from the distance actually recorded, so an interval that ended a few metres late does
    // not shorten the one after it.
    _intervalStartDistance = RecordKilometers();
    w._segment = w._segment + 1;
}

void ProgramProfile::CheckTimeInterval() {
    CWorkout& w = _activeWorkout;
    const auto& list = _program._levels[HighestUsable()];
    if (_intervalIndex < (int)list.size() && list[_intervalIndex].change_time <= w._runTime) {
        // The last work interval leads into the stored cool-down instead of the next step. Once
        // that cool-down interval runs, the check below keeps this method from moving on.
        if (BurstRules() && _intervalIndex == kBurstLastWorkInterval) {
            StartCooldown(true);
            return;
        }
        if (BurstRules() && _intervalIndex == kBurstCooldownInterval) return;
        if (_intervalIndex + 1 >= (int)list.size()) {
            if (w._cooldownTime > 0) StartCooldown(true);
            else PostToWindow(WM_WORKOUT_FINISH, 0, 0);
            return;
        }
        // _phaseTime restarts so that it counts the workout without its warm-up. This has to come
        // before NextInterval: RunInterval then sees a phase younger than two seconds and sets the
        // first work interval without a beep.
        if (w._state == PROGRAM_STATE_WARMUP) {
            w._runTime = 0;
            w._phaseTime = 0;
            w._state = PROGRAM_STATE_WORKOUT;
        }
        NextInterval();
        w._runTarget = list[_intervalIndex].change_time;
    }
    w._runRemaining = w._runTarget - w._runTime;
}

void ProgramProfile::CheckDistanceInterval() {
    const double km = RecordKilometers();
    // The whole distance is tested before the single interval, so reaching the goal starts the
    // cool-down instead of another interval. Totals are in kilometres, program distances in
    // metres.
    if (_program._totalDistance <= km * 1000) {
        StartCooldown(true);
        return;
    }
    const Interval* running = Running();
    if (running && running->change_distance <= (km - _intervalStartDistance) * 1000) NextInterval();
    EstimateDistanceEnd();
}

// Works out how long the remaining distance will take, and from that the times a distance program
// shows. Called again on each program tick, since the speed may have changed.
void ProgramProfile::EstimateDistanceEnd() {
    CWorkout& w = _activeWorkout;
    const Interval* running = Running();
    if (!running) return;
    const double km = RecordKilometers();
    double left = _program._totalDistance * 0.001 - km;
    if (left < 0) left = 0;
    double leftHere = running->change_distance * 0.001 + _intervalStartDistance - km;
    if (leftHere < 0) leftHere = 0;
    // A treadmill uses the recorded speed; on other machines the estimate rests on the average
    // that OnTick feeds, which steadies it against uneven pedalling.
    const double v = OnTreadmill() ? RecordKph() : _speedAverage.Average();
    // Standing still gives no estimate; the previous times stay, and the divisions below are
    // spared a zero.
    if (v <= 0) return;
    if (running->speed == -1.0) {
        // wt is negative, hence the signs below: 2 km left at 10 km/h gives -720, so the total
        // becomes the phase time plus 720 seconds and the remaining time 720.
        const int wt = WholeNumber((1.0 / v) * left * -3600.0);
        w._workoutTime = w._phaseTime - wt;
        w._remainingTime = -wt;
        w._runRemaining = WholeNumber((1.0 / v) * leftHere * 3600.0);
        w._runTarget = w._runRemaining + w._runTime;
        return;
    }
    w._runRemaining = WholeNumber(leftHere / v * 3600.0);
    w._runTarget = w._runRemaining + w._runTime;
    int workout = w._runRemaining + w._phaseTime;
    const auto& list = List();
    for (int j = _intervalIndex + 1; j < (int)list.size(); ++j) {
        // An interval without a speed of its own goes at the speed of now.
        const double kph = list[j].speed > 0 ? list[j].speed * kKmPerMile : v;
        // Subtracts a negative time, which adds it: 1000 m at 5 mph, about 8.05 km/h, lengthens
        // the workout by some 447 seconds.
        workout -= WholeNumber((list[j].change_distance * 0.001 / kph) * -3600.0);
    }
    w._workoutTime = workout;
}

// Under the Burst 8 rules the cool-down is interval 16 of the program itself, so it is entered
// here with its stored time and values; other programs leave the cool-down to the base class.
void ProgramProfile::StartCooldown(bool fromProgram) {
    CWorkout& w = _activeWorkout;
    if (!IsBurst() || !BurstRules()) {
        IProgram::StartCooldown(fromProgram);
        return;
    }
    // Ignores a second request once the cool-down interval has been reached, so its time does not
    // start again.
    if (_intervalIndex >= kBurstCooldownInterval) return;
    _intervalIndex = kBurstCooldownInterval;
    w._segment = kBurstCooldownInterval;
    const int t = List()[kBurstCooldownInterval].change_time;
    w._runTarget = t;
    // The time run so far is booked as warm-up or as workout, depending on where the user was. It
    // has to be read before _phaseTime is cleared further down.
    if (w._state == PROGRAM_STATE_WARMUP) {
        w._workoutTime = 0;
        w._warmupTime = (int)w._phaseTime;
    } else {
        w._workoutTime = (int)w._phaseTime;
    }
    w._remainingTime = 0;
    w._cooldownTime = t;
    w._runRemaining = t;
    w.NewInterval();
    w._runTime = 0;
    _intervalStartDistance = RecordKilometers();
    w._state = PROGRAM_STATE_COOLDOWN;
    // SavedProgramProfile::Load reads this mark to leave the recorded cool-down out when the
    // workout is repeated.
    w._cooldownIncluded = 1;
    w._phaseTime = 0;
    RunInterval();
    // RunInterval has just looked one interval ahead. In a list longer than 17 it would announce a
    // step that the cool-down does not lead to.
    w._nextSpeed = -1.0;
    w._nextIncline = -1.0;
    w._nextLevel = -1;
}

// ---- messages ----

int ProgramProfile::TranslateMessage(MSG* msg) {
    // The base class handles the message first and without the lock taken here; the changes to the
    // program follow under it. The base result is passed on, except that OnChangeTime may replace
    // it.
    const int result = IProgram::TranslateMessage(msg);
    CWorkoutLock lock;
    switch (msg->message) {
    case WM_TIMER:
        OnTick(msg->wParam);
        return result;
    case WM_PROGRAM_SET_LEVEL:
        OnSetLevel(msg->wParam);
        return result;
    case WM_PROGRAM_SET_INCLINE:
        OnSetIncline(msg->wParam);
        return result;
    case WM_PROGRAM_SET_SPEED:
        OnSetSpeed(msg->wParam);
        return result;
    case WM_PROGRAM_CHANGE_TIME:
        return OnChangeTime(msg->wParam, result);
    default:
        return result;
    }
}

// Both blocks ask for the state afresh, because the interval check in the first can start the
// cool-down, after which the second must not touch the times.
void ProgramProfile::OnTick(WPARAM timer) {
    CWorkout& w = _activeWorkout;
    auto working = [&] { return w._state == PROGRAM_STATE_WARMUP || w._state == PROGRAM_STATE_WORKOUT; };
    if (working() && timer == _timer) {
        _speedAverage.AddValue(RecordKph());
        if (_mode == 0) CheckDistanceInterval();
        else CheckTimeInterval();
    }
    // The order of the conditions matters: UpdateVanderoTime acts on the record and is called in
    // modes 0 and 3, but only mode 3 has interval times to spread again. Programs with stored
    // times do not call it.
    if (working() && _machine->UseVandero() && _mode != 1 && UpdateVanderoTime() && _mode == 3) {
        // The running interval's length includes the part already done, so _runTime is added. At
        // index 3 of 7 with 60 seconds done and 900 remaining, 960 is shared by four intervals:
        // 240 each, of which the current one has 180 left.
        SpreadTimes(w._runTime + w._remainingTime, _intervalIndex);
        w._runTarget = List()[_intervalIndex].change_time;
        w._runRemaining = w._runTarget - w._runTime;
        PostData();
    }
    if (timer == _timer) PostData();
}

// Switches to the list of another program level in mid-interval. Time and position carry over, and
// RunInterval sends the new values at once.
void ProgramProfile::OnSetLevel(WPARAM level) {
    CWorkout& w = _activeWorkout;
    w.NewInterval();
    int index = (int)(UINT)level;
    if (index > _program._highestLevel) index = _program._highestLevel;
    if (index < 1) index = 1;
    if (_program._levels[index].empty()) return;  // no list to run at that level
    _levelIndex = index;
    // The new list may be shorter; the workout then goes on at its last interval.
    if (_intervalIndex >= (int)List().size()) _intervalIndex = (int)List().size() - 1;
    w._programLevel = _levelIndex;
    // A new level starts at its stored values: adjustments the user made to the old level are
    // dropped.
    _speedOffset = _inclineOffset = _levelOffset = 0;
    RunInterval();
    _profileReady = true;
    PostData();
}

void ProgramProfile::OnSetIncline(WPARAM value) {
    CSystemSettings& s = _systemSettings;
    const int wp = (int)(UINT)value;
    const Interval* next = NextOne();
    if (OnTreadmill()) {
        // A change during the warm-up holds for the warm-up alone. Later ones are carried as an
        // offset into the intervals that follow.
        if (!_warmingUp) {
            // In hundredths, and taken before _incline is overwritten: going from 2.0 to 3.5 adds
            // 350 - 200 = 150, so a next interval stored at 4.0 is announced as 5.5 if the limits
            // allow it.
            _inclineOffset += wp * 10 - Rounded(_incline * 100);
            _activeWorkout._nextIncline =
                next && next->incline != -1.0
                    ? ComputeValue(Rounded(next->incline * 100), _inclineOffset, s.GetModelMinIncline(), s.GetModelMaxIncline()) * 0.01
                    : -1.0;
        }
        _incline = wp * 0.1;
        _machine->SetIncline(_incline);
    } else {
        if (!_warmingUp) {
            _levelOffset += wp / 10 - _level;
            int nextLevel = next && next->resistance != -1.0 ? ComputeValue(WholeNumber(next->resistance), _levelOffset, 1, 20) : -1;
            if (s.IsInductionBrake()) nextLevel = WholeNumber(_levelScale.GetValue(nextLevel, true));
            _activeWorkout._nextLevel = nextLevel;
        }
        _level = WholeNumber(wp * 0.1);
        _activeWorkout._currentLevel = (int)_level;
        _machine->SetLevel(_level);
    }
    _activeWorkout.NewInterval();
    _profileReady = true;
}

void ProgramProfile::OnSetSpeed(WPARAM value) {
    CSystemSettings& s = _systemSettings;
    const int wp = (int)(UINT)value;
    const Interval* next = NextOne();
    // On a Vertan this message carries the incline times ten, so the other branch changes the
    // incline and leaves the speed alone.
    if (!s.IsVERTAN()) {
        if (!_warmingUp) {
            const int change = wp * 10 - Rounded(_speed * 100);
            _speedOffset += s.UnitsInUse() == Units::Imperial ? change : WholeNumber(change * kMilesPerKmSixPlaces);
            _activeWorkout._nextSpeed = next ? NextSpeedValue(*next) : -1.0;
        }
        _speed = wp * 0.1;
        _machine->SetSpeed(_speed, s.UnitsInUse());
    } else {
        if (!_warmingUp) {
            // Tenths here, matching the Vertan calculation in RunInterval; a change from 2.0 to
            // 3.0 adds 10.
            _inclineOffset += wp - Rounded(_incline * 10);
            _activeWorkout._nextIncline =
                next && next->incline != -1.0 && !IsRace()
                    ? ComputeValue(Rounded(next->incline * 10), _inclineOffset, s.GetModelMinIncline(), s.GetModelMaxIncline()) * 0.1
                    : -1.0;
        }
        _incline = wp * 0.1;
        _machine->SetVertanIncline(_incline);
    }
    _activeWorkout.NewInterval();
    _profileReady = true;
}

int ProgramProfile::OnChangeTime(WPARAM seconds, int baseResult) {
    CWorkout& w = _activeWorkout;
    const int change = (int)(UINT)seconds;
    // A distance program ends by distance, so a request for more or less time leaves its intervals
    // alone.
    if (_mode == 0) return baseResult;
    if (_mode == 3) {
        const int n = (int)List().size();
        // Refuses a cut that would leave too little to share out, allowing a second per interval
        // plus five. With 600 seconds in all, 500 done and 7 intervals, a cut of 90 leaves 3 and
        // is refused; a cut of 60 leaves 33 and is accepted.
        if (change < 0 && w._workoutTime - n - w._phaseTime + change < 5) return baseResult;
        UpdateWorkoutTime(change);
        SpreadTimes(w._runTime + w._remainingTime, _intervalIndex);
    } else {
        const int old = w._workoutTime;
        UpdateWorkoutTime(change);
        // Measures what UpdateWorkoutTime really changed instead of relying on the request. The
        // last interval takes the whole difference, in the lists of all levels, so that a later
        // change of level keeps the same total.
        const int d = w._workoutTime - old;
        if (d != 0)
            for (auto& list : _program._levels)
                if (!list.empty()) list.back().change_time += d;
    }
    w._runTarget = List()[_intervalIndex].change_time;
    w._runRemaining = w._runTarget - w._runTime;
    PostData();
    _profileReady = true;
    return 1;
}

// ---- the chart ----

bool ProgramProfile::GetProfile(std::vector<ProfileData>* data, std::vector<ProfileMarker>* markers) {
    CWorkoutLock lock;
    // Until a program has been set up the caller's vectors are left as they are, and the result is
    // still true.
    if (!_profileReady) return true;
    CSystemSettings& s = _systemSettings;
    data->clear();
    const bool treadmill = OnTreadmill();
    const int minIncline = s.GetModelMinIncline(), maxIncline = s.GetModelMaxIncline();
    const auto& list = _program._levels[_levelIndex];
    const bool atFirst = _intervalIndex == 0;
    ProfileData first{};
    first.position = 0;
    if (!list.empty()) {
        if (treadmill) {
            // The offsets do not cover the first interval, so its bar shows the live values while
            // it runs and afterwards the ones remembered from that time. The remembering happens
            // in this call, and on machines other than a treadmill _startIncline holds the level.
            first.incline = list[0].incline == -1.0 ? -1.0 : atFirst ? _incline : _startIncline;
            first.speed = list[0].speed == -1.0 ? -1.0 : atFirst ? _speed : _startSpeed;
            if (atFirst) _startIncline = _incline, _startSpeed = _speed;
        } else {
            first.speed = -1.0;
            first.incline = list[0].resistance == -1.0 ? -1.0 : atFirst ? (double)_level : _startIncline;
            if (atFirst) _startIncline = _level;
        }
    } else {
        first.speed = first.incline = -1.0;
    }
    data->push_back(first);
    double position = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const Interval& it = list[i];
        // A row marks the end of its interval, and the extra row at 0 opens the chart: times of 60
        // and 120 seconds give positions 0, 60 and 180. In mode 0 the positions are metres.
        position += _mode == 0 ? it.change_distance : it.change_time;
        ProfileData row{};
        row.position = WholeNumber(position);
        if (i == 0) {
            row.speed = first.speed;
            row.incline = first.incline;
        } else if (treadmill) {
            row.incline = it.incline == -1.0 ? -1.0 : ComputeValue(Rounded(it.incline * 100), _inclineOffset, minIncline, maxIncline) * 0.01;
            row.speed = it.speed == -1.0 ? -1.0
                                         : ComputeValue(Rounded(it.speed * 100), _speedOffset, s.GetStartMPH(), s.GetMaxMPH()) * 0.01;
        } else {
            row.speed = -1.0;
            const int level = ComputeValue(WholeNumber(it.resistance), _levelOffset, 1, 20);
            row.incline = s.IsInductionBrake() ? _levelScale.GetValue(level, true) : level;
        }
        data->push_back(row);
    }
    markers->clear();
    if (_activeWorkout._programType == PROGRAM_TYPE_BURST8)
        for (int at = 180; at < 1140; at += 120) markers->push_back(ProfileMarker{at, L""});
    return true;
}

// ---- repeating a stored workout ----

void SavedProgramProfile::InitWorkout(CWorkout* workout) {
    // Keeps the pointer, not a copy. Load() reads through it again at Start and on the program
    // thread, so the workout has to stay alive until then. Null gives a program without intervals.
    _workout = workout;
    _programName = L"Saved Program";
    const int type = workout ? (int)workout->_programType : 0;
    _activeWorkout._programType = type == PROGRAM_TYPE_DISTANCE_GOAL || type == PROGRAM_TYPE_CALORIE_GOAL
                                      ? type
                                      : (int)PROGRAM_TYPE_SAVED_PROFILE;
}

// Rebuilds the program from the recorded intervals in place of the database. Whether they run by
// distance or by time follows from the type InitWorkout stored, so that call has to come first.
StoredProgram::LoadResult SavedProgramProfile::Load() {
    StoredProgram built;
    const int n = _workout ? (int)_workout->_intervals.size() : 0;
    // The cool-down was recorded as the last interval and is dropped, since the repeat gets one of
    // its own. A record with a single interval keeps it, or nothing would be left to run.
    const int k = _workout && _workout->_cooldownIncluded && n != 1 ? n - 1 : n;
    const bool byDistance = _activeWorkout._programType == PROGRAM_TYPE_DISTANCE_GOAL;
    const bool treadmill = OnTreadmill();
    for (int i = 0; i < k; ++i) {
        const CWorkoutInterval& recorded = _workout->_intervals[i];
        StoredProgram::Interval interval;
        interval.id = 0;
        if (byDistance) {
            interval.change_distance = recorded._kilometers * 1000;  // the intervals run in metres
            interval.change_time = -1;
        } else {
            interval.change_distance = -1.0;
            // A time set here makes InitInstance choose the stored times (mode 1); the distance in
            // the other branch makes it choose mode 0.
            interval.change_time = recorded._seconds;
        }
        if (treadmill) {
            interval.incline = recorded._incline;
            interval.speed = recorded._mph;
            interval.resistance = -1.0;
        } else {
            interval.resistance = recorded._level;
            interval.speed = -1.0;
            interval.incline = -1.0;
        }
        // A recording has one list, kept at level 1; InitInstance brings whatever level was set up
        // down or up to it.
        built._levels[1].push_back(interval);
    }
    built.ComputeTotals();
    // Keeps level 1 within reach even for a record without intervals, so the limits applied to the
    // level still hold.
    if (built._highestLevel < 1) built._highestLevel = 1;
    CWorkoutLock lock;
    _program = std::move(built);
    // Without a workout _program has still been replaced, by an empty one, so Start refuses to run
    // it.
    return _workout ? StoredProgram::LoadResult::Loaded : StoredProgram::LoadResult::NoSuchProgram;
}
