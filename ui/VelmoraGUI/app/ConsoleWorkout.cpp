// The workout road: a workout's start (refused on a moving or held-off
// treadmill), the program object chosen by the program number, the Vandero
// box's record, the start on the machine interface of the machine type, the
// program's reports to the workout page, the media controller and the cloud,
// pause and resume, a change of program, the repeat of a stored workout, and
// the end with the result page and the upload.
//
// The program thread writes the active record until it ends, so the record is
// finalised and read only after IProgram::StopAndWait; the stop's own work
// (about a second with the Vandero box's pause) is the one wait on the GUI
// thread. A change of program joins the old program the same way, without
// stopping the machine, before the new one continues the record.
#include "ConsoleWnd.h"

#include "ConsolePages.h"
#include "Scenara.h"
#include "device/MOTLINK.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/PageWnd.h"
#include "programs/ProgramTable.h"
#include "settings/KeyBeep.h"
#include "settings/SystemSettings.h"

#include <iterator>

namespace {

constexpr double kDistanceGoalMiles[] = {3.106855, 6.21371, 12.42742, 18.64113};
constexpr double kDistanceGoalKm[] = {5, 10, 20, 30};

// The console keys' repeat rates while a workout runs: key code, treadmill in
// miles, treadmill in kilometres, other machines.
struct KeyRepeat {
    unsigned char key;
    int treadmillMiles, treadmillKm, other;
};

constexpr KeyRepeat kKeyRepeats[] = {{38, 10, 16, 30}, {30, 50, 50, 30}, {39, 30, 30, 30}, {31, 30, 30, 30}};

// The Vandero box's status record: 16-bit little-endian words at these offsets.
constexpr int kVanderoRecordSize = 36;
constexpr int kVanderoStateAt = 4, kVanderoWeightAt = 6, kVanderoAgeAt = 8, kVanderoTimeAt = 10, kVanderoSpeedAt = 12,
              kVanderoInclineAt = 14, kVanderoLevelAt = 16;
constexpr int kVanderoReady = 10;
constexpr int kVanderoShortest = 120;  // seconds
constexpr int kVanderoLowestLevel = 1, kVanderoHighestLevel = 20;
constexpr int kYoungestAge = 13, kOldestAge = 120;

int Word(const unsigned char* record, int offset) { return record[offset] | (record[offset + 1] << 8); }

bool Within(int value, int low, int high) { return value >= low && value <= high; }

// The media controller's report of the workout: a sample every 10 seconds of a phase.
constexpr int kMediaIntervalSeconds = 10;
constexpr LPARAM kMediaTick = 1, kMediaPause = 2, kMediaResume = 3;

// Machine states for the cloud client.
constexpr int kCloudInWorkout = 0, kCloudIdle = 1, kCloudPaused = 2;

// The string of the notice that a finished workout could not be stored.
constexpr UINT kWorkoutNotSavedId = 573;

// The first slot from `from` on whose record has the current user's id, with
// a copy of that record taken under the list's lock; -1 when there is none.
int FindCurrentUser(size_t from, CUser& copy) {
    const int id = _systemSettings.GetCurrentUser();
    CUsersLock lock;
    for (size_t slot = from; slot < g_users.size(); ++slot)
        if (g_users[slot]._id == id) {
            copy = g_users[slot];
            return (int)slot;
        }
    return -1;
}

}  // namespace

// ---- program objects ----

// In the order of ::ProgramObject (programs/ProgramTable.h).
IProgram* CConsoleWnd::ProgramObject(int id) {
    IProgram* const objects[] = {
        &_manualProgram,        &_intervalsTreadmillProgram,
        &_intervalsProgram,     &_fatBurnTreadmillProgram,
        &_fatBurnProgram,       &_custom1Program,
        &_custom2Program,       &_custom3Program,
        &_burst8Program,        &_burst8VertanProgram,
        &_fitnessTestProgram,   &_calorieGoalProgram,
        &_distanceGoalProgram,  &_program5K,
        &_program10K,           &_program20K,
        &_program30K,           &_targetHRProgram,
        &_courseProgram,        &_constantWattsProgram,
        &_savedTargetHRProgram, &_savedWattsProgram,
        &_savedProfileProgram,
    };
    return id >= 0 && id < (int)std::size(objects) ? objects[id] : &_manualProgram;
}

IProgram* CConsoleWnd::ProgramForNumber(int number) {
    return ProgramObject((int)ProgramObjectFor(number, _systemSettings.GetMachineType()));
}

