/*
 * Runs a course of the engine as a workout: the program's thread feeds the engine speed or pedal
 * rate and gets its events back as messages, which become clamped machine commands, values in the
 * active workout's record and posts to the window. TranslateMessage lets the base class handle a
 * message first and then adds the course's part. The offsets left by the user's changes link both
 * directions: the set handlers move them, and later events are computed with them. The drive's
 * folders are read apart from this, on a worker thread that shares a small locked state and hands
 * its results over by posted messages. InitQV must come before a workout, since InitInstance
 * starts from the video rectangle it stores.
 */
#include "programs/ProgramQV.h"

#include "CKVTNATrace.h"
#include "Scenara.h"
#include "VIDEO.h"
#include "com/Bstr.h"
#include "core/Com.h"
#include "core/Files.h"
#include "core/Sync.h"
#include "core/Time.h"
#include "device/Corvix.h"
#include "settings/DebugOut.h"
#include "settings/SystemSettings.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <iterator>
#include <mutex>
#include <string>

namespace {

// The last two entries must match kDriveFolders letter for letter, because InitQV tells the
// drive's folders from the installed ones by comparing the texts.
const wchar_t* const kContentFolders[] = {L"\\Storage Card\\Qv", L"\\Nand\\Qv", L"\\HDD\\Qv", L"\\HDD2\\Qv"};
// WM_QV_CONTENT_READ carries an index into this array, so Loop and TakeContent depend on one
// order.
const wchar_t* const kDriveFolders[] = {L"\\HDD\\Qv", L"\\HDD2\\Qv"};
// Everything on the drive the course folders lie on.
const wchar_t kDriveListing[] = L"\\HDD\\*";
constexpr int kFirstCourseLevel = 1;
// How long the program's end waits for the content reader's thread.
constexpr DWORD kContentReaderEndMs = 3000;

// Engine language codes by the console's language setting 0 to 8.
constexpr int kLanguageCodes[] = {1, 8, 14, 2, 6, 3, 5, 9, 7};

// The fraction is dropped toward zero, so 6.99 gives 6; ScaleLevel, which wants rounding, adds its
// half before the call.
int Truncated(double value) { return WholeNumber(std::trunc(value)); }

// Whether the drive is there and its folder can be read (an empty one can).
bool DriveReadable() {
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileW(kDriveListing, &found);
    // ERROR_FILE_NOT_FOUND means the folder was searched and held nothing, which counts as
    // readable; other errors, such as a missing path, do not.
    if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    FindClose(find);
    return true;
}

}  // namespace

// The setting indexes the table directly, so 2 gives 14; anything outside 0 to 8 gives 1, the code
// of setting 0.
int QVLanguageCode(int languageSetting) {
    if (languageSetting < 0 || languageSetting >= (int)(sizeof kLanguageCodes / sizeof kLanguageCodes[0])) return 1;
    return kLanguageCodes[languageSetting];
}

// A speed of 6.5 mph gives 650, and 10 km/h, converted first, gives 621.
int QVStartVideoSpeed(double speed, Units units) {
    return Truncated(speed * (units == Units::Imperial ? 100.0 : kMilesPerKmSixPlaces * 100.0));
}

// Both scales start from the course's levels 1 to 25; ScaleLevel picks one by the machine's brake.
// The whole screen serves as video rectangle until InitQV sets another.
ProgramQV::ProgramQV() {
    _levelScale20.SetPoints(1, 25, 1, 20);
    _levelScale30.SetPoints(1, 25, 1, 30);
    _videoRect = RECT{0, 0, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight()};
}

void ProgramQV::InitQV(RECT videoRect, DriveFolders drive) {
    const int result = QV_Initialize();
    if (result != 0)
        CKVTNATrace::LogSoftwareError(L"ProgramQV::InitQV()", L"Failed to initialize Scenara library! Error = 0x%08X",
                                      result);
    _videoRect = _homeVideoRect = videoRect;
    for (const wchar_t* folder : kContentFolders) {
        // The installed folders are read on this thread in either mode; those of the drive are
        // passed over when the content reader is to fetch them.
        const bool onTheDrive = std::any_of(std::begin(kDriveFolders), std::end(kDriveFolders),
                                            [&](const wchar_t* d) { return std::wcscmp(d, folder) == 0; });
        if (!onTheDrive || drive == DriveFolders::ReadHere) QV_LoadQVContent(folder);
    }
    // The drive's courses follow the installed ones, as read here.
    if (drive == DriveFolders::OnTheReader) ReloadContent();
    // Until a workout starts, only incline or level events are asked for; InitInstance adds the
    // video events and, by setting, the messages.
    QV_SetEventSubscription(_systemSettings.GetMachineType() == MACHINE_TREADMILL ? QV_SUBSCRIBE_INCLINE
                                                                                    : QV_SUBSCRIBE_LEVEL);
}

