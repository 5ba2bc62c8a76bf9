// The target heart-rate programs: the control steps of both kinds, a new
// target, the missing pulse and the early end far above the target.
#include "ProgramFixture.h"
#include "programs/ProgramTargetHR.h"

namespace programtest {
namespace {

// Checks how the target heart-rate programs steer speed or level towards a target pulse, and what
// they do when the pulse is missing or far too high. The tests set the simulated pulse through
// control lines, start a program, let ticks pass and read the commands given to the machine and
// the messages reported. Steps are judged by the distance between commands, not by the tick they
// fall on. The fixture sets a warm-up of 10, so the control tests run ten ticks to reach the
// workout before they clear the commands and measure.
class TestTargetHR : public ProgramTargetHR {
public:
    using IProgram::_speed;
    using IProgram::_level;
};

class TargetHRTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        _systemSettings.SetWarmupTime(10);
        Control("grips on");
    }
    // The program number selects the kind of control: 17 steers the speed, 15 the level.
    static WorkoutSettings Target(int programNumber, int target, int time = 1200) {
        WorkoutSettings s = Workout(time);
        s._programNumber = programNumber;
        s._targetHR = target;
        return s;
    }
    std::vector<Command> Only(const std::string& what) {
        std::vector<Command> out;
        for (const Command& c : Commands())
            if (c.what == what) out.push_back(c);
        return out;
    }
    // Ticks n times; the tick numbers (1 ...) on which commands of `what` were given, and their values.
    std::vector<std::pair<int, double>> CommandTicks(const std::string& what, int n) {
        std::vector<std::pair<int, double>> out;
        // Starts from the commands already given, so that only new ones are returned; two on one
        // tick give two entries with the same number.
        size_t seen = Only(what).size();
        for (int i = 1; i <= n; ++i) {
            Ticks(1);
            auto now = Only(what);
            for (; seen < now.size(); ++seen) out.push_back({i, now[seen].value});
        }
        return out;
    }
};

TEST_F(TargetHRTest, SpeedControlSteps) {
    // Target 140: the further off the pulse, the shorter the interval. 145 is 5 above and steps
    // every 8 ticks, 156 is 16 above and steps every 2.
    struct Case {
        int heartRate;
        double change;  // per step, mph
        int every;      // ticks between steps
    } cases[] = {
        {150, -0.1, 5}, {156, -0.1, 2}, {153, -0.1, 3}, {145, -0.1, 8}, {134, 0.1, 8}, {130, 0.1, 5}, {120, 0.1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heartRate);
        Control("hr " + std::to_string(c.heartRate));
        TestTargetHR program;
        Start(program, Target(17, 140));
        EXPECT_EQ(Record()._programType, PROGRAM_TYPE_TARGET_HR_3);
        Post(program, WM_PROGRAM_SET_SPEED, 50);  // 5.0 mph to start the steps from
        Ticks(10);
        ASSERT_EQ(Record()._state, PROGRAM_STATE_WORKOUT);
        ClearCommands();
        // Three intervals and one tick more hold at least three steps wherever the first one
        // falls; for an interval of 5 that is 16 ticks.
        auto steps = CommandTicks("speed", 3 * c.every + 1);
        ASSERT_GE(steps.size(), 3u);
        for (size_t i = 1; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].first - steps[i - 1].first, c.every);
            EXPECT_NEAR(steps[i].second - steps[i - 1].second, c.change, 1e-9);
        }
        Stop(program, WorkoutSave::No, MachineStop::No);
    }
}