// ---- the start ----

LRESULT CConsoleWnd::OnWorkoutBegin(WPARAM settings, LPARAM) {
    // A console asked to end starts nothing.
    if (!settings || _endRequested) return 0;
    if (TreadmillRefusesStart()) {
        PlayKeyBeep();
        return 0;
    }
    if (CWnd* user = _pages[kUserPage]) user->KillTimer(TIMER_USER_LEAVE);
    _startBlocked = false;
    _workoutSettings = *reinterpret_cast<const WorkoutSettings*>(settings);
    EnterWorkoutPage();
    _wifiClient.SetMachineState(kCloudIdle);
    if (_systemSettings.GetVanderoActive() != 0) TakeVanderoRecord();

    const int number = _workoutSettings._programNumber;
    _currentProgram = ProgramForNumber(number);
    if (ProgramChangeRule(number) == ProgramChange::LevelIsUser)
        _workoutSettings._programLevel = _systemSettings.GetCurrentUser();
    if (number == PROGRAM_COURSE) ApplyCourseAudio(true);
    AnnounceWorkoutVideo();
    IProgram::_activeWorkout.Reset();
    WorkoutScreen()->BeginWorkout(&_workoutSettings);
    return 0;
}

// A treadmill starts only with its belt standing and outside the hold-off
// after the safety key came back.
bool CConsoleWnd::TreadmillRefusesStart() {
    if (_systemSettings.GetMachineType() != MACHINE_TREADMILL) return false;
    if (_startHoldOff) return true;
    unsigned short speed = 0;
    return MOTLINK_GetSpeed(&speed) != 0 || speed != 0;
}

// BeginWorkout shows the page.
void CConsoleWnd::EnterWorkoutPage() { SwitchScreen(_pages[kWorkoutPage], kModeWorkout, PageShow::ByCaller); }

// The box's own workout replaces the page's settings when its record holds
// together; otherwise the link is off for this workout.
void CConsoleWnd::TakeVanderoRecord() {
    CSystemSettings& s = _systemSettings;
    unsigned char record[kVanderoRecordSize] = {};
    const bool read = MOTLINK_GetVanderoStatus(record, kVanderoRecordSize) == 0;
    const bool treadmill = s.GetMachineType() == MACHINE_TREADMILL;
    const int incline = Word(record, kVanderoInclineAt), level = Word(record, kVanderoLevelAt);
    const int time = Word(record, kVanderoTimeAt), age = Word(record, kVanderoAgeAt),
              weight = Word(record, kVanderoWeightAt);
    bool accepted = read && Word(record, kVanderoStateAt) == kVanderoReady;
    if (treadmill)
        accepted = accepted && Within(incline * 50, s.GetModelMinIncline(), s.GetModelMaxIncline()) &&
                   Within(Word(record, kVanderoSpeedAt) * 10, s.GetClubMinSpeed(), s.GetClubMaxSpeed());
    else accepted = accepted && Within(level, kVanderoLowestLevel, kVanderoHighestLevel);
    // Age and weight are checked like the other fields: the program takes them as they are.
    accepted = accepted && Within(time, kVanderoShortest, s.GetMaxWorkoutTime() * 60) &&
               Within(age, kYoungestAge, kOldestAge) && Within(weight, s.GetModelMinWeight(), s.GetModelMaxWeight());
    if (!accepted) {
        UseVanderoLink(false);
        _vanderoWorkout = false;
        return;
    }
    if (treadmill) _workoutSettings._startIncline = incline * 0.5;
    else _workoutSettings._startLevel = level > s.GetMaxLevels() ? s.GetMaxLevels() : level;
    const int number = _workoutSettings._programNumber;
    if (ProgramChangeRule(number) == ProgramChange::DistanceGoal)
        _workoutSettings._programNumber = PROGRAM_DISTANCE_GOAL;
    _workoutSettings._age = age;
    _workoutSettings._time = time;
    _workoutSettings._weight = weight;
    UseVanderoLink(true);
    _vanderoWorkout = true;
}

// During a course workout the media windows show no video.
void CConsoleWnd::AnnounceWorkoutVideo() {
    const bool course = _currentProgram == &_courseProgram;
    ActiveMediaController().PostMessage(WM_MEDIA_WORKOUT_VIDEO, course ? 0 : 1, 0);
    _pages[kWorkoutPage]->SetMediaListFlag(!course);
}

