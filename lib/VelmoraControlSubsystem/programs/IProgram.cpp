// IProgram: start and stop, the setters, the message handler and the tick.
// The clock and state rules are in ProgramClock.cpp, the Vandero link in
// VanderoLink.cpp.
#include "programs/IProgram.h"

#include "core/Time.h"
#include "device/Corvix.h"
#include "records/ServiceLog.h"
#include "records/WorkoutFigures.h"
#include "records/WorkoutKeeper.h"
#include "settings/DebugOut.h"
#include "settings/KeyBeep.h"
#include "settings/SystemSettings.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

// The shared records, built while the library loads; their constructors
// touch neither the clock nor the lock.
CWorkout IProgram::_activeWorkout;
WorkoutSettings IProgram::_settings;
bool IProgram::_useQVForMusic = false;

namespace {

constexpr int kIdleTicksToPause = 5;  // more than 4 ticks without pedalling
constexpr DWORD kVanderoStopPauseMs = 1000;
constexpr unsigned int kWorkoutTimerIds = 0x40000000u;
constexpr int kLowestProgramLevel = 0;
constexpr int kHighestProgramLevel = 20;
// Who does the stop's work (finishing, counting and saving the workout):
// nobody yet, the program thread at its stop message, or the owner that
// stopped it and found it stuck.
constexpr int kStopOpen = 0, kStopByThread = 1, kStopByOwner = 2;

// The phase times as they were done, by the phase the workout ended in (the
// one before a pause): the phases not reached took no time, the phase it
// ended in took its time so far, a cool-down ended early only what it ran.
// The result and the cloud's upload read them. The caller holds the lock.
void TakePhaseTimesAsDone(CWorkout& w) {
    const int state = w._state == PROGRAM_STATE_PAUSED ? (int)w._stateBeforePause : (int)w._state;
    switch (state) {
    case PROGRAM_STATE_WARMUP:
        w._warmupTime = (int)w._phaseTime;
        w._workoutTime = 0;
        w._cooldownTime = 0;
        break;
    case PROGRAM_STATE_WORKOUT:
        w._workoutTime = (int)w._phaseTime;
        w._cooldownTime = 0;
        break;
    case PROGRAM_STATE_COOLDOWN:
        if (w._runTime <= w._cooldownTime) w._cooldownTime = (int)w._runTime;
        break;
    default: break;
    }
}

// A beep whose sound hangs, for the tests of the whole device: the
// environment variable VELMORA_STALLED_PROGRAM_BEEP names a host file, and
// while that file is there a program thread's beep waits before its sound
// starts, as a sound driver that hangs holds the thread that plays on it.
// The wait ends when the file goes, or after a minute, so that a test that
// never lets it go still ends; debug lines say when it waits and when it goes
// on. Without the variable it returns at once. The key beeps of the GUI
// thread never wait here.
void WaitWhileTheProgramBeepStalls() {
    static const char* const stalled = std::getenv("VELMORA_STALLED_PROGRAM_BEEP");
    if (!stalled || !*stalled) return;
    std::error_code ec;
    if (!std::filesystem::exists(stalled, ec)) return;
    vcs::DebugOut(L"IProgram: the program's beep waits on the stalled sound");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::filesystem::exists(stalled, ec) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    vcs::DebugOut(L"IProgram: the program's beep goes on");
}

}  // namespace

int TimesTenRounded(double value) { return WholeNumber(value * 10 + 0.5); }

IProgram::IProgram()
    : _machine(nullptr), _window(nullptr), _speed(0), _level(0), _incline(0), _vanderoResistance(1),
      _vanderoIncline(0), _vanderoTime(0), _resume(false), _timer(0), _heartRateNoticeSent(false), _idleTicks(0),
      _countUp(false), _speedOffset(0), _inclineOffset(0), _levelOffset(0), _finishSent(false) {}

IProgram::~IProgram() = default;

// ---- start and stop (GUI thread) ----

