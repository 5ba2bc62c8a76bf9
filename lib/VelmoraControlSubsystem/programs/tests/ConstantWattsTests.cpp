// The constant-watts programs: the choice of level, the step limit, the
// watts bracket, the warm-up and the repeat of a stored workout.
#include "ProgramFixture.h"
#include "programs/ProgramConstantWatts.h"

#include <cmath>
#include <map>

namespace programtest {
namespace {

// A bike whose power at each level a test sets (and which records the bracket of each SetLevel).
class CWattsBike : public BikeInterface {
public:
    CWattsBike() : BikeInterface(nullptr) {}
    double GetLevelWatts(int level, double) override {
        auto it = watts.find(level);
        return it != watts.end() ? it->second : 1000.0 + level;
    }
    void SetLevel(int level) override {
        levels.push_back(level);
        brackets.push_back({_bracketLowLevel, _bracketHighLevel, _bracketLowWatts, _bracketHighWatts, _bracketTargetWatts});
        BikeInterface::SetLevel(level);
    }
    struct Bracket {
        int low, high;
        unsigned short lowWatts, highWatts, target;
    };
    std::map<int, double> watts;
    std::vector<int> levels;
    std::vector<Bracket> brackets;
};

class TestWatts : public ProgramConstantWatts {
public:
    using ProgramConstantWatts::_controlLevel;
    using ProgramConstantWatts::RunControl;
};

class ConstantWattsTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        UseMachine(2);
        bike = new CWattsBike;
        machine.reset(bike);
        Control("cadence 70");
        _systemSettings.SetWarmupTime(60);
    }
    static WorkoutSettings Target(int watts) {
        WorkoutSettings s = Workout(600);
        s._targetWatts = watts;
        return s;
    }
    CWattsBike* bike = nullptr;
};

TEST_F(ConstantWattsTest, NearestLevelWinsAndTheLowerOnATie) {
    bike->watts = {{5, 120}, {6, 140}, {7, 160}};
    TestWatts program;
    Start(program, Target(150));
    EXPECT_EQ(Record()._state, PROGRAM_STATE_WARMUP);
    EXPECT_EQ(Record()._programType, PROGRAM_TYPE_CONSTANT_WATTS);
    EXPECT_EQ(bike->levels, std::vector<int>{1});  // the warm-up at level 1
    Ticks(60);
    ASSERT_EQ(Record()._state, PROGRAM_STATE_WORKOUT);
    // From level 1 a step may move 10 levels: straight to level 6.
    ASSERT_EQ(bike->levels.size(), 2u);
    EXPECT_EQ(bike->levels[1], 6);
    const auto& b = bike->brackets[1];
    EXPECT_EQ(b.low, 6);
    EXPECT_EQ(b.high, 7);
    EXPECT_EQ(b.lowWatts, 140);
    EXPECT_EQ(b.highWatts, 160);
    EXPECT_EQ(b.target, 150);
    EXPECT_EQ(Record()._totals._level, 6);
    // The control law runs again every 20 seconds.
    Ticks(20);
    EXPECT_EQ(bike->levels.size(), 3u);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(ConstantWattsTest, StepLimitAndBracketEnds) {
    struct Case {
        const char* name;
        int from, bestLevel, target, offset, expected, low, high;
    } cases[] = {
        {"2 towards 18 moves 10", 2, 18, 300, -5, 12, 12, 13},
        {"18 towards 2 moves 10", 18, 2, 100, -5, 8, 7, 8},
        {"level 1 above the target: no bracket", 1, 1, 40, 5, 1, 0, 0},
        {"the top level below the target: no bracket", 20, 20, 990, -5, 20, 0, 0},
    };
    TestWatts program;
    Start(program, Target(100));
    Ticks(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Power rises with the level; the best level sits 5 W off the target.
        bike->watts.clear();
        for (int level = 1; level <= 20; ++level) bike->watts[level] = c.target + (level - c.bestLevel) * 50 + c.offset;
        bike->brackets.clear();
        bike->_bracketLowLevel = bike->_bracketHighLevel = 0;
        program._controlLevel = c.from;
        Record()._targetWatts = c.target;
        program.RunControl();
        EXPECT_EQ(program._controlLevel, c.expected);
        ASSERT_FALSE(bike->brackets.empty());
        EXPECT_EQ(bike->brackets.back().low, c.low);
        EXPECT_EQ(bike->brackets.back().high, c.high);
        if (!c.low) {
            EXPECT_EQ(bike->brackets.back().lowWatts, 0);
        }
    }
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(ConstantWattsTest, TargetChangeInTheWarmupWaitsForTheWorkout) {
    bike->watts = {{3, 100}, {8, 200}};
    ProgramConstantWatts program;
    Start(program, Target(100));
    Ticks(10);
    const size_t intervals = Record()._intervals.size();
    Post(program, WM_PROGRAM_SET_LEVEL, 200);
    EXPECT_EQ(Record()._targetWatts, 200);
    EXPECT_EQ(Record()._goal, 200);
    EXPECT_GE(Record()._intervals.size(), intervals);
    EXPECT_EQ(bike->levels, std::vector<int>{1});
    Ticks(50);
    ASSERT_EQ(Record()._state, PROGRAM_STATE_WORKOUT);
    EXPECT_EQ(bike->levels.back(), 8);
    // The workout phase ends in the cool-down at level 1.
    Ticks(600);
    EXPECT_EQ(Record()._state, PROGRAM_STATE_COOLDOWN);
    EXPECT_EQ(bike->levels.back(), 1);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

TEST_F(ConstantWattsTest, SavedWorkoutStepsThroughItsTargets) {
    CWorkout stored;
    for (int target : {120, 150, 180, 90, 60}) {
        CWorkoutInterval interval;
        interval._targetWatts = target;
        interval._seconds = 30;
        stored._intervals.push_back(interval);
    }
    SavedProgramWatts program;
    // The first run gives the program its machine; the repeat runs on it.
    Start(program, Target(100));
    Stop(program, WorkoutSave::No, MachineStop::No);
    ClearReports();
    program.InitWorkout(&stored);
    WorkoutSettings settings = Target(100);
    program.Start(&settings, window);
    Settle();
    EXPECT_EQ(Record()._targetWatts, 120);
    EXPECT_DOUBLE_EQ(Record()._nextIncline, 150.0);
    // The warm-up (60 s) repeats stored interval 0, then each stored interval keeps its 30 s.
    std::vector<int> targets{Record()._targetWatts};
    for (int i = 0; i < 180; ++i) {
        Ticks(1);
        if (targets.empty() || targets.back() != Record()._targetWatts) targets.push_back(Record()._targetWatts);
    }
    // The last two stored intervals are not repeated.
    EXPECT_EQ(targets, (std::vector<int>{120, 150, 180}));
    EXPECT_EQ(Count(WM_PROGRAM_LEVEL_CHANGED), 2);
    Stop(program, WorkoutSave::No, MachineStop::No);
}

}  // namespace
}  // namespace programtest
