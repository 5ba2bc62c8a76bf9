// The course program: how it turns the course engine's events into machine
// commands and readouts. The events are posted as the engine posts them.
#include "ProgramFixture.h"
#include "Scenara.h"
#include "ScenaraTesting.h"
#include "com/Bstr.h"
#include "core/Codec.h"
#include "core/Debug.h"
#include "programs/ProgramQV.h"

namespace programtest {
namespace {

class CTestQV : public ProgramQV {
public:
    using IProgram::_incline;
    using IProgram::_level;
};

class CourseProgramTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Away from the audio players' ports, which the whole-workout tests listen on.
        ScenaraTest_SetPlayerPorts(9);
    }
    void TearDown() override {
        QV_Uninitialize();
        ProgramTest::TearDown();
    }
    // Starts the workout and lets the start's wait for the engine pass.
    void StartCourse(CTestQV& program, WorkoutSettings settings) {
        Start(program, settings);
        PlatformClock_Advance(100);
        Settle();
    }
    // The level commands the machine got (brake machines take them through SetIncline).
    std::vector<double> LevelCommands() {
        std::vector<double> out;
        for (const Command& c : Commands())
            if (c.what == "incline") out.push_back(c.value);
        return out;
    }
};

TEST(CourseProgramValues, LanguageCodesAndStartSpeed) {
    const int codes[] = {1, 8, 14, 2, 6, 3, 5, 9, 7};
    for (int setting = 0; setting < 9; ++setting) EXPECT_EQ(QVLanguageCode(setting), codes[setting]);
    EXPECT_EQ(QVLanguageCode(9), 1);
    EXPECT_EQ(QVLanguageCode(-1), 1);
    EXPECT_EQ(QVStartVideoSpeed(8.0, Units::Metric), 497);  // km/h: 8.0 x 62.1371 = 497.1
    EXPECT_EQ(QVStartVideoSpeed(5.0, Units::Imperial), 500);
}

TEST_F(CourseProgramTest, CourseLevelsAreScaledOntoTheMachine) {
    UseMachine(2, 0);  // a bike
    CTestQV program;
    StartCourse(program, SetupWorkout(600, 4, 0));
    ASSERT_EQ(Record()._programType, 13);
    ASSERT_EQ(Record()._state, PROGRAM_STATE_WORKOUT);
    const bool induction = _systemSettings.IsInductionBrake();
    const int maxLevels = _systemSettings.GetMaxLevels();
    struct Case {
        LPARAM course;
        int induction, other;
    } cases[] = {{25, 30, 20}, {13, 16, 11}, {0, 1, 1}, {40, 30, 20}, {1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.course);
        ClearCommands();
        ClearReports();
        Post(program, WM_QV_EVENT, QV_EVENT_LEVEL, c.course);
        const int expected = std::min(induction ? c.induction : c.other, maxLevels);
        EXPECT_EQ(program._level, expected);
        ASSERT_EQ(LevelCommands().size(), 1u);
        EXPECT_EQ(LevelCommands()[0], expected);
        ASSERT_EQ(Of(WM_PROGRAM_LEVEL_CHANGED).size(), 1u);
        EXPECT_EQ(Of(WM_PROGRAM_LEVEL_CHANGED)[0].wParam, (WPARAM)(expected * 10));
    }
    Post(program, WM_QV_EVENT, QV_EVENT_NEXT_LEVEL, 13);
    EXPECT_EQ(Record()._nextLevel, std::min(induction ? 16 : 11, maxLevels));

    // In the cool-down the course's level events change nothing.
    Post(program, WM_PROGRAM_START_COOLDOWN);
    ASSERT_EQ(Record()._state, PROGRAM_STATE_COOLDOWN);
    ClearCommands();
    Post(program, WM_QV_EVENT, QV_EVENT_LEVEL, 20);
    EXPECT_TRUE(LevelCommands().empty());
    Stop(program, WorkoutSave::No, MachineStop::Yes);
}