void IProgram::Start(IMachineInterface* machine, WorkoutSettings* settings, HWND window, bool resume) {
    if (_running) {
        // A thread left behind by StopAndWait still runs: the record stays
        // the owner's and the program does not start.
        vcs::DebugOut(L"IProgram::Start: the program's last thread still runs; not started");
        return;
    }
    CWorkout& w = _activeWorkout;
    _resume = resume;
    _machine = machine;
    _window = window;
    _countUp = false;

    // Field by field: the target heart-rate percent is not the control library's.
    _settings._time = settings->_time;
    _settings._weight = settings->_weight;
    _settings._programLevel = settings->_programLevel;
    _settings._startLevel = settings->_startLevel;
    _settings._startIncline = settings->_startIncline;
    _settings._age = settings->_age;
    _settings._startSpeed = settings->_startSpeed;
    _settings._sex = settings->_sex;
    _settings._targetHR = settings->_targetHR;
    _settings._targetWatts = settings->_targetWatts;
    _settings._goal = settings->_goal;
    _settings._programNumber = settings->_programNumber;
    w._goal = WholeNumber(settings->_goal);

    if (!resume) {
        w.Reset();
        w._phaseTime = 0;
        _heartRateNoticeSent = false;
        w._workoutTime = _settings._time;
    }
    w.SetWeight((double)_settings._weight);
    w.SetAge(_settings._age);
    w.ComputeMaxHR(_settings._targetHR);
    w._programLevel = _settings._programLevel;
    w._currentLevel = _settings._startLevel;
    w._cooldownTime = _systemSettings.GetCoolDownTime();
    w._warmupTime = 0;
    w._remainingTime = w._workoutTime - w._phaseTime;
    w.NewInterval();
    w._runTarget = 0;
    w._runTime = 0;
    w._runRemaining = 0;
    w._segment = 0;

    _vanderoTime = _settings._time;
    _vanderoResistance = 1;
    _vanderoIncline = 0.0;
    _speedOffset = _inclineOffset = _levelOffset = 0;
    _finishSent = false;
    _stopTaken = kStopOpen;
    _beepDue = false;
    // Before the thread exists: its first commands (in InitInstance) are the
    // program in charge's.
    _grant = machine->GrantCommand();
    CMessageThread::Start();
    // The ticks keep workout time: the program thread runs ahead of the GUI
    // and media threads where the process may raise it (else it is recorded).
    if (_hThread) SetThreadPriority(_hThread, THREAD_PRIORITY_HIGHEST);
}

void IProgram::Stop(WorkoutSave save, MachineStop stopMachine) {
    if (_running) {
        TakeCommandBack(stopMachine);
        PostMessage(WM_PROGRAM_STOP, (WPARAM)save, (LPARAM)stopMachine);
    }
    CMessageThread::Stop();
}

void IProgram::TakeCommandBack(MachineStop stopMachine) {
    if (!_machine) return;
    // On the program's own thread its rest goes first, while it is still in
    // charge; from any other thread the revoke goes first, so that nothing
    // the program sends comes after the rest.
    const bool own = _threadId == GetCurrentThreadId();
    if (!own) _machine->RevokeCommand(_grant);
    if (stopMachine == MachineStop::Yes) BringMachineToRest(_machine);
    if (own) _machine->RevokeCommand(_grant);
}