TEST_F(TargetHRTest, WithinThreeBeatsTheSpeedStays) {
    // 142 is 2 above the target. The 40 ticks below are five times the slowest interval in the
    // table above, so a step could not be missed.
    Control("hr 142");
    ProgramTargetHR program;
    Start(program, Target(17, 140));
    Post(program, WM_PROGRAM_SET_SPEED, 50);
    Ticks(10);
    ClearCommands();
    Ticks(40);
    EXPECT_TRUE(Only("speed").empty());
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(TargetHRTest, LevelControlOnABike) {
    // Target 130: 6 below raises the level every 35 ticks and 20 below every 10, while 4 below
    // changes nothing.
    struct Case {
        int heartRate;
        int levelChange;
        int every;
    } cases[] = {{124, 1, 35}, {110, 1, 10}, {126, 0, 35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heartRate);
        UseMachine(2);
        Control("cadence 70");
        Control("grips on");
        Control("hr " + std::to_string(c.heartRate));
        ProgramTargetHR program;
        Start(program, Target(15, 130));
        EXPECT_EQ(Record()._programType, PROGRAM_TYPE_TARGET_HR);
        Ticks(10);
        ClearCommands();
        auto steps = CommandTicks("level", 2 * c.every + 1);
        if (c.levelChange == 0) {
            EXPECT_TRUE(steps.empty());
        } else {
            ASSERT_EQ(steps.size(), 2u);
            EXPECT_EQ(steps[1].first - steps[0].first, c.every);
            EXPECT_EQ(steps[1].second - steps[0].second, c.levelChange);
        }
        Stop(program, WorkoutSave::No, MachineStop::No);
    }
}

TEST_F(TargetHRTest, NewTargetInBeatsOrPercent) {
    for (int number : {15, 16, 17, 18}) {
        SCOPED_TRACE(number);
        ProgramTargetHR program;
        Start(program, Target(number, 120));
        // In these programs the message carries a new target, not a level. Programs 16 and 18 take
        // it as a percentage of the maximum: 75 % of 180 is 135.
        Post(program, WM_PROGRAM_SET_LEVEL, 75);
        const bool percent = number == 16 || number == 18;
        EXPECT_EQ(Record()._targetHeartRate, percent ? 135 : 75);  // maximum 220 - 40
        Stop(program, WorkoutSave::No, MachineStop::No);
    }
}

TEST_F(TargetHRTest, MissingPulse) {
    Control("hr 140");
    TestTargetHR program;
    Start(program, Target(17, 140));
    Post(program, WM_PROGRAM_SET_SPEED, 50);
    Ticks(10);
    Control("grips off");
    ClearReports();
    Ticks(30);
    // The notice comes once, not on each tick without a pulse; wParam 1 shows it and 0 takes it
    // back.
    auto notices = Of(WM_PROGRAM_HOLD_GRIPS);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].wParam, 1u);
    ClearCommands();
    Ticks(40);  // ticks 31 to 70: from 60 on the control stops and the belt slows every 10
    auto speeds = Only("speed");
    // The pulse was on target before the grips were released, so both commands come from the
    // slowing, 0.6 mph apart.
    ASSERT_EQ(speeds.size(), 2u);
    EXPECT_NEAR(speeds[1].value, speeds[0].value - 0.6, 0.05);
    // 10 above the target, so that the control has something to correct when it resumes; at 140 no
    // command would follow.
    Control("hr 150");
    Control("grips on");
    ClearReports();
    ClearCommands();
    Ticks(1);
    ASSERT_EQ(Count(WM_PROGRAM_HOLD_GRIPS), 1);
    EXPECT_EQ(Of(WM_PROGRAM_HOLD_GRIPS)[0].wParam, 0u);
    auto steps = CommandTicks("speed", 10);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps[0].first, 5);  // the control resumes five seconds later
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(TargetHRTest, FarAboveTheTargetEndsAfterTheHoldOff) {
    Control("hr 166");
    ProgramTargetHR program;
    Start(program, Target(17, 140));
    // The 60 ticks count from the start and include the warm-up. The finish is only reported: the
    // state stays at workout until the program is stopped.
    EXPECT_EQ(TicksUntilFinish(100), 60);
    EXPECT_EQ(Record()._state, PROGRAM_STATE_WORKOUT);
    Stop(program, WorkoutSave::No, MachineStop::No);
    // A new target starts the hold-off again.
    ClearReports();
    ProgramTargetHR again;
    Start(again, Target(17, 140));
    Ticks(50);
    // 166 is still 25 above the new target. Without a restart the finish would come 10 ticks
    // later, not 60.
    Post(again, WM_PROGRAM_SET_LEVEL, 141);
    EXPECT_EQ(TicksUntilFinish(100), 60);
    Stop(again, WorkoutSave::No, MachineStop::No);
}

}  // namespace
}  // namespace programtest