// ---- the content reader ----

struct ProgramQV::ContentReader::State {
    // Guards window, wanted and stopping. The event is signalled after the lock is released.
    std::mutex mutex;
    HWND window = nullptr;
    bool wanted = false;
    bool stopping = false;
    // Auto-reset: a signal given while the loop is reading stays set until the next wait, and
    // several merge into one. The event therefore only says "look", and the flags say what to do.
    HANDLE wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Runs when the last shared_ptr goes, which is the thread's own if the reader object stopped
    // waiting for it.
    ~State() { CloseHandle(wake); }
};

// Each wake serves one request. The window is copied under the lock and the drive is read with the
// lock released, so SetWindow and Read on the GUI thread do not wait for a slow drive.
DWORD ProgramQV::ContentReader::Loop(LPVOID parameter) {
    // Takes over the heap copy made by Read and deletes it when the thread returns; until then it
    // keeps the state alive, even without its ContentReader.
    const std::unique_ptr<std::shared_ptr<State>> held(static_cast<std::shared_ptr<State>*>(parameter));
    State& state = **held;
    for (;;) {
        WaitForSingleObject(state.wake, INFINITE);
        HWND window;
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            if (state.stopping) return 0;
            // A second Read may set wanted just before the loop takes it and signal just after;
            // that extra wake finds nothing to do.
            if (!state.wanted) continue;
            // Cleared before the reading starts, so a request made meanwhile leads to another read
            // instead of being lost.
            state.wanted = false;
            window = state.window;
        }
        const bool readable = DriveReadable();
        if (window) PostMessageW(window, WM_QV_DRIVE_LOOKED, readable ? 1 : 0, 0);
        for (WPARAM folder = 0; folder < std::size(kDriveFolders); ++folder) {
            QVContent* content = QV_ReadQVContent(kDriveFolders[folder]);
            // A successful post hands the content to the window's handler; otherwise it is freed
            // here. The window is tested first because PostMessageW with a null window posts to
            // the calling thread's own queue and can succeed, and nobody would then free the
            // content.
            if (!window || !PostMessageW(window, WM_QV_CONTENT_READ, folder, (LPARAM)content))
                QV_FreeQVContent(content);
        }
    }
}

// The flag is set before the event, so the woken loop sees it. A thread held in a drive read
// notices it only after that read, hence the bounded wait; closing the handle does not end the
// thread, which still holds its own reference to the state.
ProgramQV::ContentReader::~ContentReader() {
    if (!_thread) return;
    {
        std::lock_guard<std::mutex> lock(_state->mutex);
        _state->stopping = true;
    }
    SetEvent(_state->wake);
    if (WaitForSingleObject(_thread, kContentReaderEndMs) != WAIT_OBJECT_0)
        CKVTNATrace::ShowSoftwareMessage(L"ProgramQV", L"The course reader is held by a drive; it is left behind\r\n");
    CloseHandle(_thread);
}

// Creates the state if Read has not, so the two may be called in either order. The loop copies the
// window once for each request it takes, so a change counts from the next one.
void ProgramQV::ContentReader::SetWindow(HWND window) {
    if (!_state) _state = std::make_shared<State>();
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->window = window;
}