void IProgram::StopAndWait(WorkoutSave save, MachineStop stopMachine) {
    if (!_threadId || _threadId == GetCurrentThreadId()) {
        Stop(save, stopMachine);
        return;
    }
    HANDLE h = OpenThread(SYNCHRONIZE, FALSE, _threadId);
    if (!h) {  // ended already
        CMessageThread::Stop();
        return;
    }
    // The machine first, whatever the program thread is doing: from here on
    // nothing it sends reaches the machine.
    TakeCommandBack(stopMachine);
    if (_stopTaken == kStopByOwner) {
        // Left behind by an earlier stop, whose work is done: no second wait.
        CloseHandle(h);
        CMessageThread::Stop();
        return;
    }
    // Posted whether or not the loop has begun: the queue exists from the
    // thread's creation, so a program not yet in its loop stops as its first
    // message. The loop ends at the stop message, before the WM_QUIT that
    // Stop may add.
    PostThreadMessageW(_threadId, WM_PROGRAM_STOP, (WPARAM)save, (LPARAM)stopMachine);
    CMessageThread::Stop();
    const bool ended = WaitForSingleObject(h, kStopWaitMs) == WAIT_OBJECT_0;
    CloseHandle(h);
    if (ended) return;
    vcs::DebugOut(L"IProgram::StopAndWait: the program thread did not end within " + std::to_wstring(kStopWaitMs) +
                  L" ms; it is left behind");
    LeftBehind();
    // The record is finished by whoever holds it. A thread stuck while it
    // holds the record's lock keeps the stop (its stop message is queued)
    // and does it once it moves again: the caller does not wait on it.
    if (!CWorkout::TryLock(kRecordWaitMs)) {
        vcs::DebugOut(L"IProgram::StopAndWait: the program thread holds the workout; it finishes it");
        return;
    }
    // Unless the thread is at its stop's work already, the owner does it:
    // the thread, once it moves again, ends without touching the record.
    int open = kStopOpen;
    if (_stopTaken.compare_exchange_strong(open, kStopByOwner))
        FinishWorkout(save == WorkoutSave::Yes, stopMachine == MachineStop::Yes);
    CWorkout::Unlock();
}

void IProgram::Run() {
    // CMessageThread's loop, left at once when the owner has taken the stop
    // over. The thread commands the machine under the grant of its start.
    IMachineInterface::CommandUnder(_grant);
    _running = true;
    InitInstance();
    PlayDueBeep();
    MSG msg;
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1 || msg.message == WM_QUIT) break;
        if (_stopTaken == kStopByOwner) break;
        const int result = TranslateMessage(&msg);
        PlayDueBeep();
        if (result == -1) break;
    }
    TermInstance();
    _running = false;
}

void IProgram::PlayDueBeep() {
    if (!_beepDue) return;
    _beepDue = false;
    // A thread left behind makes no sound either.
    if (_stopTaken == kStopByOwner) return;
    WaitWhileTheProgramBeepStalls();
    PlayKeyBeep();
}

bool IProgram::GetProfile(std::vector<ProfileData>*, std::vector<ProfileMarker>*) { return false; }

void IProgram::StartWorkout() {}

// ---- setters (GUI thread) ----

void IProgram::SetSpeed(double speed) { PostMessage(WM_PROGRAM_SET_SPEED, (WPARAM)TimesTenRounded(speed), 0); }

void IProgram::SetIncline(double incline) {
    // The Vertan's incline is its second axis, which its programs carry as the speed.
    UINT message = _systemSettings.IsVERTAN() ? WM_PROGRAM_SET_SPEED : WM_PROGRAM_SET_INCLINE;
    PostMessage(message, (WPARAM)TimesTenRounded(incline), 0);
}

void IProgram::SetResistance(int resistance) { PostMessage(WM_PROGRAM_SET_INCLINE, (WPARAM)(resistance * 10), 0); }

void IProgram::SetLevel(int level) { PostMessage(WM_PROGRAM_SET_LEVEL, (WPARAM)level, 0); }

void IProgram::IncResistance() {
    int level = _level;
    if (level < _systemSettings.GetMaxLevels()) PostMessage(WM_PROGRAM_SET_INCLINE, (WPARAM)((level + 1) * 10), 0);
}

void IProgram::DecResistance() {
    int level = _level;
    if (level >= 2) PostMessage(WM_PROGRAM_SET_INCLINE, (WPARAM)((level - 1) * 10), 0);
}

void IProgram::Pause() { PostMessage(WM_PROGRAM_PAUSE, 0, 0); }

