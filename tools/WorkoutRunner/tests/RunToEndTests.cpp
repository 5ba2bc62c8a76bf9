// Each program run from start to finish by WorkoutRunner (a process of its
// own, with its own device root and simulator) at a raised program speed,
// read back from what it prints: the record on every tick and the line
// "finish: ..." with the state the workout ended in.
#include "TestSupport.h"
#include "programs/ProgramGerkin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace {

struct Tick {
    int seconds = 0;
    int heartRate = 0;
    int target = 0;
    std::string state;
};

struct CRun {
    std::string output;
    std::vector<Tick> ticks;
    std::string finish;  // the "finish: ..." line
    int exitCode = -1;
    bool Has(const std::string& text) const { return finish.find(text) != std::string::npos; }
};

CRun RunWorkout(const std::string& arguments) {
    CRun run;
    const std::string command = std::string(WORKOUT_RUNNER) + " --program-speed 500 --cooldown 60 " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char line[1024];
    while (fgets(line, sizeof line, pipe)) {
        std::string text = line;
        run.output += text;
        if (text.rfind("finish: ", 0) == 0) run.finish = text;
        int minutes = 0, seconds = 0;
        if (sscanf(line, "%d:%d", &minutes, &seconds) != 2) continue;
        Tick tick;
        tick.seconds = minutes * 60 + seconds;
        size_t at = text.find(" hr ");
        if (at != std::string::npos) tick.heartRate = atoi(text.c_str() + at + 4);
        at = text.find(" target ");
        if (at != std::string::npos) tick.target = atoi(text.c_str() + at + 8);
        for (const char* state : {"warm-up", "workout", "cool-down", "paused"})
            if (text.find(state) != std::string::npos) tick.state = state;
        run.ticks.push_back(tick);
    }
    run.exitCode = pclose(pipe);
    return run;
}

// The last lines of a run, for a failure message.
std::string Tail(const CRun& run) {
    size_t at = run.output.size() > 3000 ? run.output.size() - 3000 : 0;
    return run.output.substr(at);
}

TEST(RunToEnd, CalorieGoalReachedThenCooldown) {
    CRun run = RunWorkout("--machine treadmill --program calorie --goal 25 --speed 5.0");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.Has("in state cool-down")) << Tail(run);
    EXPECT_TRUE(run.Has("cool-down 1")) << Tail(run);
}

TEST(RunToEnd, DistanceGoalOnABike) {
    CRun run = RunWorkout("--machine bike --program distance --goal 2.0 --level 5 --cadence 80");
    EXPECT_TRUE(run.Has("in state cool-down")) << Tail(run);
}

TEST(RunToEnd, ConstantWattsTimeOver) {
    CRun run = RunWorkout("--machine elliptical --program watts --watts 120 --duration 600 --cadence 70");
    EXPECT_TRUE(run.Has("in state cool-down")) << Tail(run);
    EXPECT_TRUE(run.Has("workout phase 600 s")) << Tail(run);
}

// The heart-rate model with its own parameters reaches the target and stays
// within 5 beats of it for the rest of the workout phase, from the first half
// of that phase on.
void ExpectHeld(const CRun& run, int target, int duration) {
    ASSERT_TRUE(run.Has("in state cool-down")) << Tail(run);
    int start = -1, lastOff = -1, end = -1;
    for (const Tick& t : run.ticks) {
        if (t.state != "workout") continue;
        if (start < 0) start = t.seconds;
        end = t.seconds;
        if (std::abs(t.heartRate - target) > 5) lastOff = t.seconds;
    }
    ASSERT_GE(start, 0) << Tail(run);
    // The tool prints the record as it reads it when a report arrives: a phase's edges may show a tick late.
    EXPECT_NEAR(end - start + 1, duration, 3);
    EXPECT_LT(lastOff, start + duration / 2) << "workout " << start << " to " << end << " s\n" << Tail(run);
}

TEST(RunToEnd, TargetHeartRateBySpeed) {
    ExpectHeld(RunWorkout("--machine treadmill --program target-hr --kind 17 --target-hr 150 --duration 1500"), 150, 1500);
}

TEST(RunToEnd, TargetHeartRateByIncline) {
    ExpectHeld(RunWorkout("--machine treadmill --program target-hr --kind 15 --target-hr 120 --user-speed 3.0 "
                          "--duration 1800"),
               120, 1800);
}

TEST(RunToEnd, TargetHeartRateByLevel) {
    // 70 percent of the maximum 180 of a 40-year-old: 126.
    ExpectHeld(RunWorkout("--machine bike --program target-hr --kind 16 --target-hr 70 --duration 1800 --cadence 70"), 126,
               1800);
}

TEST(RunToEnd, TargetHeartRateEndsFarAboveTheTarget) {
    CRun run = RunWorkout("--machine treadmill --program target-hr --kind 17 --target-hr 130 --duration 1500 "
                         "--sim-at '400:hr 170'");
    EXPECT_TRUE(run.Has("in state workout")) << Tail(run);
}

TEST(RunToEnd, FitnessTestEndedByTheHeartRateModel) {
    CRun run = RunWorkout("--machine treadmill --program fitness-test --age 40");
    EXPECT_TRUE(run.Has("in state cool-down")) << Tail(run);
    EXPECT_EQ(run.finish.find("score 13.3"), std::string::npos) << Tail(run);
}

