// The workout programs as data: every program number with the program
// object it starts on each machine, what a change to it during a workout
// does, how a stored workout of its type is repeated, the workout page's
// centre panel and countdown caption for it, its targets and the program
// type it stores. The pages ask these questions instead of listing numbers;
// a new program is a new row.
#pragma once

#include "programs/ProgramMessages.h"

#include <span>

// Program numbers: what a set-up page starts (WorkoutSettings::_programNumber).
enum tagPROGRAM_NUMBER : int {
    PROGRAM_MANUAL = 0,
    PROGRAM_INTERVALS = 1,
    PROGRAM_FAT_BURN = 2,
    PROGRAM_CUSTOM1 = 3,
    PROGRAM_CUSTOM2 = 4,
    PROGRAM_CUSTOM3 = 5,
    PROGRAM_REPEATED_PROFILE = 6,  // a stored profile workout again; begun by itself, the manual program
    PROGRAM_BURST8 = 7,
    PROGRAM_FITNESS_TEST = 8,
    PROGRAM_CALORIE_GOAL = 9,
    PROGRAM_DISTANCE_GOAL = 10,
    PROGRAM_5K = 11,
    PROGRAM_10K = 12,
    PROGRAM_20K = 13,
    PROGRAM_30K = 14,
    PROGRAM_TARGET_HR = 15,          // a heart rate in beats per minute
    PROGRAM_TARGET_HR_PERCENT = 16,  // a share of the maximum heart rate
    PROGRAM_TARGET_HR_SPEED = 17,    // beats per minute, steered by the speed
    PROGRAM_TARGET_HR_SPEED_PERCENT = 18,
    PROGRAM_COURSE = 19,
    PROGRAM_CONSTANT_WATTS = 20,
    PROGRAM_REPEATED_TARGET_HR = 21,
    PROGRAM_REPEATED_WATTS = 22,
    PROGRAM_REPEATED_CUSTOM = 23,
    PROGRAM_NUMBER_COUNT
};

// The console's program objects, one of each; Count is their number, not an
// object.
enum class ProgramObject {
    Manual,
    IntervalsTreadmill,
    Intervals,
    FatBurnTreadmill,
    FatBurn,
    Custom1,
    Custom2,
    Custom3,
    Burst8,
    Burst8Vertan,
    FitnessTest,
    CalorieGoal,
    DistanceGoal,
    Race5K,
    Race10K,
    Race20K,
    Race30K,
    TargetHR,
    Course,
    ConstantWatts,
    SavedTargetHR,
    SavedWatts,
    SavedProfile,
    Count
};

// What a change to the program during a workout writes into the workout's
// settings before the new object continues the record. Restart keeps the
// running object and only restarts it.
enum class ProgramChange {
    Restart,
    Nothing,
    LevelFromValue,
    LevelIsUser,
    GoalFromValue,  // the value is the goal x 100
    DistanceGoal,   // 5, 10, 20 or 30 km, in the units of the console
};

// How a stored workout of the program's type is repeated: by the stored
// profile, custom or target programs, or by the program that stores the
// type (ProgramOfType), again from its start or at the stored level.
enum class ProgramRepeat { Profile, Custom, FromStart, AtStoredLevel, TargetHR, Course, Watts };

// The centre of the workout page's program view.
enum class CentrePanel { Track, Course, HeartRate, Watts, FitnessTest };

// The countdown's caption of the time tile: the warm-up's time or the workout's.
enum class CountdownCaption { Workout, WarmUp };

// The workout page's program tab lit for the program, in the tabs' order.
enum class ProgramTab : int { None = -1, Programs, Burst, FitnessTest, Goals, HeartRate, Course };

// What the workout page opens to adjust the program, or to confirm a change
// to it: a level box (by the row's level table), a goal box, a question. The
// confirmations open only when the program is chosen from a list, never for
// the program that runs.
enum class ProgramAdjustment {
    None,
    Level,
    CourseLevel,
    CalorieGoal,
    DistanceGoal,
    HeartRateQuestion,
    WattsQuestion,
    FitnessTestQuestion,
    ConfirmManual,
    ConfirmCustom,
};

// The set-up page a change to the program from the workout page ends the
// workout for; None: the program changes in place.
enum class ProgramSetup { None, Level, UserData, Goal, HeartRate, Course };

// A workout of numbered segments by turns, recoveries (even, the warm-up
// first) and sprints (odd), with a countdown to each sprint: what the
// workout page shows of it.
struct SprintPlan {
    int totalSeconds;           // the whole workout, warm-up and cool-down included
    int coolDownSegment;        // the last segment
    unsigned recoveryWord;      // the time tile's caption in a recovery, before its number
    unsigned sprintWord;        // and in a sprint
    unsigned sprintNotice;      // the notice 30 s before a sprint ends
    unsigned countdown[2][10];  // by seconds left (1 to 10) in a recovery: on a treadmill, on other machines
};

// The workout page's lists of programs to change to: the program list and
// the goal list.
enum class ProgramList { None, Programs, Goals };
// The machines whose lists offer the program.
enum class ListedOn { Every, Bike, NotBike };

// Where a list offers the program, and under which caption.
// Where a list offers the program, and under which caption. The default: in
// no list.
struct ProgramListing {
    ProgramList list = ProgramList::None;
    int choice = 0;  // its button in the list, 0-5
    ListedOn machines = ListedOn::Every;
    bool outsideClubOnly = false;  // not offered in club mode (the custom programs)
    unsigned caption = 0;          // the caption's string
    const wchar_t* suffix = L"";   // after it (" 1" for the first custom program); "" for the string alone
};