// The request is noted before the thread is created or woken, so a new thread finds it on its
// first pass. If the thread cannot be created, _thread stays null and the next call tries again.
void ProgramQV::ContentReader::Read() {
    if (!_state) _state = std::make_shared<State>();
    {
        std::lock_guard<std::mutex> lock(_state->mutex);
        _state->wanted = true;
    }
    if (!_thread) {
        // CreateThread passes a bare pointer, so the thread's share of the state travels as a
        // shared_ptr on the heap; it is deleted here only when no thread took it over.
        auto* held = new std::shared_ptr<State>(_state);
        _thread = CreateThread(nullptr, 0, &ContentReader::Loop, held, 0, nullptr);
        if (!_thread) {
            delete held;
            CKVTNATrace::ShowSoftwareMessage(L"ProgramQV", L"No course reader; the drive's courses are not read\r\n");
            return;
        }
    }
    SetEvent(_state->wake);
}

void ProgramQV::ReloadContent() { _contentReader.Read(); }

void ProgramQV::SetContentWindow(HWND window) { _contentReader.SetWindow(window); }

// The content is either given to the engine or, for an index outside kDriveFolders, freed, so the
// caller must not use it afterwards.
void ProgramQV::TakeContent(WPARAM folder, LPARAM content) {
    QVContent* read = reinterpret_cast<QVContent*>(content);
    if (folder >= std::size(kDriveFolders)) return QV_FreeQVContent(read);
    QV_TakeQVContent(kDriveFolders[folder], read);
}

// The choice is kept as well as sent, because InitInstance switches the music off and OnTick later
// restores it from here.
void ProgramQV::SetBackgroundMusic(bool on) {
    _backgroundMusic = on;
    QV_EnableBackgroundMusic(on ? 1 : 0);
}

void ProgramQV::SetSoundEffects(bool on) { QV_EnableSoundEffects(on ? 1 : 0); }

// The second argument tells the engine the measure: 0 for hundredths of mph, 1 for pedal rate. A
// belt at 3.456 mph is sent as 345.
void ProgramQV::SendVideoSpeed() {
    if (_systemSettings.GetMachineType() == MACHINE_TREADMILL) QV_SetVideoSpeed(Truncated(_machine->GetMPH() * 100), 0);
    else QV_SetVideoSpeed(Truncated(_machine->GetRPM()), 1);
}

void ProgramQV::InitInstance() {
    CWorkout& w = _activeWorkout;
    CSystemSettings& s = _systemSettings;
    const bool treadmill = s.GetMachineType() == MACHINE_TREADMILL;
    // Balanced by CoUninitialize in TermInstance, which must run on this same thread.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // The engine posts WM_QV_EVENT to the thread named here, so it has to be the one whose
    // messages reach TranslateMessage.
    QV_SetParentThread(GetCurrentThreadId());
    w._programLevel = StartLevelOfTheCourse();
    QV_SetTimeSeconds(_settings._time);
    QV_EnableBackgroundMusic(0);

    int subscription = QV_SUBSCRIBE_VIDEO | (treadmill ? QV_SUBSCRIBE_INCLINE : QV_SUBSCRIBE_LEVEL);
    if (s.GetShowQVMessage()) subscription |= QV_SUBSCRIBE_MESSAGE;
    QV_SetLanguage(QVLanguageCode((int)s.GetLanguage()));
    QV_SetEventSubscription(subscription);

    w._programType = PROGRAM_TYPE_COURSE;
    const CQVString title = QV_GetWorkoutName(QV_GetSelectedWorkout());
    {
        // The name is fetched from the engine before this, so the record's lock is not held across
        // an engine call.
        CWorkoutLock lock;
        w._title = title.GetBuffer();
    }

    w._state = PROGRAM_STATE_WORKOUT;  // no warm-up
    w._segment = 1;
    w._cooldownTime = s.GetCoolDownTime();
    w._workoutTime = _settings._time;
    w._remainingTime = _settings._time;
    w._phaseTime = 0;
    w.NewInterval();
    w._runTarget = (int)w._workoutTime;
    w._runRemaining = (int)w._workoutTime;
    w._runTime = 0;

    QV_SetState(1);
    Sleep(100);
    // The last workout may have left another rectangle through OnSetVideoRect; each workout begins
    // with the one given to InitQV.
    _videoRect = _homeVideoRect;
    VIDEO_SetVideoRect(_videoRect.left, _videoRect.top, _videoRect.right, _videoRect.bottom, 0);

    if (treadmill) {
        // The machine gets its speed command only below, so the video starts from the chosen
        // speed, not from the measured one SendVideoSpeed would use.
        QV_SetVideoSpeed(QVStartVideoSpeed(_settings._startSpeed, s.UnitsInUse()), 0);
        _speed = _settings._startSpeed;
        _machine->SetSpeed(_speed, s.UnitsInUse());
        PostToWindow(WM_PROGRAM_SPEED_CHANGED, (WPARAM)TimesTenRounded(_speed), 0);
    } else {
        QV_SetVideoSpeed(Truncated(_machine->GetRPM()), 1);
    }
    // OnSetIncline and OnSetSpeed measure the user's change against these values, so they need a
    // start before the engine's first event arrives.
    _incline = 0.0;
    _level = 1;
    PostToWindow(WM_PROGRAM_CONTROLS, 1, 1);
    IProgram::InitInstance();
}

