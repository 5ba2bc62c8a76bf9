/*
 * Answers the console's questions about its programs from one constant table. A program number is
 * the index of its row, and most functions fetch that row and return one column, with a default
 * row for numbers outside the table. Other searches run the opposite way, from a stored workout's
 * type or a list's button to a row. What these searches rely on is checked at compile time, so an
 * edit of kPrograms that breaks a rule stops the build. Run-time lookups go through g_rows, which
 * a ScopedProgramTable can point at other rows while it lives; the compile-time checks cover
 * kPrograms alone.
 */
#include "programs/ProgramTable.h"

#include "settings/SettingsTypes.h"

namespace {

using O = ProgramObject;
using C = ProgramChange;
using R = ProgramRepeat;
using P = CentrePanel;
using T = ProgramTab;
using A = ProgramAdjustment;
using S = ProgramSetup;
using L = ProgramList;
constexpr ListedOn Bike = ListedOn::Bike, NotBike = ListedOn::NotBike;
constexpr CountdownCaption kWorkout = CountdownCaption::Workout, kWarmUp = CountdownCaption::WarmUp;

// clang-format off
constexpr SprintPlan kBurst8Sprints = {
    1200, 16, 481, 349, 490,
    {{474, 473, 472, 471, 470, 469, 468, 467, 466, 465}, {474, 473, 489, 488, 487, 486, 485, 484, 483, 482}},
};

// One object on every machine.
#define ALL(o) {o, o, o, o}

// A row must stand at the index equal to its number. The objects are indexed by machine type,
// treadmill first and Vertan last, and levels holds the treadmill's table name before the one for
// other machines. A column left out takes the default of its declaration, so a new row names just
// what differs. Rows that share a storedType, such as the four race rows and
// PROGRAM_DISTANCE_GOAL, must also share repeat, historyName and nameSuffix.
constexpr ProgramRow kPrograms[] = {
    {
        .number = PROGRAM_MANUAL,
        .objects = ALL(O::Manual),
        .change = C::Nothing,
        .repeat = R::Profile,
        .panel = P::Track,
        .caption = kWorkout,
        .tab = T::None,
        .timeSteps = true,
        .storedType = PROGRAM_TYPE_MANUAL,
        .adjustment = A::ConfirmManual,
        .historyName = 87,
        .setup = S::None,
        .listing = {.list = L::Programs, .choice = 0, .caption = 87},
    },
    {
        .number = PROGRAM_INTERVALS,
        .objects = {O::IntervalsTreadmill, O::Intervals, O::Intervals, O::Intervals},
        .change = C::LevelFromValue,
        .repeat = R::Profile,
        .panel = P::Track,
        .caption = kWorkout,
        .tab = T::Programs,
        .trackProgress = true,
        .timeSteps = true,
        .storedType = PROGRAM_TYPE_INTERVALS,
        .adjustment = A::Level,
        .levels = {"IntervalsTread", "Intervals"},
        .historyName = 14,
        .setup = S::None,
        .listing = {.list = L::Programs, .choice = 1, .caption = 14},
    },
    {
        .number = PROGRAM_FAT_BURN,
        .objects = {O::FatBurnTreadmill, O::FatBurn, O::FatBurn, O::FatBurn},
        .change = C::LevelFromValue,
        .repeat = R::Profile,
        .panel = P::Track,
        .caption = kWorkout,
        .tab = T::Programs,
        .trackProgress = true,
        .timeSteps = true,
        .storedType = PROGRAM_TYPE_FAT_BURN,
        .adjustment = A::Level,
        .levels = {"FatBurnTread", "FatBurn"},
        .historyName = 463,
        .setup = S::None,
        .listing = {.list = L::Programs, .choice = 2, .caption = 463},
    },
    {
        .number = PROGRAM_CUSTOM1,
        .objects = ALL(O::Custom1),
        .change = C::LevelIsUser,
        .repeat = R::Custom,
        .panel = P::Track,
        .caption = kWarmUp,
        .tab = T::None,
        .trackProgress = true,
        .storedType = PROGRAM_TYPE_CUSTOM1,
        .adjustment = A::ConfirmCustom,
        .historyName = 8,
        .nameSuffix = L" 1",
        .setup = S::None,
        .listing = {.list = L::Programs, .choice = 3, .outsideClubOnly = true, .caption = 8, .suffix = L" 1"},
    },
    {
        .number = PROGRAM_CUSTOM2,
        .objects = ALL(O::Custom2),
        .change = C::LevelIsUser,
        .repeat = R::Custom,
        .panel = P::Track,
        .caption = kWarmUp,
        .tab = T::None,
        .trackProgress = true,
        .storedType = PROGRAM_TYPE_CUSTOM2,
        .adjustment = A::ConfirmCustom,
        .historyName = 8,
        .nameSuffix = L" 2",
        .setup = S::None,
        .listing = {.list = L::Programs, .choice = 4, .outsideClubOnly = true, .caption = 8, .suffix = L" 2"},
    },
    {
        .number = PROGRAM_CUSTOM3,
        .objects = ALL(O::Custom3),
        .change = C::LevelIsUser,
        .repeat = R::Custom,
        .panel = P::Track,
        .caption = kWarmUp,
        .tab = T::None,
        .trackProgress = true,
        .storedType = PROGRAM_TYPE_CUSTOM3,
        .adjustment = A::ConfirmCustom,
        .historyName = 8,
        .nameSuffix = L" 3",
        .setup = S::None,
        .listing = {.list = L::Programs, .choice = 5, .outsideClubOnly = true, .caption = 8, .suffix = L" 3"},
    },
    {
        .number = PROGRAM_REPEATED_PROFILE,
        .objects = ALL(O::Manual),
        .change = C::Restart,
        .repeat = R::Profile,
        .panel = P::Track,
        .caption = kWorkout,
        .tab = T::None,
        .trackProgress = true,
        .timeSteps = true,
        .storedType = PROGRAM_TYPE_MANUAL,
        .adjustment = A::None,
        .historyName = 87,
        .setup = S::None,
    },
    {
        .number = PROGRAM_BURST8,
        .objects = {O::Burst8, O::Burst8, O::Burst8, O::Burst8Vertan},
        .change = C::LevelFromValue,
        .repeat = R::AtStoredLevel,
        .panel = P::Track,
        .caption = kWorkout,
        .tab = T::Burst,
        .trackProgress = true,
        .storedType = PROGRAM_TYPE_BURST8,
        .adjustment = A::Level,
        .levels = {"Burst8", "Burst8"},
        .historyName = 12,
        .sprints = &kBurst8Sprints,
        .setup = S::Level,
    },
    {
        .number = PROGRAM_FITNESS_TEST,
        .objects = ALL(O::FitnessTest),
        .change = C::Restart,
        .repeat = R::FromStart,
        .panel = P::FitnessTest,
        .caption = kWarmUp,
        .tab = T::None,
        .stages = true,
        .trackProgress = true,
        .storedType = PROGRAM_TYPE_FITNESS_TEST,
        .adjustment = A::FitnessTestQuestion,
        .historyName = 15,
        .setup = S::UserData,
        .keysCoolDown = true,
        .scored = true,
        .pauseEnds = true,
    },
    {
        .number = PROGRAM_CALORIE_GOAL,
        .objects = ALL(O::CalorieGoal),
        .change = C::GoalFromValue,
        .repeat = R::Profile,
        .panel = P::Track,
        .caption = kWorkout,
        .tab = T::Goals,
        .storedType = PROGRAM_TYPE_CALORIE_GOAL,
        .adjustment = A::CalorieGoal,
        .historyName = 17,
        .setup = S::None,
        .listing = {.list = L::Goals, .choice = 3, .caption = 17},
    },
    {
        .number = PROGRAM_DISTANCE_GOAL,
        .objects = ALL(O::DistanceGoal),
        .change = C::GoalFromValue,
        .repeat = R::Profile,
        .panel = P::Track,
        .caption = kWorkout,
        .tab = T::Goals,
        .storedType = PROGRAM_TYPE_DISTANCE_GOAL,
        .adjustment = A::DistanceGoal,
        .historyName = 18,
        .setup = S::None,
        .listing = {.list = L::Goals, .choice = 5, .caption = 18},
    },
    {
        .number = PROGRAM_5K,
        .objects = ALL(O::Race5K),
        .change = C::DistanceGoal,
        .repeat = R::Profile,
        .panel = P::Track,
        .caption = kWorkout,
        .tab = T::Goals,
        .trackProgress = true,
        .storedType = PROGRAM_TYPE_DISTANCE_GOAL,
        .adjustment = A::Level,
        .levels = {"5K", "5K"},
        .historyName = 18,
        .setup = S::Goal,
        .listing = {.list = L::Goals, .choice = 0, .machines = NotBike, .caption = 9},
        .race = {.miles = 3.106855, .km = 5},
    },
    {
        .number = PROGRAM_10K,
        .objects = ALL(O::Race10K),
        .change = C::DistanceGoal,
        .repeat = R::Profile,
        .panel = P::Track,
        .caption = kWorkout,
        .tab = T::Goals,
        .trackProgress = true,
        .storedType = PROGRAM_TYPE_DISTANCE_GOAL,
        .adjustment = A::Level,
        .levels = {"10K", "10K"},
        .historyName = 18,
        .setup = S::None,
        .listing = {.list = L::Goals, .choice = 2, .machines = NotBike, .caption = 10},
        .race = {.miles = 6.21371, .km = 10},
    },
    {
        .number = PROGRAM_20K,
        .objects = ALL(O::Race20K),
        .change = C::DistanceGoal,
        .repeat = R::Profile,
        .panel = P::Track,
        .caption = kWorkout,
        .tab = T::Goals,
        .trackProgress = true,
        .storedType = PROGRAM_TYPE_DISTANCE_GOAL,
        .adjustment = A::Level,
        .levels = {"20K", "20K"},
        .historyName = 18,
        .setup = S::Goal,
        .listing = {.list = L::Goals, .choice = 0, .machines = Bike, .caption = 94},
        .race = {.miles = 12.42742, .km = 20},
    },
    {
        .number = PROGRAM_30K,
        .objects = ALL(O::Race30K),
        .change = C::DistanceGoal,
        .repeat = R::Profile,
        .panel = P::Track,
        .caption = kWorkout,
        .tab = T::Goals,
        .trackProgress = true,
        .storedType = PROGRAM_TYPE_DISTANCE_GOAL,
        .adjustment = A::Level,
        .levels = {"30K", "30K"},
        .historyName = 18,
        .setup = S::None,
        .listing = {.list = L::Goals, .choice = 2, .machines = Bike, .caption = 95},
        .race = {.miles = 18.64113, .km = 30},
    },
    {
        .number = PROGRAM_TARGET_HR,
        .objects = ALL(O::TargetHR),
        .change = C::Restart,
        .repeat = R::TargetHR,
        .panel = P::HeartRate,
        .caption = kWarmUp,
        .tab = T::None,
        .trackProgress = true,
        .timeSteps = true,
        .heartRateTarget = true,
        .storedType = PROGRAM_TYPE_TARGET_HR,
        .adjustment = A::HeartRateQuestion,
        .historyName = 99,
        .setup = S::HeartRate,
    },
    {
        .number = PROGRAM_TARGET_HR_PERCENT,
        .objects = ALL(O::TargetHR),
        .change = C::Restart,
        .repeat = R::TargetHR,
        .panel = P::HeartRate,
        .caption = kWarmUp,
        .tab = T::None,
        .trackProgress = true,
        .timeSteps = true,
        .heartRateTarget = true,
        .storedType = PROGRAM_TYPE_TARGET_HR_2,
        .adjustment = A::HeartRateQuestion,
        .historyName = 99,
        .setup = S::None,
    },
    {
        .number = PROGRAM_TARGET_HR_SPEED,
        .objects = ALL(O::TargetHR),
        .change = C::Restart,
        .repeat = R::TargetHR,
        .panel = P::HeartRate,
        .caption = kWarmUp,
        .tab = T::None,
        .trackProgress = true,
        .timeSteps = true,
        .heartRateTarget = true,
        .storedType = PROGRAM_TYPE_TARGET_HR_3,
        .adjustment = A::HeartRateQuestion,
        .historyName = 99,
        .setup = S::None,
    },
    {
        .number = PROGRAM_TARGET_HR_SPEED_PERCENT,
        .objects = ALL(O::TargetHR),
        .change = C::Restart,
        .repeat = R::TargetHR,
        .panel = P::HeartRate,
        .caption = kWarmUp,
        .tab = T::None,
        .trackProgress = true,
        .timeSteps = true,
        .heartRateTarget = true,
        .storedType = PROGRAM_TYPE_TARGET_HR_4,
        .adjustment = A::HeartRateQuestion,
        .historyName = 99,
        .setup = S::None,
    },
    {
        .number = PROGRAM_COURSE,
        .objects = ALL(O::Course),
        .change = C::Restart,
        .repeat = R::Course,
        .panel = P::Course,
        .caption = kWorkout,
        .tab = T::Course,
        .trackProgress = true,
        .timeSteps = true,
        .storedType = PROGRAM_TYPE_COURSE,
        .adjustment = A::CourseLevel,
        .historyName = 0,
        .setup = S::Course,
    },
    {
        .number = PROGRAM_CONSTANT_WATTS,
        .objects = ALL(O::ConstantWatts),
        .change = C::Restart,
        .repeat = R::Watts,
        .panel = P::Watts,
        .caption = kWarmUp,
        .tab = T::None,
        .trackProgress = true,
        .timeSteps = true,
        .wattsTarget = true,
        .storedType = PROGRAM_TYPE_CONSTANT_WATTS,
        .adjustment = A::WattsQuestion,
        .historyName = 269,
        .setup = S::None,
    },
    {
        .number = PROGRAM_REPEATED_TARGET_HR,
        .objects = ALL(O::SavedTargetHR),
        .change = C::Restart,
        .repeat = R::TargetHR,
        .panel = P::HeartRate,
        .caption = kWarmUp,
        .tab = T::None,
        .trackProgress = true,
        .timeSteps = true,
        .heartRateTarget = true,
        .inclineTarget = true,
        .storedType = PROGRAM_TYPE_TARGET_HR_4,
        .adjustment = A::None,
        .historyName = 99,
        .setup = S::None,
    },
    {
        .number = PROGRAM_REPEATED_WATTS,
        .objects = ALL(O::SavedWatts),
        .change = C::Restart,
        .repeat = R::Watts,
        .panel = P::Watts,
        .caption = kWarmUp,
        .tab = T::None,
        .trackProgress = true,
        .timeSteps = true,
        .wattsTarget = true,
        .storedType = PROGRAM_TYPE_CONSTANT_WATTS,
        .adjustment = A::WattsQuestion,
        .historyName = 269,
        .setup = S::None,
    },
    {
        .number = PROGRAM_REPEATED_CUSTOM,
        .objects = ALL(O::SavedProfile),
        .change = C::Restart,
        .repeat = R::Profile,
        .panel = P::Track,
        .caption = kWarmUp,
        .tab = T::None,
        .trackProgress = true,
        .timeSteps = true,
        .storedType = PROGRAM_TYPE_SAVED_PROFILE,
        .adjustment = A::None,
        .historyName = 8,
        .setup = S::None,
    },
};

// Numbers outside the table: the manual program, nothing of their own.
constexpr ProgramRow kUnknown = {
    .number = -1,
    .objects = ALL(O::Manual),
    .change = C::Restart,
    .repeat = R::Profile,
    .panel = P::Track,
    .caption = kWorkout,
    .tab = T::None,
    .trackProgress = true,
    .storedType = -1,
    .adjustment = A::None,
    .historyName = 0,
    .setup = S::None,
};
// clang-format on
#undef ALL

// ProgramRowOf indexes by position and does not compare the row's number, so a row out of place
// would silently answer for another program.
constexpr bool RowsInNumberOrder() {
    for (int i = 0; i < (int)std::size(kPrograms); ++i)
        if (kPrograms[i].number != i) return false;
    // The loop alone would accept a table whose last rows are missing; comparing the count makes a
    // new program number without a row fail the build.
    return (int)std::size(kPrograms) == PROGRAM_NUMBER_COUNT;
}
static_assert(RowsInNumberOrder());

// Every row names objects of the enumeration: none is left for the console
// to stand in for.
constexpr bool ObjectsWithinTheEnumeration() {
    // Count is the number of objects and not an object itself, so a row holding it is refused too.
    for (const ProgramRow& row : kPrograms)
        for (ProgramObject o : row.objects)
            if ((int)o < 0 || o >= ProgramObject::Count) return false;
    return true;
}
static_assert(ObjectsWithinTheEnumeration());

// A list's button offers one program on each machine, and every listed
// program has a button of its list.
constexpr bool OneProgramPerChoice() {
    // Two rows clash when they share a list and a choice and can appear on the same machine.
    // PROGRAM_5K and PROGRAM_20K both hold choice 0 of the goals, yet pass because one is listed
    // for bikes and the other for the rest; if either were listed on every machine, the build
    // would fail. ListedRow returns the first match, so the second of two clashing rows could not
    // be reached by its button.
    for (const ProgramRow& a : kPrograms) {
        // Rows in no list are exempt. For the others a choice below 0 or from kProgramListPlaces
        // up would belong to no button.
        if (a.listing.list != ProgramList::None && (a.listing.choice < 0 || a.listing.choice >= kProgramListPlaces))
            return false;
        // The address test keeps a row from clashing with itself. Each pair is met in both orders,
        // which costs only compile time.
        for (const ProgramRow& b : kPrograms)
            if (&a != &b && a.listing.list != ProgramList::None && a.listing.list == b.listing.list &&
                a.listing.choice == b.listing.choice &&
                (a.listing.machines == b.listing.machines || a.listing.machines == ListedOn::Every ||
                 b.listing.machines == ListedOn::Every))
                return false;
    }
    return true;
}
static_assert(OneProgramPerChoice());

// A stored workout is repeated by its type alone: programs that store one
// type repeat it one way.
constexpr bool OneRepeatPerType() {
    // RepeatKindOfType stops at the first row of a type, so rows sharing one must agree.
    // PROGRAM_MANUAL and PROGRAM_REPEATED_PROFILE both store PROGRAM_TYPE_MANUAL and both repeat
    // as a profile.
    for (const ProgramRow& a : kPrograms)
        for (const ProgramRow& b : kPrograms)
            if (a.storedType == b.storedType && a.repeat != b.repeat) return false;
    return true;
}
static_assert(OneRepeatPerType());

// A comparison that can run in a constant expression. Neither text may be null, so a row without a
// suffix needs an empty text in that column, not a null pointer.
constexpr bool SameText(const wchar_t* a, const wchar_t* b) {
    while (*a && *a == *b) ++a, ++b;
    // The loop stops at the first difference or at the end of a, so the texts are equal only if
    // both ended there: " 1" against " 12" stops with the terminator facing the 2 and gives false.
    return *a == *b;
}

// The history names a stored type one way.
constexpr bool OneNamePerType() {
    // TypeHistoryName also takes the first row of a type. The custom programs share name 8 with
    // different suffixes, which is allowed because each stores a type of its own. The suffixes are
    // compared as text, since equal literals need not share an address.
    for (const ProgramRow& a : kPrograms)
        for (const ProgramRow& b : kPrograms)
            if (a.storedType == b.storedType &&
                (a.historyName != b.historyName || !SameText(a.nameSuffix, b.nameSuffix)))
                return false;
    return true;
}
static_assert(OneNamePerType());

// The program each tab asks for, in the tabs' order.
constexpr int kTabPrograms[] = {-1, PROGRAM_BURST8, PROGRAM_FITNESS_TEST, -1, PROGRAM_TARGET_HR, PROGRAM_COURSE};

// PROGRAM_REPEATED_PROFILE is not among these, although its name suggests it: that row runs on the
// manual object.
bool IsSaved(ProgramObject o) { return o == O::SavedProfile || o == O::SavedTargetHR || o == O::SavedWatts; }

// Run-time lookups read this view and not kPrograms. It has no lock, so it may be exchanged only
// while no other thread is looking programs up.
std::span<const ProgramRow> g_rows = kPrograms;

// Whether a program that stores the type has the column set.
bool AnyRowOfType(int programType, bool ProgramRow::*column) {
    // The column is passed as a pointer to member, so one loop serves several questions. One row
    // with the flag is enough, even if another row storing the same type lacks it; a type that no
    // row stores gives false.
    for (const ProgramRow& row : g_rows)
        if (row.storedType == programType && row.*column) return true;
    return false;
}

}  // namespace

