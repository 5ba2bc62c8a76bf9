// IProgram: the Vandero link. The running program reports the workout to
// the media box every other tick while the link is active (the setting
// VanderoActive), and while the machine is in Vandero mode the box may set
// the workout time and, as offsets to the start values, the resistance and
// the incline. A box that answers status 0 or an incline out of the model's
// range has gone: the program leaves Vandero mode, tells the window
// (WM_VANDERO_LOST) and goes on without it.
//
// Both records are written word by word, little-endian, as the board reads them.
#include "programs/IProgram.h"

#include "core/Time.h"
#include "device/Corvix.h"
#include "device/MOTLINK.h"
#include "settings/SystemSettings.h"

namespace {

constexpr unsigned short kNoBoxTime = 0xFFFF;
constexpr int kBoxTimeAfterSeconds = 5;
constexpr int kKindByMachineType[4] = {0, 2, 1, 3};  // treadmill, elliptical, bike, Vertan

void PutWord(unsigned char* block, int offset, unsigned short value) {
    block[offset] = (unsigned char)(value & 0xFF);
    block[offset + 1] = (unsigned char)(value >> 8);
}

// A 16-bit field of a record: the low 16 bits of the whole number, as the board's word holds it.
unsigned short Word(int value) { return (unsigned short)(value & 0xFFFF); }
unsigned short Word(double value) { return Word(WholeNumber(value)); }

}  // namespace

void FillVanderoStatusBlock(unsigned short status, unsigned char block[32]) {
    CSystemSettings& s = _systemSettings;
    const int type = s.GetMachineType();
    PutWord(block, 0, status);
    PutWord(block, 2, s.UnitsInUse() == Units::Imperial ? 0 : 1);
    PutWord(block, 4, Word(type >= 0 && type < 4 ? kKindByMachineType[type] : type));
    PutWord(block, 6, Word(s.GetMaxWorkoutTime() * 60));
    PutWord(block, 8, 300);
    PutWord(block, 10, 0);
    PutWord(block, 12, Word(s.GetModelMaxIncline() * 0.02));
    PutWord(block, 14, Word(s.GetClubMaxSpeed() / 10));
    PutWord(block, 16, Word(s.GetClubMinSpeed() / 10));
    PutWord(block, 18, Word(s.GetMaxLevels()));
    PutWord(block, 20, Word(s.GetMinLevels()));
    PutWord(block, 22, Word(s.GetModelMaxWeight()));
    PutWord(block, 24, Word(s.GetModelMinWeight()));
    PutWord(block, 26, Word((s.GetCurrentUser() & 15) * 16 + 4));
    PutWord(block, 28, 7);
    PutWord(block, 30, 424);
}

void IProgram::InitVandero(unsigned short status) {
    unsigned char block[32];
    FillVanderoStatusBlock(status, block);
    if (_systemSettings.GetVanderoActive() != 0) MOTLINK_SetVanderoStatus(block, sizeof block);
}

void IProgram::UpdateVanderoStatus(unsigned short status) {
    const CWorkout& w = _activeWorkout;
    // The main window finalises the record while a stopping program reports
    // it: every field is read in one hold of the lock.
    CWorkoutInterval totals;
    int seconds, maxHeartRate, workoutTime;
    {
        CWorkoutLock lock;
        totals = w._totals;
        seconds = status == 4 ? (int)w._phaseTime : (int)w._remainingTime;
        maxHeartRate = (int)w._maxHeartRate;
        workoutTime = (int)w._workoutTime;
    }
    const bool miles = _systemSettings.UnitsInUse() == Units::Imperial;
    SYSTEMTIME now;
    GetLocalTime(&now);

    VANDERO_WORKOUT_VALUE v{};
    v.status = status;
    v.minute = now.wMinute;
    v.hour = now.wHour;
    v.day = now.wDay;
    v.month = now.wMonth;
    v.year = now.wYear;
    v.seconds = Word(seconds);
    v.distance = Word((miles ? totals._miles : totals._kilometers) * 100);
    v.level = Word((int)_level);
    v.cadence = Word(totals._rpm);
    v.watts = Word(totals._watts * 100);
    v.calories = Word(totals._calories + 0.5);
    v.heartRate = Word(totals._heartRate);
    v.maxHeartRate = Word(maxHeartRate);
    v.incline = Word(_incline * 2);
    v.speed = Word(_speed * 10);
    // Seconds per mile or km, in hundredths of a minute.
    v.pace = Word((miles ? totals._pacePerMile : totals._pacePerKilometer) * 5 / 3);
    v.workoutTime = Word(workoutTime);
    if (_systemSettings.GetVanderoActive() != 0) _machine->SendVanderoData(v);
}