// A race's distance, its workout's goal, in the two units.
struct RaceDistances {
    double miles = 0, km = 0;
};

// One program. The rows are written with designated initialisers, field by
// field; a field left out keeps the default below (no flag set, no level
// table, no sprints, in no list, no race).
struct ProgramRow {
    int number = -1;
    ProgramObject objects[4] = {};  // by tagMACHINE_TYPE: treadmill, elliptical, bike, climber
    ProgramChange change = ProgramChange::Restart;
    ProgramRepeat repeat = ProgramRepeat::Profile;
    CentrePanel panel = CentrePanel::Track;
    CountdownCaption caption = CountdownCaption::Workout;
    ProgramTab tab = ProgramTab::None;
    bool stages = false;           // timed stages with a stage readout (the fitness test)
    bool trackProgress = false;    // the lap track shows a progress bar (all but the open and the goal workouts)
    bool timeSteps = false;        // the workout's time can be stepped while it runs
    bool heartRateTarget = false;  // the incline control sets a heart-rate target
    bool wattsTarget = false;      // the incline control sets a watts target
    bool inclineTarget = false;    // the repeated workout's inclines are marked as targets
    int storedType = -1;           // tagPROGRAM_TYPE
    ProgramAdjustment adjustment = ProgramAdjustment::None;
    const char* levels[2] = {nullptr, nullptr};  // the level table's name (settings): on a treadmill, on other machines
    unsigned historyName = 0;             // the string the history names the stored type by; 0: the workout's title
    const wchar_t* nameSuffix = L"";      // after the name ("1" for the first custom program)
    const SprintPlan* sprints = nullptr;  // null: no sprints
    ProgramSetup setup = ProgramSetup::None;
    bool keysCoolDown = false;  // the speed and incline keys start the cool-down (the test runs the machine itself)
    bool scored = false;        // the stored workout carries a score
    bool pauseEnds = false;     // a pause ends the workout (the fitness test cannot be paused)
    ProgramListing listing;
    RaceDistances race;  // a race's goal; zero for a program that is no race
};

// Every program, in number order.
std::span<const ProgramRow> ProgramRows();

// Another table in place of the console's for as long as the object lives
// (tests: a program added as a row). Its rows are in number order from 0.
class ScopedProgramTable {
public:
    explicit ScopedProgramTable(std::span<const ProgramRow> rows);
    ~ScopedProgramTable();
    ScopedProgramTable(const ScopedProgramTable&) = delete;
    ScopedProgramTable& operator=(const ScopedProgramTable&) = delete;

private:
    std::span<const ProgramRow> _before;
};
// The row of a program number; numbers outside the table start the manual
// program and have no panel, caption or target of their own.
const ProgramRow& ProgramRowOf(int number);

ProgramObject ProgramObjectFor(int number, int machineType);
ProgramChange ProgramChangeRule(int number);
CentrePanel ProgramPanel(int number);
CountdownCaption ProgramCountdownCaption(int number);
ProgramTab ProgramTabOf(int number);
bool HasStages(int number);
bool ShowsTrackProgress(int number);
bool HasTimeSteps(int number);
bool HasHeartRateTarget(int number);
bool HasWattsTarget(int number);
bool HasInclineTarget(int number);
// The heart-rate target is a share of the maximum heart rate.
bool HeartRateTargetInPercent(int number);
// The program runs a stored workout again.
bool RepeatsStoredWorkout(int number);
int ProgramStoredType(int number);
// The program's sprints; null for a program without.
const SprintPlan* ProgramSprints(int number);
ProgramSetup ProgramSetupOf(int number);
// A race's distance, the goal of its workout, in miles or in kilometres; 0
// for a program that is no race.
double RaceDistance(int number, bool miles);
bool KeysStartCoolDown(int number);
bool PauseEndsProgram(int number);
// The program a workout-page tab asks for; -1 for a tab that opens a list.
int TabProgram(ProgramTab tab);
// The workout page's two lists of programs to change to (the programs tab's
// and the goals tab's, ProgramList above), six places each.
constexpr int kProgramListPlaces = 6;
// The row `list` offers at `place` (0 to 5) on the machine type, by the
// rows' listing: the one source of both the lists' captions and the program
// a button asks for. Null for a place that is empty there; a bike's lists
// are the bike's rows, every other type's the others'.
const ProgramRow* ListedRow(ProgramList list, int place, int machineType);
// The program number of ListedRow; -1 for an empty place or a machine type
// outside the four.
int ListedProgram(ProgramList list, int place, int machineType);
ProgramAdjustment ProgramAdjustmentOf(int number);
// The level table's name for the program on a treadmill or another machine;
// null without one.
const char* ProgramLevelTable(int number, bool treadmill);

// Questions on a stored workout's program type; false for unknown types.
bool RepeatKindOfType(int programType, ProgramRepeat* kind);
bool TypeHasHeartRateTarget(int programType);
bool TypeHasWattsTarget(int programType);
bool TypeHasScore(int programType);
// The first program that stores the type; -1 for unknown types.
int ProgramOfType(int programType);
// The history's name of a stored type: its string and what follows it; false
// for unknown types. A string 0 names the workout by its own title.
bool TypeHistoryName(int programType, unsigned* stringId, const wchar_t** suffix);