// Returns the view as it is now; a copy taken before a ScopedProgramTable begins or ends goes on
// showing the earlier rows.
std::span<const ProgramRow> ProgramRows() { return g_rows; }

// Keeps the present view and installs the new one without copying any row, so the caller's rows
// must outlive this object. They must also stand in number order from 0, because ProgramRowOf
// indexes them by position and the compile-time checks do not see them.
ScopedProgramTable::ScopedProgramTable(std::span<const ProgramRow> rows) : _before(g_rows) { g_rows = rows; }
// Puts back the view found at construction, which need not be kPrograms: an inner object gives the
// outer one's rows back. Nested objects must therefore end in reverse order, as local variables
// do.
ScopedProgramTable::~ScopedProgramTable() { g_rows = _before; }

// Negative numbers and those past the end give kUnknown, so the caller gets a valid row for any
// number and the functions below need no check of their own. The sign is tested before the cast,
// which would turn -1 into a huge index. The reference points into the table in use, so it must
// not be kept beyond the life of a ScopedProgramTable's rows.
const ProgramRow& ProgramRowOf(int number) {
    return number >= 0 && number < (int)g_rows.size() ? g_rows[(size_t)number] : kUnknown;
}

ProgramObject ProgramObjectFor(int number, int machineType) {
    const ProgramRow& row = ProgramRowOf(number);
    // The machine type is checked because it indexes the four objects directly; a type outside the
    // range gets the manual program. An unknown program number on a known machine ends there too,
    // through kUnknown.
    return machineType >= MACHINE_TREADMILL && machineType <= MACHINE_VERTAN ? row.objects[machineType] : O::Manual;
}