LRESULT CConsoleWnd::OnStartProgram(WPARAM, LPARAM) {
    StartProgram(false);
    ActiveMediaController().PostMessage(WM_MEDIA_START_WORKOUT, (WPARAM)&_workoutSettings, 0);
    return 0;
}

void CConsoleWnd::StartProgram(bool resume) {
    if (_startBlocked || _endRequested) return;
    const int machine = _systemSettings.GetMachineType();
    const bool miles = _systemSettings.UnitsInUse() == Units::Imperial;
    MOTLINK_ClearKeyRepeat();
    for (const KeyRepeat& k : kKeyRepeats) {
        const int rate = machine != MACHINE_TREADMILL ? k.other : miles ? k.treadmillMiles : k.treadmillKm;
        MOTLINK_SetKeyRepeat(k.key, false, rate);
    }
    if (!resume) ApplyMachineLimits();
    IMachineInterface* interfaces[] = {_treadmillInterface, _ellipticalInterface, _bikeInterface, _vertanInterface};
    if (machine < 0 || machine >= (int)std::size(interfaces)) return;
    _currentProgram->Start(interfaces[machine], &_workoutSettings, m_hWnd, resume);
}

// ---- while the workout runs ----

LRESULT CConsoleWnd::OnProgramData(WPARAM workout, LPARAM) {
    CWorkout* record = reinterpret_cast<CWorkout*>(workout);
    if (!record) return 0;
    _lastWorkout = record;
    int state, phase;
    {
        CWorkoutLock lock;
        state = record->_state;
        phase = record->_phaseTime;
    }
    if (state != PROGRAM_STATE_PAUSED && phase > 0 && phase % kMediaIntervalSeconds == 0)
        ActiveMediaController().PostMessage(WM_MEDIA_RECORD_INTERVAL, workout, kMediaTick);
    if (_currentPage == _pages[kWorkoutPage]) WorkoutScreen()->UpdateWorkoutData(record);
    if (!_wifiClient.IsHardwarePresent()) return 0;
    _wifiClient.SetMachineState(state == PROGRAM_STATE_PAUSED    ? kCloudPaused
                                : state == PROGRAM_STATE_WORKOUT ? kCloudInWorkout
                                                                 : kCloudIdle);
    // The first record with the current user's id decides; the guest's live
    // data are not sent.
    CUser user;
    if (FindCurrentUser(0, user) > 0) _wifiClient.UpdateData(&user, record);
    return 0;
}

LRESULT CConsoleWnd::OnActiveWorkoutData(WPARAM, LPARAM) { return OnProgramData((WPARAM)&IProgram::_activeWorkout, 0); }

LRESULT CConsoleWnd::OnPause(WPARAM, LPARAM) {
    // The fitness test cannot be paused: a pause ends it.
    if (_currentProgram == &_fitnessTestProgram) return OnWorkoutFinish(0, 0);
    _currentProgram->Pause();
    ActiveMediaController().PostMessage(WM_MEDIA_RECORD_INTERVAL, (WPARAM)WorkoutForMedia(), kMediaPause);
    if (UsbMediaSelected()) _usbController.Pause();
    return 0;
}

LRESULT CConsoleWnd::OnProgramRestart(WPARAM, LPARAM) {
    _currentProgram->Restart();
    ActiveMediaController().PostMessage(WM_MEDIA_RECORD_INTERVAL, (WPARAM)WorkoutForMedia(), kMediaResume);
    if (UsbMediaSelected()) _usbController.Play();
    return 0;
}

LRESULT CConsoleWnd::OnChangeProgram(WPARAM number, LPARAM value) {
    const int next = (int)number;
    if (next == _workoutSettings._programNumber) return 0;
    {
        CWorkoutLock lock;
        _workoutSettings._time = IProgram::_activeWorkout._workoutTime;
    }
    _workoutSettings._programNumber = next;
    // The old program's thread ends before the new one takes the record; the
    // machine runs on.
    _currentProgram->StopAndWait(WorkoutSave::No, MachineStop::No);
    const ProgramChange rule = ProgramChangeRule(next);
    switch (rule) {
    case ProgramChange::Restart:
    case ProgramChange::Nothing: break;
    case ProgramChange::LevelFromValue: _workoutSettings._programLevel = (int)value; break;
    case ProgramChange::LevelIsUser: _workoutSettings._programLevel = _systemSettings.GetCurrentUser(); break;
    case ProgramChange::GoalFromValue: _workoutSettings._goal = (int)value * 0.01; break;
    case ProgramChange::DistanceGoal:
        _workoutSettings._goal =
            (_systemSettings.UnitsInUse() == Units::Imperial ? kDistanceGoalMiles : kDistanceGoalKm)[next - PROGRAM_5K];
        _workoutSettings._programLevel = (int)value;
        break;
    }
    if (rule != ProgramChange::Restart) _currentProgram = ProgramForNumber(next);
    WorkoutScreen()->_settings = _workoutSettings;
    StartProgram(true);
    return 0;
}

