// Shared set-up of the program tests: a device root with the factory
// databases, the manual clock, fresh settings, a fresh in-process machine
// simulator, sounds recorded instead of played, and a message-only window on
// the test thread that keeps every report a program posts. The machine is
// the real stand-in wrapped so that the test also sees each command.
#pragma once

#include "PostedMessages.h"
#include "TestSupport.h"
#include "device/Corvix.h"
#include "programs/ProgramManual.h"
#include "settings/SystemSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace programtest {

constexpr DWORD kSettleMs = 10000;

// One report as the window received it, with the record's clock at that moment.
struct Report {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int phaseTime;
    int state;
};

// One command to the machine: "speed" (value, units in `arg`), "incline",
// "level", "vertan-incline", "vandero" (UseVandero on/off).
struct Command {
    std::string what;
    double value;
    int arg;
};

class CCommandLog {
public:
    void Add(const std::string& what, double value, int arg = 0) {
        std::lock_guard<std::mutex> lock(_mutex);
        _commands.push_back({what, value, arg});
    }
    std::vector<Command> Commands() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _commands;
    }
    void ClearCommands() {
        std::lock_guard<std::mutex> lock(_mutex);
        _commands.clear();
    }

private:
    std::mutex _mutex;
    std::vector<Command> _commands;
};

// A machine stand-in that logs the commands it is given and carries them out.
template <class Base>
class CLoggingMachine : public Base, public CCommandLog {
public:
    CLoggingMachine() : Base(nullptr) {}
    void SetIncline(double incline) override {
        Add("incline", incline);
        Base::SetIncline(incline);
    }
    void SetLevel(int level) override {
        Add("level", level);
        Base::SetLevel(level);
    }
    void SetVertanIncline(double incline) override {
        Add("vertan-incline", incline);
        Base::SetVertanIncline(incline);
    }

protected:
    void CommandSpeed(double speed, bool kph) override {
        Add("speed", speed, kph ? 0 : 1);
        Base::CommandSpeed(speed, kph);
    }
};

// A manual program that also keeps the thread messages it receives (but the ticks).
class CTestManual : public ProgramManual {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
        bool operator==(const Message&) const = default;
    };
    std::vector<Message> Received() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _received;
    }
    using IProgram::_incline;
    using IProgram::_level;
    using IProgram::_speed;
    using IProgram::_settings;

protected:
    int TranslateMessage(MSG* msg) override {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (msg->message != WM_TIMER) _received.push_back({msg->message, msg->wParam});
        }
        return ProgramManual::TranslateMessage(msg);
    }

private:
    std::mutex _mutex;
    std::vector<Message> _received;
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Machine type 0 treadmill, 1 elliptical, 2 bike, 3 climbing trainer, in
    // the settings and in the simulator; makes the machine interface.
    void UseMachine(int type, int model = 0);
    // Ticks every 1000 / programSpeed ms.
    void SetProgramSpeed(int programSpeed);
    // A workout of `time` seconds (-1 open-ended) at these start values.
    static WorkoutSettings Workout(int time, double startSpeed = 3.0, double startIncline = 0.0, int startLevel = 1);
    // The block of an interval program or a course as its set-up page fills
    // it: the program level chosen, the start level left as constructed.
    static WorkoutSettings SetupWorkout(int time, int programLevel, double startSpeed = 3.0);

    void Start(IProgram& program, WorkoutSettings settings, bool resume = false);
    // Advances the clock by n tick periods, one at a time, and takes the reports of each.
    void Ticks(int n);
    // Until WM_WORKOUT_FINISH arrives, at most `limit` ticks; the ticks run.
    int TicksUntilFinish(int limit);
    void Post(IProgram& program, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Stop (save, stop machine), the second of the stop's pause on the clock, then waits for the thread.
    void Stop(IProgram& program, WorkoutSave save, MachineStop stopMachine);
    void Settle();

    int Count(UINT message) { return _reports->Count(message); }
    std::vector<Report> Of(UINT message) { return _reports->Of(message); }
    void ClearReports() { _reports->Clear(); }
    std::vector<Command> Commands() { return _log->Commands(); }
    void ClearCommands() { _log->ClearCommands(); }

    static std::string Control(const std::string& line);
    // A value of the simulator's status line.
    static std::string SimStatus(const std::string& key);
    static CWorkout& Record() { return IProgram::_activeWorkout; }
    std::string UserDb() const { return root.HostPath("nand flash/data/user_data.db"); }
    void RunSqlOnUserDb(const std::string& sql);

    testsupport::TempDeviceRoot root;
    std::unique_ptr<IMachineInterface> machine;
    int period = 1000;
    HWND window = nullptr;

private:
    void Pump();

    CCommandLog* _log = nullptr;
    std::unique_ptr<testsupport::PostedMessages<Report>> _reports;  // the window's
};

// Words of a little-endian hex record from the simulator's status.
std::vector<unsigned> HexWords(const std::string& hex);

}  // namespace programtest