void IProgram::Restart() {
    if (_activeWorkout._state == PROGRAM_STATE_PAUSED) PostMessage(WM_PROGRAM_RESUME, 0, 0);
}

// ---- the program thread ----

unsigned int IProgram::SetWorkoutTimer(UINT workoutMs) {
    // Ids of their own, far from the thread timers' small ones.
    const unsigned int id = kWorkoutTimerIds + (++_nextWorkoutTimerId % 0x10000000u);
    const int period = workoutMs < 1000 ? 1000 : (int)workoutMs;
    _workoutTimers.push_back({id, period, period});
    return id;
}

void IProgram::KillWorkoutTimer(unsigned int id) {
    for (size_t i = 0; i < _workoutTimers.size(); ++i)
        if (_workoutTimers[i].id == id) {
            _workoutTimers.erase(_workoutTimers.begin() + (long)i);
            return;
        }
}

void IProgram::AdvanceWorkoutTimers() {
    for (WorkoutTimer& t : _workoutTimers) {
        t.leftMs -= 1000;
        if (t.leftMs > 0) continue;
        t.leftMs += t.periodMs;
        PostMessage(WM_TIMER, t.id, 0);
    }
}

void IProgram::ScheduleNextTick() {
    ++_ticksTaken;
    const DWORD elapsed = GetTickCount() - _clockStart;
    if (_ticksTaken < elapsed / _tickPeriodMs) {
        // The timer skips the times it could not deliver: the next second runs
        // as a tick of its own, after what this one has posted to the thread.
        PostMessage(WM_TIMER, _timer, 0);
        return;
    }
    // Set again at each tick, the timer brings no tick that a posted one has run.
    ::SetTimer(nullptr, _timer, (_ticksTaken + 1) * _tickPeriodMs - elapsed, nullptr);
}

void IProgram::InitInstance() {
    int programSpeed = _systemSettings.GetProgramSpeed();
    if (programSpeed < 1) programSpeed = 1;  // a stored 0 must not divide
    _tickPeriodMs = std::max(1000u / (UINT)programSpeed, USER_TIMER_MINIMUM);
    // Read before the timer is set, so that no tick comes before its time.
    _clockStart = GetTickCount();
    _ticksTaken = 0;
    _timer = SetThreadTimer(_tickPeriodMs);
    _workoutTimers.clear();
    _activeWorkout._cooldownIncluded = 0;
    if (_machine && _machine->UseVandero()) UpdateVanderoStatus(2);
    _idleTicks = 0;
    PostData();
}

void IProgram::TermInstance() { KillThreadTimer(_timer); }

int IProgram::TranslateMessage(MSG* msg) {
    switch (msg->message) {
    case WM_TIMER:
        if (msg->wParam != _timer) return 0;
        OnTick();
        ScheduleNextTick();
        return 1;
    case WM_PROGRAM_START_COOLDOWN:
        if (_activeWorkout._state == PROGRAM_STATE_COOLDOWN) return 1;
        StartCooldown(false);
        PostData();
        return 1;
    case WM_PROGRAM_RESUME:
        OnResume();
        return 1;
    case WM_PROGRAM_PAUSE:
        OnPause();
        return 1;
    case WM_PROGRAM_STOP:
        OnStop(msg->wParam == 1, msg->lParam == 1);
        return -1;
    case WM_PROGRAM_SET_VOLUME:
        OnSetVolume(msg->wParam);
        return 0;
    default:
        return 0;
    }
}

