// CConsoleVandero: the status record for the linked player, switching the
// link on and off, its poll while it is being switched on, and the box's
// workout record.
#include "ConsoleVandero.h"

#include "ConsoleMachines.h"
#include "programs/IProgram.h"
#include "programs/ProgramTable.h"
#include "settings/SystemSettings.h"

namespace {

// The code that switches the link on, which marks it active first; the link
// is polled until it is linked or not found.
constexpr int kVanderoSwitchOn = 170;

// The box's status record: 16-bit little-endian words at these offsets.
constexpr int kVanderoRecordSize = 36;
constexpr int kVanderoStateAt = 4, kVanderoWeightAt = 6, kVanderoAgeAt = 8, kVanderoTimeAt = 10, kVanderoSpeedAt = 12,
              kVanderoInclineAt = 14, kVanderoLevelAt = 16;
constexpr int kVanderoReady = 10;
constexpr int kVanderoShortest = 120;  // seconds
constexpr int kVanderoLowestLevel = 1, kVanderoHighestLevel = 20;
constexpr int kYoungestAge = 13, kOldestAge = 120;

int Word(const unsigned char* record, int offset) { return record[offset] | (record[offset + 1] << 8); }

bool Within(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

CConsoleVandero::CConsoleVandero(IVanderoHost& host) : _host(host) {}

void CConsoleVandero::SendStatus(int code) {
    if (code == kVanderoSwitchOn) _systemSettings.SetVanderoActive(1);
    unsigned char record[32];
    FillVanderoStatusBlock((unsigned short)code, record);
    if (_systemSettings.GetVanderoActive() != 0) CConsoleMachines::WriteVanderoStatus(record, sizeof record);
}

void CConsoleVandero::UseLink(bool on) { _host.UseVanderoLink(on); }

LRESULT CConsoleVandero::OnLinkOn(WPARAM, LPARAM) {
    _workout = false;
    UseLink(false);
    SendStatus(kVanderoSwitchOn);
    _host.SetVanderoSearch(true);
    _host.ShowVanderoState(VANDERO_SEARCHING);
    _host.StartVanderoPoll();
    return 0;
}

LRESULT CConsoleVandero::OnLinkLost(WPARAM, LPARAM) {
    UseLink(false);
    _workout = false;
    return 0;
}

void CConsoleVandero::Poll() {
    const int state = _host.VanderoLinkState() & 0xFFFF;
    _host.ShowVanderoState(state);
    if (state == VANDERO_LINKED || state == VANDERO_LINKED_BOX) {
        _workout = true;
        UseLink(true);
        _host.StopVanderoPoll();
    } else if (state == VANDERO_NOT_FOUND) {
        _host.SetVanderoSearch(false);
        _host.StopVanderoPoll();
    }
}

bool CConsoleVandero::TakeWorkoutRecord(WorkoutSettings& settings) {
    CSystemSettings& s = _systemSettings;
    unsigned char record[kVanderoRecordSize] = {};
    const bool read = CConsoleMachines::ReadVanderoStatus(record, kVanderoRecordSize);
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
        UseLink(false);
        _workout = false;
        return false;
    }
    if (treadmill) settings._startIncline = incline * 0.5;
    else settings._startLevel = level > s.GetMaxLevels() ? s.GetMaxLevels() : level;
    if (ProgramChangeRule(settings._programNumber) == ProgramChange::DistanceGoal)
        settings._programNumber = PROGRAM_DISTANCE_GOAL;
    settings._age = age;
    settings._time = time;
    settings._weight = weight;
    UseLink(true);
    _workout = true;
    return true;
}