// The course runs at the program level the set-up page chose. The engine
// keeps its level from one workout to the next, so a level it refuses must
// not leave the last workout's in force: the course then runs at the
// engine's first level.
int ProgramQV::StartLevelOfTheCourse() {
    const int level = ProgramLevel();
    const int result = QV_SetLevel(level);
    if (result == 0) return level;
    vcs::DebugOut(L"ProgramQV::InitInstance: the course engine refused level " + std::to_wstring(level) + L" (" +
                  std::to_wstring(result) + L"); the course runs at level " + std::to_wstring(kFirstCourseLevel));
    QV_SetLevel(kFirstCourseLevel);
    return kFirstCourseLevel;
}

// A new course level starts without the user's offsets, which are cleared whether or not the
// engine accepts the level.
void ProgramQV::OnSetLevel(WPARAM level) {
    _speedOffset = _inclineOffset = _levelOffset = 0;
    const int result = QV_SetLevel((int)level);
    if (result != 0) {
        // The engine plays on at its level; the record keeps saying which.
        vcs::DebugOut(L"ProgramQV: the course engine refused level " + std::to_wstring((int)level) + L" (" +
                      std::to_wstring(result) + L")");
        return;
    }
    _activeWorkout._programLevel = (int)level;
}

void ProgramQV::TermInstance() {
    // The engine is stopped before the queue is emptied; the other way round, it could go on
    // queueing names behind the loop.
    QV_SetState(0);
    // The engine's playback thread may have posted a video's or sound's
    // name after this thread's last message: the names still queued are
    // freed here (once the thread has ended, its posts fail and it frees them).
    MSG msg;
    // The test of wParam matters: incline and level events carry a plain number in lParam, which
    // must not be freed as a string.
    while (PeekMessageW(&msg, nullptr, WM_QV_EVENT, WM_QV_EVENT, PM_REMOVE))
        if (msg.wParam == QV_EVENT_VIDEO || msg.wParam == QV_EVENT_SOUND)
            SysFreeString(reinterpret_cast<BSTR>(msg.lParam));
    // The tick timer goes with the thread that owns it.
    IProgram::TermInstance();
    CoUninitialize();
}

// On a treadmill OnTick sends the speed only at phase time 10, so it is sent here at once.
void ProgramQV::StartCooldown(bool flag) {
    IProgram::StartCooldown(flag);
    QV_StartCooldown();
    SendVideoSpeed();
}

int ProgramQV::TranslateMessage(MSG* msg) {
    const int result = IProgram::TranslateMessage(msg);
    switch (msg->message) {
    case WM_TIMER:
        // A tick of another timer keeps the base class's result and does not advance the course.
        if (msg->wParam != _timer) return result;
        OnTick();
        return 1;
    case WM_QV_EVENT: OnQVEvent(msg->wParam, msg->lParam); return result;
    case WM_PROGRAM_SET_LEVEL: OnSetLevel(msg->wParam); return result;
    case WM_PROGRAM_SET_INCLINE: return OnSetIncline(msg->wParam);
    case WM_PROGRAM_SET_SPEED: return OnSetSpeed(msg->wParam);
    // Engine states: 1 plays, 2 pauses and 0 stops.
    case WM_PROGRAM_RESUME: QV_SetState(1); return result;
    case WM_PROGRAM_PAUSE: QV_SetState(2); return result;
    case WM_PROGRAM_STOP: QV_SetState(0); return result;
    case WM_PROGRAM_CHANGE_TIME:
        // The record is changed first and the engine gets the time the record then holds, not the
        // raw request, so both run to the same end.
        UpdateWorkoutTime((int)(UINT)msg->wParam);
        QV_SetTimeSeconds(_activeWorkout._workoutTime);
        PostData();
        return 1;
    case WM_PROGRAM_SET_VIDEO_RECT: OnSetVideoRect(msg->wParam, msg->lParam); return result;
    default: return result;
    }
}