void IProgram::OnTick() {
    CWorkout& w = _activeWorkout;
    AdvanceWorkoutTimers();
    if (_systemSettings.GetMachineType() != MACHINE_TREADMILL) {
        double rpm = _machine->GetRPM();
        if (w._state == PROGRAM_STATE_WORKOUT) {
            if (rpm <= 0) {
                if (++_idleTicks >= kIdleTicksToPause) {
                    // The state stays 1 until the pause is handled, so the
                    // sampling below takes this tick once more.
                    UpdateData();
                    UpdateVanderoStatus(3);
                    PostMessage(WM_PROGRAM_PAUSE, 0, 0);
                }
            } else {
                _idleTicks = 0;
            }
        } else if (w._state == PROGRAM_STATE_PAUSED && rpm != 0) {
            Restart();  // pedalling again ends the pause
        }
    }
    if (w._state != PROGRAM_STATE_PAUSED) UpdateData();
    if (UpdateTime()) {
        if (!_finishSent) PostToWindow(WM_WORKOUT_FINISH, 0, 0);
        _finishSent = true;
        return;
    }
    _finishSent = false;
    int state = w._state;
    if (state != PROGRAM_STATE_PAUSED && w._phaseTime % 2 == 0) UpdateVanderoStatus(2);
}

void IProgram::UpdateData() {
    CWorkout& w = _activeWorkout;
    {
        CWorkoutLock lock;
        w.Update(_machine, 1000);
    }
    if (!_heartRateNoticeSent && w._totals._heartRate != 0) {
        _heartRateNoticeSent = true;
        PostToWindow(WM_PROGRAM_HEART_RATE_NOTICE, 0, 0);
    }
}

void IProgram::OnStop(bool save, bool stopMachine) {
    KillThreadTimer(_timer);
    int open = kStopOpen;
    if (_stopTaken.compare_exchange_strong(open, kStopByThread)) FinishWorkout(save, stopMachine);
}

void IProgram::FinishWorkout(bool save, bool stopMachine) {
    CWorkout& w = _activeWorkout;
    CWorkoutInterval finished;
    if (save || stopMachine) {
        // The workout ends here: its figures and phase times are finished
        // once, and the result, the history, the upload and the machine's
        // total all take these.
        CWorkoutLock lock;
        w.FinalizeWorkout();
        TakePhaseTimesAsDone(w);
        finished = w._totals;
    }
    if (stopMachine) {
        // The machine was brought to rest by whoever stopped the program
        // (TakeCommandBack), before the program lost the command.
        const Units units = _systemSettings.UnitsInUse();
        // The distance the result shows, in the unit it shows it.
        double miles;
        {
            CWorkoutLock lock;
            miles = units == Units::Imperial ? ShownDistance(w._totals._miles, false)
                                             : ShownDistance(w._totals._miles, true) / kKmPerMile;
        }
        _systemSettings.SetAccumulatedDistance(_systemSettings.GetAccumulatedDistance() + miles);
        // The phase in which the workout stops, not the whole workout.
        _systemSettings.SetAccumulatedTime(_systemSettings.GetAccumulatedTime() + (int)w._phaseTime);
        UpdateVanderoStatus(4);
        Sleep(kVanderoStopPauseMs);  // the box takes the stopped workout before the link is reset
        InitVandero(1);
    }
    const int user = _systemSettings.GetCurrentUser();
    if (save && !_systemSettings.GetIsInClub() && user >= 1) {
        // Stored from a copy: the record's lock is not held while the
        // database works, and a busy database is the keeper's to wait out.
        vcs::StoredWorkout stored;
        {
            CWorkoutLock lock;
            w._userId = user;
            stored = vcs::StoredWorkoutOf(w, user, finished);
        }
        const HWND window = _window;
        vcs::KeepWorkout(stored, [window, user] {
            // The user must not be told the workout is in the history when it is not.
            vcs::DebugOut(L"IProgram::OnStop: the workout of user " + std::to_wstring(user) + L" was not saved");
            ErrorLog::LogError(kErrorWorkoutNotSaved);
            PostMessageW(window, WM_PROGRAM_SAVE_FAILED, (WPARAM)user, 0);
        });
    }
}

void IProgram::OnSetVolume(WPARAM step) {
    const int w = (int)step;
    // The amplifier's steps 14 to 19 sit higher on its curve than 5 per step.
    const int hardware = (w >= 14 && w <= 19) ? 2 * w + 39 : 5 * w;
    _machine->SetVolume((unsigned char)hardware);
    _systemSettings.SetAVVolume((BYTE)(5 * w));
}

