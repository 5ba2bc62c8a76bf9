/*
 * Puts up and takes down the world a program test runs in, and steps it in lockstep with the test.
 * Time moves only when the test advances the manual clock, so each helper that acts on a program
 * follows the same path: act, wait until the program's threads are idle, then dispatch the reports
 * queued for the test's window. Settings, simulator and machine object are set together for one
 * machine type, since they must agree. The status helpers read the simulator back as text.
 */
#include "ProgramFixture.h"

#include "DatabaseBuilder.h"
#include "audio/SoundTest.h"
#include "device/Simulator.h"
#include "testsupport/SettingsFixture.h"

#include <cstdlib>
#include <sstream>

namespace programtest {
namespace {

const char* const kMachineNames[] = {"treadmill", "elliptical", "bike", "vertan"};

// A valid short beep, so that the sounds recorded are the file's.
std::string BeepWav() {
    std::string data(800, '\0');  // 50 ms of 16-bit mono at 8 kHz
    // Appends the lowest byte first, as RIFF wants: 16000 is 0x3E80, so four bytes give 80 3E 00
    // 00.
    auto put = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s += (char)((v >> (8 * i)) & 0xFF);
    };
    std::string w = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, so 836 here.
    put(w, 36 + (uint32_t)data.size(), 4);
    w += "WAVEfmt ";
    put(w, 16, 4);
    put(w, 1, 2);
    put(w, 1, 2);
    put(w, 8000, 4);
    put(w, 16000, 4);
    put(w, 2, 2);
    put(w, 16, 2);
    w += "data";
    put(w, (uint32_t)data.size(), 4);
    return w + data;
}

}  // namespace

void ProgramTest::SetUp() {
    testsupport::UseManualClock();
    std::string log, error;
    ASSERT_TRUE(devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error)) << error;
    root.WriteHostFile("Nand Flash/sounds/beep.wav", BeepWav());
    _systemSettings = CSystemSettings();
    _systemSettings.Init();
    PlatformDevice_Reset();
    PlatformSound_BeginRecording();

    // Each report with the record's clock at the moment it arrived.
    _reports = std::make_unique<testsupport::PostedMessages<Report>>([](const testsupport::PostedMessage& m) {
        return Report{m.message, m.wParam, m.lParam, Record()._phaseTime, Record()._state};
    });
    window = _reports->Handle();
    ASSERT_NE(window, nullptr);
    UseMachine(0, 0);
    SetProgramSpeed(10);
}

void ProgramTest::TearDown() {
    _reports.reset();
    window = nullptr;
    PlatformSound_EndRecording();
    machine.reset();
    PlatformDevice_Reset();
}

// The type also indexes kMachineNames, so it must be 0 to 3. The log pointer is taken before the
// move and stays good after it, because only ownership moves; it lives as long as the machine.
void ProgramTest::UseMachine(int type, int model) {
    machine.reset();
    _systemSettings.SetMachineType((tagMACHINE_TYPE)type);
    _systemSettings.SetModel(model);
    ASSERT_EQ(Control(std::string("machine ") + kMachineNames[type] + " " + std::to_string(model)), "ok");
    switch (type) {
    case 0: {
        auto m = std::make_unique<CLoggingMachine<TreadmillInterface>>();
        _log = m.get();
        machine = std::move(m);
        break;
    }
    case 1: {
        auto m = std::make_unique<CLoggingMachine<EPInterface>>();
        _log = m.get();
        machine = std::move(m);
        break;
    }
    case 2: {
        auto m = std::make_unique<CLoggingMachine<BikeInterface>>();
        _log = m.get();
        machine = std::move(m);
        break;
    }
    default: {
        auto m = std::make_unique<CLoggingMachine<VertanInterface>>();
        _log = m.get();
        machine = std::move(m);
        break;
    }
    }
}

void ProgramTest::SetProgramSpeed(int programSpeed) {
    _systemSettings.SetProgramSpeed(programSpeed);
    // Whole milliseconds: 10 gives 100, 3 gives 333. Zero must not be passed, as it would divide
    // by zero.
    period = 1000 / programSpeed;
}

WorkoutSettings ProgramTest::Workout(int time, double startSpeed, double startIncline, int startLevel) {
    WorkoutSettings s = SetupWorkout(time, WorkoutSettings()._programLevel, startSpeed);
    s._startIncline = startIncline;
    s._startLevel = startLevel;
    return s;
}

WorkoutSettings ProgramTest::SetupWorkout(int time, int programLevel, double startSpeed) {
    WorkoutSettings s;
    s._time = time;
    s._weight = 180;
    s._age = 40;
    s._startSpeed = startSpeed;
    s._programLevel = programLevel;
    s._targetHR = 140;
    return s;
}

void ProgramTest::Start(IProgram& program, WorkoutSettings settings, bool resume) {
    // The pointer is to this call's own copy, gone once the helper returns.
    program.Start(machine.get(), &settings, window, resume);
    Settle();
}

void ProgramTest::Settle() {
    // Settling comes before pumping, so that reports still being posted are in the queue when it
    // is emptied.
    ASSERT_TRUE(PlatformClock_Settle(kSettleMs));
    Pump();
}

void ProgramTest::Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// One period at a time, because each report notes the record's clock when it is dispatched; a
// single jump would give them all the last value.
void ProgramTest::Ticks(int n) {
    for (int i = 0; i < n; ++i) {
        PlatformClock_Advance((DWORD)period);
        Settle();
    }
}

int ProgramTest::TicksUntilFinish(int limit) {
    for (int i = 1; i <= limit; ++i) {
        Ticks(1);
        // Counts reports already held too, so an earlier finish not cleared returns 1.
        if (Count(WM_WORKOUT_FINISH)) return i;
    }
    return -1;
}

void ProgramTest::Post(IProgram& program, UINT message, WPARAM wParam, LPARAM lParam) {
    program.PostMessage(message, wParam, lParam);
    Settle();
}

void ProgramTest::Stop(IProgram& program, WorkoutSave save, MachineStop stopMachine) {
    program.Stop(save, stopMachine);
    Settle();
    if (stopMachine == MachineStop::Yes) PlatformClock_AdvanceBy(1000, 1000);  // the second the Vandero box is given
    // Pumping follows the wait to take the reports posted while the thread was ending.
    program.WaitUntilEnded();
    Pump();
}

void ProgramTest::RunSqlOnUserDb(const std::string& sql) { settingstest::RunSql(UserDb(), sql); }

std::string ProgramTest::Control(const std::string& line) { return PlatformDevice_Control(line); }

std::string ProgramTest::SimStatus(const std::string& key) {
    std::istringstream in(Control("status"));
    std::string field;
    while (in >> field) {
        // Matches only at the field's start: belt_rpm=0 yields 0 for belt_rpm, nothing for rpm.
        if (field.rfind(key + "=", 0) == 0) return field.substr(key.size() + 1);
    }
    return "";
}

std::vector<unsigned> HexWords(const std::string& hex) {
    std::vector<unsigned> words;
    for (size_t i = 0; i + 4 <= hex.size(); i += 4) {
        // "3412" gives 0x34 and 0x12, hence 0x1234. Fewer than four digits left over are ignored.
        unsigned lo = (unsigned)std::stoul(hex.substr(i, 2), nullptr, 16);
        unsigned hi = (unsigned)std::stoul(hex.substr(i + 2, 2), nullptr, 16);
        words.push_back(lo | (hi << 8));
    }
    return words;
}

}  // namespace programtest