void ProgramQV::OnTick() {
    CWorkout& w = _activeWorkout;
    const bool treadmill = _systemSettings.GetMachineType() == MACHINE_TREADMILL;
    if (w._phaseTime == 10) {
        // The course's music starts in the tenth second of the workout.
        if (treadmill) SendVideoSpeed();
        // The program's own switch and the console's setting must both be on.
        QV_EnableBackgroundMusic(_backgroundMusic && _systemSettings.GetEnableQVBackgroundMusic() ? 1 : 0);
    }
    // Pedal rate changes by itself, so it is sent at every tick; a belt changes speed by command,
    // and OnSetSpeed sends it then.
    if (!treadmill) SendVideoSpeed();
    if (w._state == PROGRAM_STATE_WORKOUT) {
        // Reaching the set time is enough: 1200 of 1200 seconds starts the cool-down. Before that,
        // a time changed by UpdateVanderoTime is passed on to the engine.
        if (w._phaseTime >= w._workoutTime) StartCooldown(true);
        else if (_machine->UseVandero() && UpdateVanderoTime()) QV_SetTimeSeconds(w._workoutTime);
    }
    PostData();
}

int ProgramQV::ScaleLevel(LPARAM courseLevel) const {
    // Clamped to the range both scales are set up for, so a course level of 0 counts as 1 and 30
    // as 25.
    const int level = courseLevel < 1 ? 1 : courseLevel > 25 ? 25 : (int)courseLevel;
    const CInterpolator& scale = _systemSettings.IsInductionBrake() ? _levelScale30 : _levelScale20;
    // Adding a half before truncating rounds to the nearest level. Course level 25 becomes 30 with
    // an induction brake and 20 otherwise; level 1 stays 1.
    return Truncated(scale.GetValue(level, true) + 0.5);
}

void ProgramQV::OnQVEvent(WPARAM code, LPARAM value) {
    CWorkout& w = _activeWorkout;
    CSystemSettings& s = _systemSettings;
    const bool working = w._state == PROGRAM_STATE_WORKOUT;
    const bool vertan = s.IsVERTAN();
    switch ((int)code) {
    case QV_EVENT_INCLINE: {
        if (!working) return;
        // Value, offset and limits are whole numbers, in tenths on a Vertan and hundredths
        // otherwise. On a treadmill an event of 550 with an offset of 100 gives 650, that is 6.5,
        // if the model's limits allow it.
        const int v = ComputeValue((int)value, _inclineOffset, s.GetModelMinIncline(), s.GetModelMaxIncline());
        _incline = v * (vertan ? 0.1 : 0.01);
        if (vertan) {
            // On a Vertan the incline travels by the speed messages both ways: reported here as a
            // speed change, and set by the user through OnSetSpeed.
            _machine->SetVertanIncline(_incline);
            PostToWindow(WM_PROGRAM_SPEED_CHANGED, (WPARAM)TimesTenRounded(_incline), 0);
        } else {
            _machine->SetIncline(_incline);
            PostToWindow(WM_PROGRAM_LEVEL_CHANGED, (WPARAM)TimesTenRounded(_incline), 0);
        }
        return;
    }
    case QV_EVENT_NEXT_INCLINE:
        if (!working) return;
        w._nextIncline =
            ComputeValue((int)value, _inclineOffset, s.GetModelMinIncline(), s.GetModelMaxIncline()) * (vertan ? 0.1 : 0.01);
        return;
    case QV_EVENT_LEVEL: {
        if (!working) return;
        const int v = ComputeValue(ScaleLevel(value), _levelOffset, 1, s.GetMaxLevels());
        // Compared before _level is overwritten, so an event that repeats the present level stays
        // silent.
        if (v != _level) Beep();
        _level = v;
        _machine->SetIncline((double)v);
        // Levels are posted in tenths like inclines, so level 12 goes out as 120; OnSetIncline
        // divides by ten on the way back.
        PostToWindow(WM_PROGRAM_LEVEL_CHANGED, (WPARAM)(v * 10), 0);
        return;
    }
    case QV_EVENT_NEXT_LEVEL:
        if (!working) return;
        w._nextLevel = ComputeValue(ScaleLevel(value), _levelOffset, 1, s.GetMaxLevels());
        return;
    case QV_EVENT_MESSAGE: PostToWindow(WM_QV_MESSAGE, 2, value); return;
    case QV_EVENT_VIDEO:
        // The name itself is not needed, only the news that a video begins: speed and rectangle
        // are then given again.
        SysFreeString(reinterpret_cast<BSTR>(value));
        SendVideoSpeed();
        VIDEO_SetVideoRect(_videoRect.left, _videoRect.top, _videoRect.right, _videoRect.bottom, 0);
        return;
    case QV_EVENT_SOUND: {
        BSTR name = reinterpret_cast<BSTR>(value);
        // The text is copied out of the BSTR, which is freed once the engine has been called.
        const std::wstring file = plat::BstrText(name);
        QV_PlayMusicFile(CQVString(file.c_str()));
        SysFreeString(name);
        return;
    }
    default: return;  // started, finished, failures: the workout goes on by its own clock
    }
}