int IProgram::ComputeValue(int value, int offset, int minimum, int maximum) {
    if (value == -1) return -1;
    int v = value + offset;
    if (v > maximum) v = maximum;
    if (v < minimum) v = minimum;
    return v;
}

void IProgram::ApplyUserIncline(WPARAM inclineTimes10) {
    const double value = (UINT)inclineTimes10 * 0.1;
    _machine->SetIncline(value);
    // On machines without a belt the incline keys carry the resistance level.
    if (_systemSettings.GetMachineType() == MACHINE_TREADMILL) _incline = value;
    else _level = WholeNumber(value);
    _activeWorkout.NewInterval();
    _settings._startIncline = _incline;
    _settings._startLevel = _level;
    _activeWorkout._currentLevel = (int)_level;
}

bool IProgram::ApplyUserVertanIncline(WPARAM inclineTimes10, bool newInterval) {
    if (!_systemSettings.IsVERTAN()) return false;
    const double value = (UINT)inclineTimes10 * 0.1;
    _machine->SetVertanIncline(value);
    _incline = value;
    if (newInterval) _activeWorkout.NewInterval();
    _settings._startIncline = _incline;
    return true;
}

void IProgram::ApplyUserSpeed(WPARAM speedTimes10, bool newInterval) {
    _speed = (UINT)speedTimes10 * 0.1;
    _machine->SetSpeed(_speed, _systemSettings.UnitsInUse());
    if (newInterval) _activeWorkout.NewInterval();
}

void IProgram::StartAtSetupValues() {
    CSystemSettings& s = _systemSettings;
    if (s.GetMachineType() == MACHINE_TREADMILL) {
        _speed = _settings._startSpeed;
        _machine->SetSpeed(_speed, s.UnitsInUse());
        _machine->SetIncline(_settings._startIncline);
        _incline = _settings._startIncline;
        _level = 0;
        PostToWindow(WM_PROGRAM_LEVEL_CHANGED, (WPARAM)TimesTenRounded(_settings._startIncline), 0);
        PostToWindow(WM_PROGRAM_SPEED_CHANGED, (WPARAM)TimesTenRounded(_settings._startSpeed), 0);
        return;
    }
    _level = _settings._startLevel;
    _machine->SetLevel(_level);
    PostToWindow(WM_PROGRAM_LEVEL_CHANGED, (WPARAM)TimesTenRounded(_level), 0);
    _incline = _settings._startIncline;
    if (s.IsVERTAN()) {
        _machine->SetVertanIncline(_incline);
        PostToWindow(WM_PROGRAM_SPEED_CHANGED, (WPARAM)TimesTenRounded(_incline), 0);
    }
}

int IProgram::ProgramLevel() {
    const int level = _settings._programLevel;
    return level < kLowestProgramLevel ? kLowestProgramLevel : level > kHighestProgramLevel ? kHighestProgramLevel : level;
}

double IProgram::CurrentSpeedInUnits() {
    return _machine->GetMPH() * (_systemSettings.UnitsInUse() == Units::Metric ? kKmPerMile : 1.0);
}

void BringMachineToRest(IMachineInterface* machine) {
    machine->SetSpeed(0.0, _systemSettings.UnitsInUse());
    machine->SetLevel(_systemSettings.IsInductionBrake() ? 0 : 1);
    if (_systemSettings.IsVERTAN()) machine->SetVertanIncline(0.0);
}

void IProgram::PostToWindow(UINT message, WPARAM wParam, LPARAM lParam) { PostMessageW(_window, message, wParam, lParam); }

void IProgram::PostData() { PostToWindow(WM_PROGRAM_DATA, (WPARAM)&_activeWorkout, 0); }

void IProgram::Beep() { _beepDue = true; }