TEST_F(CourseProgramTest, InclineEventsReachTheTreadmillAndMessagesThePage) {
    CTestQV program;
    StartCourse(program, SetupWorkout(600, 1, 3.0));
    ClearCommands();
    ClearReports();
    Post(program, WM_QV_EVENT, QV_EVENT_INCLINE, 350);  // hundredths of a percent
    EXPECT_DOUBLE_EQ(program._incline, 3.5);
    ASSERT_EQ(Of(WM_PROGRAM_LEVEL_CHANGED).size(), 1u);
    EXPECT_EQ(Of(WM_PROGRAM_LEVEL_CHANGED)[0].wParam, 35u);
    Post(program, WM_QV_EVENT, QV_EVENT_INCLINE, 99999);  // held to the model's maximum
    EXPECT_DOUBLE_EQ(program._incline, _systemSettings.GetModelMaxIncline() * 0.01);
    Post(program, WM_QV_EVENT, QV_EVENT_NEXT_INCLINE, 120);
    EXPECT_DOUBLE_EQ(Record()._nextIncline, 1.2);
    Post(program, WM_QV_EVENT, QV_EVENT_MESSAGE, MAKELPARAM(7, 2));
    ASSERT_EQ(Of(WM_QV_MESSAGE).size(), 1u);
    EXPECT_EQ(Of(WM_QV_MESSAGE)[0].wParam, 2u);
    EXPECT_EQ(Of(WM_QV_MESSAGE)[0].lParam, MAKELPARAM(7, 2));
    // The engine's strings are the receiver's to free (the sanitizers see a leak).
    Post(program, WM_QV_EVENT, QV_EVENT_VIDEO, (LPARAM)plat::AllocBstr(L"lakeside.mp4"));
    Post(program, WM_QV_EVENT, QV_EVENT_SOUND, (LPARAM)plat::AllocBstr(L"bell.wav"));
    Stop(program, WorkoutSave::No, MachineStop::Yes);
}

// The course runs at the program level the set-up page chose; a level the
// engine refuses never leaves an earlier workout's level in force.
class CourseLevelCorrections : public CourseProgramTest {};

TEST_F(CourseLevelCorrections, TheEngineRunsAtTheProgramLevel) {
    struct Case {
        int programLevel;
        int engineLevel;
        bool refused;
    } cases[] = {{1, 1, false}, {7, 7, false}, {20, 20, false}, {35, 20, false},  // a damaged row, held to 20
                 {0, 1, true}, {-3, 1, true}};                                    // the engine's first level
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programLevel);
        ASSERT_EQ(QV_SetLevel(13), 0);  // the level an earlier workout left
        CTestQV program;
        WorkoutSettings settings = SetupWorkout(600, c.programLevel, 3.0);
        ASSERT_EQ(settings._startLevel, 0);
        PlatformDebug_BeginCapture();
        StartCourse(program, settings);
        const std::wstring debug = PlatformDebug_EndCapture();
        EXPECT_EQ(ScenaraTest_Level(), c.engineLevel);
        EXPECT_EQ(Record()._programLevel, c.engineLevel);
        EXPECT_EQ(debug.find(L"refused level") != std::wstring::npos, c.refused) << plat::ToUtf8(debug);
        Stop(program, WorkoutSave::No, MachineStop::Yes);
    }
}

TEST_F(CourseLevelCorrections, ALevelChangeTheEngineRefusesChangesNothing) {
    CTestQV program;
    StartCourse(program, SetupWorkout(600, 6, 3.0));
    Post(program, WM_PROGRAM_SET_LEVEL, 9);
    EXPECT_EQ(ScenaraTest_Level(), 9);
    EXPECT_EQ(Record()._programLevel, 9);
    Post(program, WM_PROGRAM_SET_LEVEL, 0);
    EXPECT_EQ(ScenaraTest_Level(), 9);
    EXPECT_EQ(Record()._programLevel, 9);
    Stop(program, WorkoutSave::No, MachineStop::Yes);
}

}  // namespace
}  // namespace programtest