int ProgramQV::OnSetIncline(WPARAM value) {
    CWorkout& w = _activeWorkout;
    CSystemSettings& s = _systemSettings;
    if (s.GetMachineType() != MACHINE_TREADMILL) {
        // The offset grows by the step the user made: 80 with level 6 running adds 8 - 6 = 2, so
        // later course levels come out two higher.
        _levelOffset = _levelOffset + (int)((UINT)value / 10) - _level;
        w._nextLevel = ComputeValue(w._nextLevel, _levelOffset, 1, s.GetMaxLevels());
        _level = WholeNumber(std::lround((UINT)value * 0.1));
        _machine->SetLevel(_level);
        w._currentLevel = (int)_level;
    } else {
        // Both sides are brought to hundredths: 35 (3.5) with 2.0 running adds 350 - 200 = 150,
        // and a later course incline of 300 becomes 450, or 4.5, within the limits.
        _inclineOffset = _inclineOffset + (int)(UINT)value * 10 - WholeNumber(std::round(_incline * 100));
        w._nextIncline = ComputeValue(Truncated(w._nextIncline * 100), _inclineOffset, s.GetModelMinIncline(),
                                      s.GetModelMaxIncline()) *
                         0.01;
        _incline = (UINT)value * 0.1;
        _machine->SetIncline(_incline);
    }
    w.NewInterval();
    return 0;
}

int ProgramQV::OnSetSpeed(WPARAM value) {
    CWorkout& w = _activeWorkout;
    CSystemSettings& s = _systemSettings;
    if (s.IsVERTAN()) {
        // The Vertan's offset is kept in tenths, so 225 with an incline of 20.0 running adds 25.
        _inclineOffset = _inclineOffset + (int)(UINT)value - WholeNumber(std::round(_incline * 10));
        w._nextIncline = ComputeValue(WholeNumber(std::round(w._nextIncline * 10)), _inclineOffset,
                                      s.GetModelMinIncline(), s.GetModelMaxIncline()) *
                         0.1;
        _incline = (UINT)value * 0.1;
        _machine->SetVertanIncline(_incline);
        w.NewInterval();
        return 1;
    }
    _speed = (UINT)value * 0.1;
    _machine->SetSpeed(_speed, s.UnitsInUse());
    const int type = w._programType;
    if (type != 11 && type != 12 && type != 15 && type != 16) w.NewInterval();
    if (s.GetMachineType() == MACHINE_TREADMILL) SendVideoSpeed();
    return 1;
}

// When whole is not 1, rect is the address of a RECT read on this thread, so the sender must keep
// it alive until the message is handled. A null address applies the present rectangle again.
void ProgramQV::OnSetVideoRect(WPARAM whole, LPARAM rect) {
    if (whole == 1) _videoRect = RECT{0, 0, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight()};
    else if (rect) _videoRect = *reinterpret_cast<const RECT*>(rect);
    VIDEO_SetVideoRect(_videoRect.left, _videoRect.top, _videoRect.right, _videoRect.bottom, 0);
}