// From here on a number without a row is not an error: it gets the columns of kUnknown, for
// instance Restart as its change rule and the track as its panel. A caller that must tell unknown
// programs apart has to check the number itself.
ProgramChange ProgramChangeRule(int number) { return ProgramRowOf(number).change; }
CentrePanel ProgramPanel(int number) { return ProgramRowOf(number).panel; }
CountdownCaption ProgramCountdownCaption(int number) { return ProgramRowOf(number).caption; }
ProgramTab ProgramTabOf(int number) { return ProgramRowOf(number).tab; }
bool HasStages(int number) { return ProgramRowOf(number).stages; }
// True for unknown numbers as well, because kUnknown sets this column.
bool ShowsTrackProgress(int number) { return ProgramRowOf(number).trackProgress; }
bool HasTimeSteps(int number) { return ProgramRowOf(number).timeSteps; }
bool HasHeartRateTarget(int number) { return ProgramRowOf(number).heartRateTarget; }
bool HasWattsTarget(int number) { return ProgramRowOf(number).wattsTarget; }
bool HasInclineTarget(int number) { return ProgramRowOf(number).inclineTarget; }
// Several programs may give the same type, so this cannot be undone exactly; ProgramOfType returns
// the first of them. Unknown numbers give -1.
int ProgramStoredType(int number) { return ProgramRowOf(number).storedType; }
ProgramAdjustment ProgramAdjustmentOf(int number) { return ProgramRowOf(number).adjustment; }
// The plan is constant data that the caller does not own. In kPrograms only PROGRAM_BURST8 names
// one.
const SprintPlan* ProgramSprints(int number) { return ProgramRowOf(number).sprints; }
ProgramSetup ProgramSetupOf(int number) { return ProgramRowOf(number).setup; }
// In kPrograms only PROGRAM_FITNESS_TEST sets this column, and the same holds for the one behind
// PauseEndsProgram.
bool KeysStartCoolDown(int number) { return ProgramRowOf(number).keysCoolDown; }
bool PauseEndsProgram(int number) { return ProgramRowOf(number).pauseEnds; }