// ---- the end ----

LRESULT CConsoleWnd::OnWorkoutFinish(WPARAM returnPage, LPARAM) {
    // The program's own end can race the stop key, the safety key or a
    // second stop: only the first end counts. The safety key ends the
    // workout but leaves its page up, under the notice, until the key is back.
    if (_currentPage != _pages[kWorkoutPage] || _startBlocked) return 0;
    EndRunningProgram();
    MOTLINK_ClearKeyRepeat();
    LeaveWorkoutPage();
    _returnPage = (int)returnPage;
    // The phase times as done go with the result and the upload.
    CorrectPhaseTimes();
    if (ShowResultOrGoBack()) {
        CUser user;
        if (FindCurrentUser(1, user) > 0) _wifiClient.SendWorkout(&user, &IProgram::_activeWorkout);
    }
    _wifiClient.SetMachineState(0);
    CUser current;
    if (CUsers::CopyUser(&g_users, g_currentUserSlot, current)) _wifiClient.SendAssetManagement(&current);
    return 0;
}

void CConsoleWnd::EndRunningProgram(bool disconnectUsb) {
    _currentProgram->StopAndWait(WorkoutSave::Yes, MachineStop::Yes);
    if (disconnectUsb && UsbMediaSelected())
        _usbController.PostMessage(WM_MEDIA_DISCONNECT, (WPARAM)WorkoutForMedia(), 0);
    else ActiveMediaController().PostMessage(WM_MEDIA_END_WORKOUT, (WPARAM)WorkoutForMedia(), 0);
}

// A workout without an interval is neither shown nor sent.
bool CConsoleWnd::ShowResultOrGoBack() {
    CWorkout& w = IProgram::_activeWorkout;
    bool recorded;
    {
        CWorkoutLock lock;
        recorded = !w._intervals.empty();
    }
    if (!recorded) {
        OnBack(0, 0);
        return false;
    }
    UserScreen()->ShowWorkoutResult(w);
    KillTimer(TIMER_STANDBY);
    KillTimer(TIMER_IDLE_RETURN);
    SetTimer(TIMER_IDLE_RETURN, kIdleReturnMs, nullptr);
    return true;
}