bool IProgram::UpdateVanderoTime() {
    CWorkout& w = _activeWorkout;
    const unsigned short t = _machine->GetVanderoWorkoutTime();
    if (w._phaseTime <= kBoxTimeAfterSeconds || t == _vanderoTime || t == kNoBoxTime) return false;
    w._workoutTime = t;
    _vanderoTime = _machine->GetVanderoWorkoutTime();
    w._runTarget = (int)w._workoutTime;
    int remaining = w._workoutTime - w._runTime;
    w._runRemaining = remaining < 0 ? 0 : remaining;
    return true;
}

void IProgram::UpdateVanderoLevels() {
    CWorkout& w = _activeWorkout;
    CSystemSettings& s = _systemSettings;
    const bool coolingDown = w._state == PROGRAM_STATE_COOLDOWN;
    auto lost = [this] {
        _machine->UseVandero(false);
        PostToWindow(WM_VANDERO_LOST, 0, 0);
    };
    auto inclineOutOfRange = [&s](double incline) {
        const int i100 = WholeNumber(incline * 100);
        return i100 > s.GetModelMaxIncline() || i100 < s.GetModelMinIncline();
    };

    if (s.GetMachineType() == MACHINE_TREADMILL) {
        const double box = _machine->GetVanderoIncline();
        if (box == _vanderoIncline) return;
        if (_machine->GetVanderoStatus() == 0 || inclineOutOfRange(box)) {
            lost();
            return;
        }
        if (coolingDown) return;
        _vanderoIncline = box;
        const double incline = _settings._startIncline + box;
        if (TimesTenRounded(incline) != TimesTenRounded(_incline)) Beep();
        const double ceiling = s.GetModelMaxIncline() * 0.01;
        _incline = incline > ceiling ? ceiling : incline;
        _machine->SetIncline(_incline);
        PostToWindow(WM_PROGRAM_LEVEL_CHANGED, (WPARAM)TimesTenRounded(_incline), 0);
        return;
    }

    const int resistance = _machine->GetVanderoResistance();
    if (resistance != _vanderoResistance) {
        if (_machine->GetVanderoStatus() == 0) {
            lost();
        } else if (resistance <= s.GetMaxLevels() && resistance >= 1 && !coolingDown) {
            _vanderoResistance = resistance;
            const int level = resistance + _settings._startLevel;
            if (_level != level) Beep();
            _level = level > s.GetMaxLevels() ? s.GetMaxLevels() : level;
            _machine->SetLevel(_level);
            PostToWindow(WM_PROGRAM_LEVEL_CHANGED, (WPARAM)TimesTenRounded(_level), 0);
        }
    }

    if (!s.IsVERTAN()) return;
    const double box = _machine->GetVanderoIncline();
    if (box == _vanderoIncline) return;
    if (_machine->GetVanderoStatus() == 0 || inclineOutOfRange(box)) {
        lost();
        return;
    }
    if (coolingDown) return;
    _vanderoIncline = box;
    // The ramp's scale: the box's steps times 10, rounded by the added half.
    const double incline = box * 10 + _settings._startIncline + 0.5;
    if (WholeNumber(incline) != WholeNumber(_incline + 0.5)) Beep();
    const double ceiling = s.GetModelMaxIncline() * 0.1;
    _incline = incline > ceiling ? ceiling : incline;
    _machine->SetVertanIncline(_incline);
    PostToWindow(WM_PROGRAM_SPEED_CHANGED, (WPARAM)TimesTenRounded(_incline), 0);
}