TEST(RunToEnd, FitnessTestScoreOfAScriptedCourse) {
    // The pulse held at 100 until 435 s of the test (180 s warm-up + 435),
    // then 175, above the target 153 of a 40-year-old: the test ends in its
    // 420-449 s window, entry 14 of the table: 39.5 ml/kg/min. A man of 40
    // (thresholds 50.4 44.1 39.9 36.7 33.0): at or above 36.7, below 39.9: class 2.
    CRun run = RunWorkout("--machine treadmill --program fitness-test --age 40 --sex 0 "
                         "--sim-at '0:hr 100' --sim-at '615:hr 175'");
    EXPECT_TRUE(run.Has("score 39.5 class 2")) << Tail(run);
    EXPECT_DOUBLE_EQ(GerkinScore(435), 39.5);
    EXPECT_EQ(GerkinClass(39.5, 0, 40), 2);
}

// Every named program on each machine type it is made for (and the custom
// programs' factory contents), from the first interval to the end of the cool-down.
struct ProfileCase {
    const char* machine;
    const char* name;
    int level;
};

class ProfileRunToEnd : public testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileRunToEnd, EndsThroughTheCooldown) {
    const ProfileCase& c = GetParam();
    CRun run = RunWorkout(std::string("--machine ") + c.machine + " --program profile --name '" + c.name + "' --level " +
                          std::to_string(c.level) + " --cadence 90 --duration 1200 --program-speed 1000");
    EXPECT_TRUE(run.Has("in state cool-down")) << Tail(run);
    EXPECT_TRUE(run.Has("cool-down 1")) << Tail(run);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProfileRunToEnd,
    testing::Values(ProfileCase{"treadmill", "5K", 20}, ProfileCase{"treadmill", "10K", 20}, ProfileCase{"bike", "20K", 20},
                    ProfileCase{"bike", "30K", 20}, ProfileCase{"vertan", "5K", 20},
                    ProfileCase{"treadmill", "Intervals Treadmill", 8}, ProfileCase{"bike", "Intervals", 12},
                    ProfileCase{"vertan", "Intervals", 18}, ProfileCase{"treadmill", "Fat Burn Treadmill", 5},
                    ProfileCase{"elliptical", "Fat Burn", 3}, ProfileCase{"treadmill", "Burst 8", 10},
                    ProfileCase{"bike", "Burst 8", 15}, ProfileCase{"vertan", "Burst8 Vertan", 6},
                    ProfileCase{"treadmill", "Custom 1", 1}, ProfileCase{"elliptical", "Custom 2", 1},
                    ProfileCase{"vertan", "Custom 3", 1}),
    [](const testing::TestParamInfo<ProfileCase>& info) {
        std::string name = std::string(info.param.machine) + "_" + info.param.name;
        for (char& ch : name)
            if (!isalnum((unsigned char)ch)) ch = '_';
        return name;
    });

// What the runner tells about the workout's end: a save the user database
// refused and a program that could not start are "not saved", with exit
// status 1; the level chosen is the program level of a profile run.
TEST(RunnerCorrections, AFailedSaveIsReportedAsNotSaved) {
    testsupport::TempDeviceRoot root;
    const std::string common = "--device-root " + root.Path() + " --machine treadmill --duration 60 ";
    CRun run = RunWorkout(common);
    EXPECT_EQ(run.exitCode, 0) << Tail(run);
    EXPECT_NE(run.output.find("\nsaved\n"), std::string::npos) << Tail(run);

    {
        // A file format write version above 2: SQLite reads the file and refuses every write.
        std::fstream file(root.HostPath("nand flash/data/user_data.db"), std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(file.is_open());
        file.seekp(18);
        file.put((char)3);
    }
    run = RunWorkout(common);
    EXPECT_TRUE(WIFEXITED(run.exitCode) && WEXITSTATUS(run.exitCode) == 1) << Tail(run);
    EXPECT_NE(run.output.find("not saved: the user database did not take the workout"), std::string::npos) << Tail(run);
    EXPECT_EQ(run.output.find("\nsaved\n"), std::string::npos) << Tail(run);
}

TEST(RunnerCorrections, AProgramWithoutIntervalsDoesNotStart) {
    CRun run = RunWorkout("--machine treadmill --program profile --name 'No Such Program'");
    EXPECT_TRUE(WIFEXITED(run.exitCode) && WEXITSTATUS(run.exitCode) == 1) << Tail(run);
    EXPECT_NE(run.output.find("not saved: the program did not start"), std::string::npos) << Tail(run);
    EXPECT_TRUE(run.ticks.empty()) << Tail(run);
}

// The fastest speed a run of "Intervals Treadmill" at this level commands.
double FastestIntervalSpeed(int level) {
    CRun run = RunWorkout("--machine treadmill --program profile --name 'Intervals Treadmill' --duration 1200 "
                          "--program-speed 1000 --level " + std::to_string(level));
    double fastest = 0;
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        double speed = 0;
        if (sscanf(line.c_str(), "program speed readout %lf", &speed) == 1) fastest = std::max(fastest, speed);
    }
    return fastest;
}

TEST(RunnerCorrections, TheLevelIsTheProgramLevelOfAProfileRun) {
    double easy = 0, hard = 0;
    std::thread other([&] { easy = FastestIntervalSpeed(1); });  // side by side: each takes a while
    hard = FastestIntervalSpeed(20);
    other.join();
    EXPECT_GT(easy, 0);
    EXPECT_GT(hard, easy + 1.0);
}

}  // namespace