// Each unit has its own stored figure and nothing is converted, so the 5K race is exactly 5 in
// kilometres and 3.106855 in miles.
double RaceDistance(int number, bool miles) {
    const RaceDistances& race = ProgramRowOf(number).race;
    return miles ? race.miles : race.km;
}

int TabProgram(ProgramTab tab) {
    // The tab's value is the index into kTabPrograms, so a tab added to the enumeration needs its
    // entry at the same position, or the tabs after it would ask for the wrong programs.
    const int index = (int)tab;
    // A result of -1 covers two cases: a tab that asks for no particular program, as the first and
    // fourth entries do, and a value outside the array.
    return index >= 0 && index < (int)std::size(kTabPrograms) ? kTabPrograms[index] : -1;
}

// Finds the row behind a list's button. Machines differ only as bike or not: place 0 of the goals
// is PROGRAM_20K on a bike and PROGRAM_5K on the others. Null means that the list offers nothing
// at that place; otherwise the pointer leads into the table in use.
const ProgramRow* ListedRow(ProgramList list, int place, int machineType) {
    // Rows in no list carry ProgramList::None themselves, so without this line a search for None
    // could match one of them by its choice.
    if (list == ProgramList::None) return nullptr;
    const bool bike = machineType == MACHINE_BIKE;
    for (const ProgramRow& row : g_rows) {
        const ProgramListing& l = row.listing;
        // With ListedOn::Every accepted first, a row is left as bike or not bike, and comparing
        // that with the machine settles both cases at once. OneProgramPerChoice makes the first
        // match the only one in kPrograms.
        if (l.list == list && l.choice == place &&
            (l.machines == ListedOn::Every || (l.machines == ListedOn::Bike) == bike))
            return &row;
    }
    return nullptr;
}