// The phase times as they were done, by the state the workout ended in.
void CConsoleWnd::CorrectPhaseTimes() {
    CWorkout& w = IProgram::_activeWorkout;
    CWorkoutLock lock;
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

LRESULT CConsoleWnd::OnBack(WPARAM, LPARAM) {
    if (CWnd* user = _pages[kUserPage]) user->KillTimer(TIMER_USER_LEAVE);
    _courseProgram.ReloadContent();
    if (_currentPage && _currentPage == _pages[kWorkoutPage]) EndRunningProgram();
    if (_currentPage && (_currentPage == _pages[kSettingsPage] || _currentPage == _pages[kFirstBootPage])) {
        if (!_systemSettings.GetFirstBootFlagChanged()) _systemSettings.SetFirstBootFlag(false);
        if (_systemSettings.GetIsInClub()) _gpio.AudioLineInDisable();
        else _gpio.AudioLineInEnable();
    }
    const bool treadmill = _systemSettings.GetMachineType() == MACHINE_TREADMILL;
    const ConsolePage returnPages[] = {
        kHomePage,         kCustomProgramsPage,  kLevelPage, treadmill ? kTreadmillUserDataPage : kUserDataPage,
        kProgramSetupPage, kTargetHeartRatePage, kCoursePage};
    if (_returnPage >= 1 && _returnPage < (int)std::size(returnPages))
        SwitchScreen(_pages[returnPages[_returnPage]], kModeMenu);
    else SwitchScreen(_pages[kHomePage], kModeHome);
    _returnPage = 0;
    if (_safetyKeyOut && treadmill) {
        MOTLINK_SetSpeed(0);
        ShowSafetyOverlay(true);
    }
    return 0;
}

// The program could not store the workout: the user learns it over the result.
LRESULT CConsoleWnd::OnProgramSaveFailed(WPARAM, LPARAM) {
    if (g_pageShared._messagePopup) g_pageShared._messagePopup->ShowIds(0, kWorkoutNotSavedId, false, false);
    return 0;
}

// ---- a stored workout again ----

LRESULT CConsoleWnd::OnRepeatWorkout(WPARAM workout, LPARAM user) {
    const CWorkout* stored = reinterpret_cast<const CWorkout*>(workout);
    const CUser* owner = reinterpret_cast<const CUser*>(user);
    // A console asked to end starts nothing.
    if (!stored || !owner || _endRequested) return 0;
    // A course no longer installed: nothing at all happens.
    if (stored->_programType == PROGRAM_TYPE_COURSE && QV_GetWorkoutIndex(stored->_title.c_str()) == -1) return 0;
    CUser profile;
    {
        CUsersLock lock;
        profile = *owner;
    }
    {
        CWorkoutLock lock;
        _repeatedWorkout = *stored;
    }
    _startBlocked = false;
    RepeatStoredWorkout(_repeatedWorkout, profile);
    AnnounceWorkoutVideo();
    IProgram::_activeWorkout.Reset();
    EnterWorkoutPage();
    _wifiClient.SetMachineState(kCloudIdle);
    UpdateStandbyTimer();
    WorkoutScreen()->BeginWorkout(&_workoutSettings);
    WorkoutScreen()->UpdateWorkoutData(&IProgram::_activeWorkout);
    return 0;
}

// The settings and program object of a repeat.
void CConsoleWnd::RepeatStoredWorkout(CWorkout& stored, const CUser& user) {
    WorkoutSettings& s = _workoutSettings;
    s._age = user.Age();
    s._weight = (int)user._weight;
    s._sex = user._sex ? 1 : 0;
    s._programLevel = 1;
    s._programNumber = PROGRAM_REPEATED_PROFILE;
    // The workout's time without its cool-down (its last interval).
    const auto timeWithoutCooldown = [&stored] {
        int seconds = stored._totals._seconds;
        if (stored._cooldownIncluded && !stored._intervals.empty()) seconds -= stored._intervals.back()._seconds;
        return seconds;
    };
    ProgramRepeat repeat;
    if (!RepeatKindOfType(stored._programType, &repeat)) return;
    switch (repeat) {
    case ProgramRepeat::Profile:
        _savedProfileProgram.InitWorkout(&stored);
        _currentProgram = &_savedProfileProgram;
        s._time = timeWithoutCooldown();
        break;
    case ProgramRepeat::Custom:
        s._programNumber = PROGRAM_REPEATED_CUSTOM;
        s._programLevel = _systemSettings.GetCurrentUser();
        _savedProfileProgram.InitWorkout(&stored);
        _currentProgram = &_savedProfileProgram;
        s._time = stored._intervals.empty() ? 0 : (int)stored._intervals.front()._seconds;
        break;
    case ProgramRepeat::AtStoredLevel:
        _savedProfileProgram.InitWorkout(&stored);
        s._programNumber = ProgramOfType(stored._programType);
        _currentProgram = ProgramForNumber(s._programNumber);
        s._programLevel = stored._programLevel;
        break;
    case ProgramRepeat::FromStart:
        s._programNumber = ProgramOfType(stored._programType);
        _currentProgram = ProgramForNumber(s._programNumber);
        break;
    case ProgramRepeat::TargetHR:
        _currentProgram = &_savedTargetHRProgram;
        s._programNumber = PROGRAM_REPEATED_TARGET_HR;
        _savedTargetHRProgram.InitWorkout(&stored);
        break;
    case ProgramRepeat::Course:
        QV_SelectWorkout(QV_GetWorkoutIndex(stored._title.c_str()));
        _currentProgram = &_courseProgram;
        ApplyCourseAudio(false);
        s._programNumber = PROGRAM_COURSE;
        s._programLevel = stored._programLevel;
        s._time = timeWithoutCooldown();
        break;
    case ProgramRepeat::Watts:
        _currentProgram = &_savedWattsProgram;
        s._programNumber = PROGRAM_REPEATED_WATTS;
        _savedWattsProgram.InitWorkout(&stored);
        s._time = timeWithoutCooldown();
        break;
    }
}
