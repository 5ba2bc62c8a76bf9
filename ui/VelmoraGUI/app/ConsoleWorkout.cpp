// CConsoleWorkout: the workout road: the start and its refusals, the program
// object by number, the program's reports, pause and resume, a change of
// program, the end with the result and the upload, the way back, the repeat
// of a stored workout.
#include "ConsoleWorkout.h"

#include "ConsoleMachines.h"
#include "KVTWifiInterface.h"
#include "Scenara.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/PageWnd.h"
#include "programs/ProgramTable.h"
#include "settings/DebugOut.h"
#include "settings/KeyBeep.h"
#include "settings/SystemSettings.h"

namespace {

// The console keys' repeat rates while a workout runs: key code, treadmill in
// miles, treadmill in kilometres, other machines.
struct KeyRepeat {
    unsigned char key;
    int treadmillMiles, treadmillKm, other;
};

constexpr KeyRepeat kKeyRepeats[] = {{38, 10, 16, 30}, {30, 50, 50, 30}, {39, 30, 30, 30}, {31, 30, 30, 30}};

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

CConsoleWorkout::CConsoleWorkout(IWorkoutHost& host) : _host(host), _currentProgram(&_programs.Manual()) {}

IProgram* CConsoleWorkout::ProgramFor(int number) const {
    return _programs.ForNumber(number, _systemSettings.GetMachineType());
}

// ---- the start ----

LRESULT CConsoleWorkout::OnBegin(WPARAM settings, LPARAM) {
    // A console asked to end starts nothing.
    if (!settings || _host.EndRequested()) return 0;
    const WorkoutSettings& begun = *reinterpret_cast<const WorkoutSettings*>(settings);
    // A program whose object the console lacks does not run as another one.
    IProgram* const program = ProgramFor(begun._programNumber);
    if (!program)
        vcs::DebugOut(L"Workout: program " + std::to_wstring(begun._programNumber) + L" has no program object");
    // Nor does one whose last thread was left behind and still runs: the
    // person stays on the set-up page rather than on a workout that never runs.
    if (!program || StillRunsBehind(*program) || TreadmillRefusesStart()) {
        PlayKeyBeep();
        return 0;
    }
    _host.StopUserLeaveTimer();
    _startBlocked = false;
    _settings = begun;
    EnterWorkoutPage();
    _host.Cloud().SetMachineState(kCloudIdle);
    if (_systemSettings.GetVanderoActive() != 0) _host.TakeVanderoRecord(_settings);

    // The box's record changes the number only to the distance goal's, whose
    // object the console's table names (ProgramTable.cpp checks every row).
    const int number = _settings._programNumber;
    _currentProgram = ProgramFor(number);
    if (ProgramChangeRule(number) == ProgramChange::LevelIsUser)
        _settings._programLevel = _systemSettings.GetCurrentUser();
    if (number == PROGRAM_COURSE) _host.ApplyCourseAudio(true);
    AnnounceWorkoutVideo();
    IProgram::_activeWorkout.Reset();
    _host.BeginWorkoutPage();
    return 0;
}

bool CConsoleWorkout::StillRunsBehind(const IProgram& program) {
    if (!program.LastThreadRuns()) return false;
    vcs::DebugOut(L"Workout: the program's last thread was left behind and still runs; not started");
    return true;
}

// A treadmill starts only with its belt standing and outside the hold-off
// after the safety key came back.
bool CConsoleWorkout::TreadmillRefusesStart() const {
    if (_systemSettings.GetMachineType() != MACHINE_TREADMILL) return false;
    if (_host.StartsHeldOff()) return true;
    return !CConsoleMachines::BeltStands();
}

// BeginWorkout shows the page.
void CConsoleWorkout::EnterWorkoutPage() { _host.SwitchTo(kWorkoutPage, kModeWorkout, true); }

// During a course workout the media windows show no video.
void CConsoleWorkout::AnnounceWorkoutVideo() {
    const bool course = _currentProgram == &_programs.Course();
    _host.TellMedia(WM_MEDIA_WORKOUT_VIDEO, course ? 0 : 1, 0);
    _host.SetWorkoutMediaList(!course);
}

LRESULT CConsoleWorkout::OnStartProgram(WPARAM, LPARAM) {
    StartProgram(false);
    // The player's thread gets the weight it reports, not the road's settings.
    _host.TellMedia(WM_MEDIA_START_WORKOUT, (WPARAM)_settings._weight, 0);
    return 0;
}

void CConsoleWorkout::StartProgram(bool resume) {
    if (_startBlocked || _host.EndRequested()) return;
    const int machine = _systemSettings.GetMachineType();
    const bool miles = _systemSettings.UnitsInUse() == Units::Imperial;
    CConsoleMachines::ClearKeyRepeats();
    for (const KeyRepeat& k : kKeyRepeats) {
        const int rate = machine != MACHINE_TREADMILL ? k.other : miles ? k.treadmillMiles : k.treadmillKm;
        CConsoleMachines::SetKeyRepeat(k.key, false, rate);
    }
    if (!resume) _host.ApplyMachineLimits();
    IMachineInterface* const interface = _host.MachineFor(machine);
    if (!interface) return;
    _currentProgram->Start(interface, &_settings, _host.ReportWindow(), resume);
}

// ---- while the workout runs ----

LRESULT CConsoleWorkout::OnProgramData(WPARAM workout, LPARAM) {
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
        _host.TellMedia(WM_MEDIA_RECORD_INTERVAL, workout, kMediaTick);
    if (_host.Showing(kWorkoutPage)) _host.ShowWorkoutData(record);
    KVTWifiInterface& cloud = _host.Cloud();
    if (!cloud.IsHardwarePresent()) return 0;
    cloud.SetMachineState(state == PROGRAM_STATE_PAUSED    ? kCloudPaused
                          : state == PROGRAM_STATE_WORKOUT ? kCloudInWorkout
                                                           : kCloudIdle);
    // The first record with the current user's id decides; the guest's live
    // data are not sent.
    CUser user;
    if (FindCurrentUser(0, user) > 0) cloud.UpdateData(&user, record);
    return 0;
}

LRESULT CConsoleWorkout::OnActiveWorkoutData(WPARAM, LPARAM) {
    return OnProgramData((WPARAM)&IProgram::_activeWorkout, 0);
}

LRESULT CConsoleWorkout::OnPause(WPARAM, LPARAM) {
    if (PauseEndsProgram(_settings._programNumber)) return OnFinish(0, 0);
    _currentProgram->Pause();
    _host.TellMedia(WM_MEDIA_RECORD_INTERVAL, (WPARAM)WorkoutForMedia(), kMediaPause);
    if (_host.WorkoutPageSelectsUsb()) _host.PauseUsbPlayer(true);
    return 0;
}

LRESULT CConsoleWorkout::OnResume(WPARAM, LPARAM) {
    _currentProgram->Restart();
    _host.TellMedia(WM_MEDIA_RECORD_INTERVAL, (WPARAM)WorkoutForMedia(), kMediaResume);
    if (_host.WorkoutPageSelectsUsb()) _host.PauseUsbPlayer(false);
    return 0;
}

void CConsoleWorkout::ChangeProgram(int next, int value) {
    if (next == _settings._programNumber) return;
    IProgram* const nextProgram = ProgramFor(next);
    if (!nextProgram) {
        vcs::DebugOut(L"Workout: program " + std::to_wstring(next) + L" has no program object; not changed");
        return;
    }
    if (nextProgram != _currentProgram && StillRunsBehind(*nextProgram)) return;
    {
        CWorkoutLock lock;
        _settings._time = IProgram::_activeWorkout._workoutTime;
    }
    _settings._programNumber = next;
    // The old program's thread ends before the new one takes the record; the
    // machine runs on.
    _currentProgram->StopAndWait(WorkoutSave::No, MachineStop::No);
    const ProgramChange rule = ProgramChangeRule(next);
    switch (rule) {
    case ProgramChange::Restart:
    case ProgramChange::Nothing: break;
    case ProgramChange::LevelFromValue: _settings._programLevel = value; break;
    case ProgramChange::LevelIsUser: _settings._programLevel = _systemSettings.GetCurrentUser(); break;
    case ProgramChange::GoalFromValue: _settings._goal = value * 0.01; break;
    case ProgramChange::DistanceGoal:
        _settings._goal = RaceDistance(next, _systemSettings.UnitsInUse() == Units::Imperial);
        _settings._programLevel = value;
        break;
    }
    if (rule != ProgramChange::Restart) _currentProgram = nextProgram;
    StartProgram(true);
}

void CConsoleWorkout::ForwardToProgram(UINT message, WPARAM wParam, LPARAM lParam) {
    if (_currentProgram) _currentProgram->PostMessage(message, wParam, lParam);
}

// The course program's content went with the drive: it is stopped and its
// thread joined before the manual program takes the workout record on, so
// that the two never tick together.
void CConsoleWorkout::ContinueCourseAsManual() {
    QV_SetState(0);
    _programs.Course().StopAndWait(WorkoutSave::No, MachineStop::No);
    _currentProgram = &_programs.Manual();
    // The manual program starts with its own number in the settings it copies.
    _settings._programNumber = PROGRAM_MANUAL;
    StartProgram(true);
    _host.RelayoutWorkoutPanels();
}

// ---- the end ----

LRESULT CConsoleWorkout::OnFinish(WPARAM returnPage, LPARAM) {
    // The program's own end can race the stop key, the safety key or a
    // second stop: only the first end counts. The safety key ends the
    // workout but leaves its page up, under the notice, until the key is back.
    if (!_host.Showing(kWorkoutPage) || _startBlocked) return 0;
    EndRunningProgram();
    CConsoleMachines::ClearKeyRepeats();
    LeaveWorkoutPage();
    _returnPage = (int)returnPage;
    KVTWifiInterface& cloud = _host.Cloud();
    if (ShowResultOrGoBack()) {
        CUser user;
        if (FindCurrentUser(1, user) > 0) cloud.SendWorkout(&user, &IProgram::_activeWorkout);
    }
    cloud.SetMachineState(0);
    CUser current;
    if (CUsers::CopyUser(&g_users, g_currentUserSlot, current)) cloud.SendAssetManagement(&current);
    return 0;
}

// A countdown still running will not start the program after this.
void CConsoleWorkout::Stop() {
    _startBlocked = true;
    EndRunningProgram();
    LeaveWorkoutPage();
    CConsoleMachines::ClearKeyRepeats();
    _returnPage = 0;
    ShowResultOrGoBack();
}

void CConsoleWorkout::EndRunningProgram(bool disconnectUsb) {
    _currentProgram->StopAndWait(WorkoutSave::Yes, MachineStop::Yes);
    if (disconnectUsb && _host.WorkoutPageSelectsUsb())
        _host.TellUsbPlayer(WM_MEDIA_DISCONNECT, (WPARAM)WorkoutForMedia(), 0);
    else _host.TellMedia(WM_MEDIA_END_WORKOUT, (WPARAM)WorkoutForMedia(), 0);
}

// Only while the workout page is the current page; the result (or the way
// back) shows next.
void CConsoleWorkout::LeaveWorkoutPage() { _host.SwitchTo(kUserPage, kModeResult, true); }

CWorkout* CConsoleWorkout::WorkoutForMedia() const { return _lastWorkout ? _lastWorkout : &IProgram::_activeWorkout; }

// A workout without an interval is neither shown nor sent.
bool CConsoleWorkout::ShowResultOrGoBack() {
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
    _host.ShowWorkoutResult(w);
    _host.RestartResultTimers();
    return true;
}

LRESULT CConsoleWorkout::OnBack(WPARAM, LPARAM) {
    _host.StopUserLeaveTimer();
    _programs.Course().ReloadContent();
    if (_host.Showing(kWorkoutPage)) EndRunningProgram();
    if (_host.Showing(kSettingsPage) || _host.Showing(kFirstBootPage)) {
        if (!_systemSettings.GetFirstBootFlagChanged()) _systemSettings.SetFirstBootFlag(false);
        _host.SetAudioLineIn(!_systemSettings.GetIsInClub());
    }
    const bool treadmill = _systemSettings.GetMachineType() == MACHINE_TREADMILL;
    // A return page r of 1 or more is set-up step r - 1's page; 0, home.
    const ConsolePage back = _returnPage >= 1 ? SetupStepPage(_returnPage - 1, treadmill) : kPageCount;
    if (back != kPageCount) _host.SwitchTo(back, PageRow(back).mode, false);
    else _host.SwitchTo(kHomePage, PageRow(kHomePage).mode, false);
    _returnPage = 0;
    if (_host.SafetyKeyOut() && treadmill) {
        CConsoleMachines::StopBelt();
        _host.ShowSafetyNotice(true);
    }
    return 0;
}

// The program could not store the workout: the user learns it over the result.
LRESULT CConsoleWorkout::OnSaveFailed(WPARAM, LPARAM) {
    _host.ShowSharedNotice(kWorkoutNotSavedId);
    return 0;
}

// ---- a stored workout again ----

LRESULT CConsoleWorkout::OnRepeat(WPARAM workout, LPARAM user) {
    const CWorkout* stored = reinterpret_cast<const CWorkout*>(workout);
    const CUser* owner = reinterpret_cast<const CUser*>(user);
    // A console asked to end starts nothing.
    if (!stored || !owner || _host.EndRequested()) return 0;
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
    IProgram* const before = _currentProgram;
    if (!RepeatStoredWorkout(_repeatedWorkout, profile)) {
        vcs::DebugOut(L"Workout: the stored workout's program has no program object; not repeated");
        return 0;
    }
    if (StillRunsBehind(*_currentProgram)) {
        _currentProgram = before;
        PlayKeyBeep();
        return 0;
    }
    AnnounceWorkoutVideo();
    IProgram::_activeWorkout.Reset();
    EnterWorkoutPage();
    _host.Cloud().SetMachineState(kCloudIdle);
    _host.UpdateStandby();
    _host.BeginWorkoutPage();
    _host.ShowWorkoutData(&IProgram::_activeWorkout);
    return 0;
}

// The settings and program object of a repeat.
bool CConsoleWorkout::RepeatStoredWorkout(CWorkout& stored, const CUser& user) {
    WorkoutSettings& s = _settings;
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
    // An unknown type leaves the program as it was.
    if (!RepeatKindOfType(stored._programType, &repeat)) return true;
    IProgram* program = nullptr;
    switch (repeat) {
    case ProgramRepeat::Profile:
        _programs.SavedProfile().InitWorkout(&stored);
        program = &_programs.SavedProfile();
        s._time = timeWithoutCooldown();
        break;
    case ProgramRepeat::Custom:
        s._programNumber = PROGRAM_REPEATED_CUSTOM;
        s._programLevel = _systemSettings.GetCurrentUser();
        _programs.SavedProfile().InitWorkout(&stored);
        program = &_programs.SavedProfile();
        s._time = stored._intervals.empty() ? 0 : (int)stored._intervals.front()._seconds;
        break;
    case ProgramRepeat::AtStoredLevel:
        _programs.SavedProfile().InitWorkout(&stored);
        s._programNumber = ProgramOfType(stored._programType);
        program = ProgramFor(s._programNumber);
        s._programLevel = stored._programLevel;
        break;
    case ProgramRepeat::FromStart:
        s._programNumber = ProgramOfType(stored._programType);
        program = ProgramFor(s._programNumber);
        break;
    case ProgramRepeat::TargetHR:
        program = &_programs.SavedTargetHeartRate();
        s._programNumber = PROGRAM_REPEATED_TARGET_HR;
        _programs.SavedTargetHeartRate().InitWorkout(&stored);
        break;
    case ProgramRepeat::Course:
        QV_SelectWorkout(QV_GetWorkoutIndex(stored._title.c_str()));
        program = &_programs.Course();
        _host.ApplyCourseAudio(false);
        s._programNumber = PROGRAM_COURSE;
        s._programLevel = stored._programLevel;
        s._time = timeWithoutCooldown();
        break;
    case ProgramRepeat::Watts:
        program = &_programs.SavedWatts();
        s._programNumber = PROGRAM_REPEATED_WATTS;
        _programs.SavedWatts().InitWorkout(&stored);
        s._time = timeWithoutCooldown();
        break;
    }
    if (!program) return false;
    _currentProgram = program;
    return true;
}