// The type is checked here because ListedRow would take any unknown machine for "not a bike" and
// offer it a program. The result is -1 both for such a machine and for a place without a program.
int ListedProgram(ProgramList list, int place, int machineType) {
    if (machineType < MACHINE_TREADMILL || machineType > MACHINE_VERTAN) return -1;
    const ProgramRow* row = ListedRow(list, place, machineType);
    return row ? row->number : -1;
}

// The flag chooses between the two names of a row: PROGRAM_INTERVALS gives "IntervalsTread" on a
// treadmill and "Intervals" elsewhere, while the race rows hold the same name twice.
const char* ProgramLevelTable(int number, bool treadmill) { return ProgramRowOf(number).levels[treadmill ? 0 : 1]; }

bool HeartRateTargetInPercent(int number) {
    const ProgramRow& row = ProgramRowOf(number);
    // Percent goes by the stored type, so PROGRAM_REPEATED_TARGET_HR counts as well: it stores
    // PROGRAM_TYPE_TARGET_HR_4 like PROGRAM_TARGET_HR_SPEED_PERCENT. The flag comes first, so a
    // row without a heart rate target gives false whatever its type.
    return row.heartRateTarget &&
           (row.storedType == PROGRAM_TYPE_TARGET_HR_2 || row.storedType == PROGRAM_TYPE_TARGET_HR_4);
}

// Looking at the treadmill's object is enough because the rows with saved objects use one object
// on every machine; a row that differed by machine would need the machine type here. Unknown
// numbers resolve to the manual object and give false.
bool RepeatsStoredWorkout(int number) { return IsSaved(ProgramRowOf(number).objects[MACHINE_TREADMILL]); }

// When no row stores the type, the result is false and *kind is left as it was, so the caller must
// test the result before using it. OneRepeatPerType is what makes the first match sufficient.
bool RepeatKindOfType(int programType, ProgramRepeat* kind) {
    for (const ProgramRow& row : g_rows)
        if (row.storedType == programType) {
            *kind = row.repeat;
            return true;
        }
    return false;
}

// These three take the type saved with a workout, not a program number; passing a number would
// compile, since both are int, but look up the wrong thing.
bool TypeHasHeartRateTarget(int programType) { return AnyRowOfType(programType, &ProgramRow::heartRateTarget); }
bool TypeHasWattsTarget(int programType) { return AnyRowOfType(programType, &ProgramRow::wattsTarget); }
bool TypeHasScore(int programType) { return AnyRowOfType(programType, &ProgramRow::scored); }

// The first row in table order wins, so the number need not be that of the program the workout ran
// under: PROGRAM_TYPE_DISTANCE_GOAL gives PROGRAM_DISTANCE_GOAL even for a 5K race. Moving rows
// would change such answers. A type that no row stores gives -1.
int ProgramOfType(int programType) {
    for (const ProgramRow& row : g_rows)
        if (row.storedType == programType) return row.number;
    return -1;
}

// Both outputs are written only when the result is true. The suffix points to the row's own text,
// so the caller must not free it. A custom workout gets name 8 with its own suffix, such as " 2",
// and OneNamePerType makes the first matching row as good as any other.
bool TypeHistoryName(int programType, unsigned* stringId, const wchar_t** suffix) {
    for (const ProgramRow& row : g_rows)
        if (row.storedType == programType) {
            *stringId = row.historyName;
            *suffix = row.nameSuffix;
            return true;
        }
    return false;
}
