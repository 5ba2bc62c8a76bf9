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
constexpr ListedOn Every = ListedOn::Every, Bike = ListedOn::Bike, NotBike = ListedOn::NotBike;
constexpr CountdownCaption kWorkout = CountdownCaption::Workout, kWarmUp = CountdownCaption::WarmUp;

// clang-format off
constexpr SprintPlan kBurst8Sprints = {
    1200, 16, 481, 349, 490,
    {{474, 473, 472, 471, 470, 469, 468, 467, 466, 465}, {474, 473, 489, 488, 487, 486, 485, 484, 483, 482}},
};

// One object on every machine.
#define ALL(o) {o, o, o, o}
// No level table of its own.
#define NONE {nullptr, nullptr}
// In no list of the workout page.
#define UNLISTED {L::None, 0, Every, false, 0, L""}

constexpr ProgramRow kPrograms[] = {
//   number                           objects: treadmill, elliptical, bike, climber          change             repeat          panel           caption   tab          stages track   steps  HR     watts  incline stored type, adjustment, level tables, history name and suffix, sprints, set-up page, keys cool down, scored, pause ends, listing
    {PROGRAM_MANUAL,                  ALL(O::Manual),                                         C::Nothing,        R::Profile,     P::Track,       kWorkout, T::None,     false, false,   true,  false, false, false,  PROGRAM_TYPE_MANUAL, A::ConfirmManual,       NONE,                             87,  L"", nullptr,         S::None,     false, false, false, {L::Programs, 0, Every, false, 87, L""}},
    {PROGRAM_INTERVALS,               {O::IntervalsTreadmill, O::Intervals, O::Intervals, O::Intervals}, C::LevelFromValue, R::Profile, P::Track, kWorkout, T::Programs, false, true, true, false, false, false, PROGRAM_TYPE_INTERVALS, A::Level,               {"IntervalsTread", "Intervals"}, 14,  L"", nullptr,         S::None,     false, false, false, {L::Programs, 1, Every, false, 14, L""}},
    {PROGRAM_FAT_BURN,                {O::FatBurnTreadmill, O::FatBurn, O::FatBurn, O::FatBurn}, C::LevelFromValue, R::Profile,     P::Track,       kWorkout, T::Programs, false, true,    true,  false, false, false,  PROGRAM_TYPE_FAT_BURN, A::Level,               {"FatBurnTread", "FatBurn"},     463, L"", nullptr,         S::None,     false, false, false, {L::Programs, 2, Every, false, 463, L""}},
    {PROGRAM_CUSTOM1,                 ALL(O::Custom1),                                        C::LevelIsUser,    R::Custom,      P::Track,       kWarmUp,  T::None,     false, true,    false, false, false, false,  PROGRAM_TYPE_CUSTOM1, A::ConfirmCustom,       NONE,                             8,   L" 1", nullptr,         S::None,     false, false, false, {L::Programs, 3, Every, true, 8, L" 1"}},
    {PROGRAM_CUSTOM2,                 ALL(O::Custom2),                                        C::LevelIsUser,    R::Custom,      P::Track,       kWarmUp,  T::None,     false, true,    false, false, false, false,  PROGRAM_TYPE_CUSTOM2, A::ConfirmCustom,       NONE,                             8,   L" 2", nullptr,         S::None,     false, false, false, {L::Programs, 4, Every, true, 8, L" 2"}},
    {PROGRAM_CUSTOM3,                 ALL(O::Custom3),                                        C::LevelIsUser,    R::Custom,      P::Track,       kWarmUp,  T::None,     false, true,    false, false, false, false,  PROGRAM_TYPE_CUSTOM3, A::ConfirmCustom,       NONE,                             8,   L" 3", nullptr,         S::None,     false, false, false, {L::Programs, 5, Every, true, 8, L" 3"}},
    {PROGRAM_REPEATED_PROFILE,        ALL(O::Manual),                                         C::Restart,        R::Profile,     P::Track,       kWorkout, T::None,     false, true,    true,  false, false, false,  PROGRAM_TYPE_MANUAL, A::None,                NONE,                             87,  L"", nullptr,         S::None,     false, false, false, UNLISTED},
    {PROGRAM_BURST8,                  {O::Burst8, O::Burst8, O::Burst8, O::Burst8Vertan},     C::LevelFromValue, R::AtStoredLevel, P::Track,       kWorkout, T::Burst,    false, true,    false, false, false, false,  PROGRAM_TYPE_BURST8, A::Level,               {"Burst8", "Burst8"},             12,  L"", &kBurst8Sprints, S::Level,    false, false, false, UNLISTED},
    {PROGRAM_FITNESS_TEST,            ALL(O::FitnessTest),                                    C::Restart,        R::FromStart,   P::FitnessTest, kWarmUp,  T::None,     true,  true,    false, false, false, false,  PROGRAM_TYPE_FITNESS_TEST, A::FitnessTestQuestion, NONE,                             15,  L"", nullptr,         S::UserData, true,  true, true,  UNLISTED},
    {PROGRAM_CALORIE_GOAL,            ALL(O::CalorieGoal),                                    C::GoalFromValue,  R::Profile,     P::Track,       kWorkout, T::Goals,    false, false,   false, false, false, false,  PROGRAM_TYPE_CALORIE_GOAL, A::CalorieGoal,         NONE,                             17,  L"", nullptr,         S::None,     false, false, false, {L::Goals, 3, Every, false, 17, L""}},
    {PROGRAM_DISTANCE_GOAL,           ALL(O::DistanceGoal),                                   C::GoalFromValue,  R::Profile,     P::Track,       kWorkout, T::Goals,    false, false,   false, false, false, false,  PROGRAM_TYPE_DISTANCE_GOAL, A::DistanceGoal,        NONE,                             18,  L"", nullptr,         S::None,     false, false, false, {L::Goals, 5, Every, false, 18, L""}},
    {PROGRAM_5K,                      ALL(O::Race5K),                                         C::DistanceGoal,   R::Profile,     P::Track,       kWorkout, T::Goals,    false, true,    false, false, false, false,  PROGRAM_TYPE_DISTANCE_GOAL, A::Level,               {"5K", "5K"},                     18,  L"", nullptr,         S::Goal,     false, false, false, {L::Goals, 0, NotBike, false, 9, L""}},
    {PROGRAM_10K,                     ALL(O::Race10K),                                        C::DistanceGoal,   R::Profile,     P::Track,       kWorkout, T::Goals,    false, true,    false, false, false, false,  PROGRAM_TYPE_DISTANCE_GOAL, A::Level,               {"10K", "10K"},                   18,  L"", nullptr,         S::None,     false, false, false, {L::Goals, 2, NotBike, false, 10, L""}},
    {PROGRAM_20K,                     ALL(O::Race20K),                                        C::DistanceGoal,   R::Profile,     P::Track,       kWorkout, T::Goals,    false, true,    false, false, false, false,  PROGRAM_TYPE_DISTANCE_GOAL, A::Level,               {"20K", "20K"},                   18,  L"", nullptr,         S::Goal,     false, false, false, {L::Goals, 0, Bike, false, 94, L""}},
    {PROGRAM_30K,                     ALL(O::Race30K),                                        C::DistanceGoal,   R::Profile,     P::Track,       kWorkout, T::Goals,    false, true,    false, false, false, false,  PROGRAM_TYPE_DISTANCE_GOAL, A::Level,               {"30K", "30K"},                   18,  L"", nullptr,         S::None,     false, false, false, {L::Goals, 2, Bike, false, 95, L""}},
    {PROGRAM_TARGET_HR,               ALL(O::TargetHR),                                       C::Restart,        R::TargetHR,    P::HeartRate,   kWarmUp,  T::None,     false, true,    true,  true,  false, false,  PROGRAM_TYPE_TARGET_HR, A::HeartRateQuestion,   NONE,                             99,  L"", nullptr,         S::HeartRate, false, false, false, UNLISTED},
    {PROGRAM_TARGET_HR_PERCENT,       ALL(O::TargetHR),                                       C::Restart,        R::TargetHR,    P::HeartRate,   kWarmUp,  T::None,     false, true,    true,  true,  false, false,  PROGRAM_TYPE_TARGET_HR_2, A::HeartRateQuestion,   NONE,                             99,  L"", nullptr,         S::None,     false, false, false, UNLISTED},
    {PROGRAM_TARGET_HR_SPEED,         ALL(O::TargetHR),                                       C::Restart,        R::TargetHR,    P::HeartRate,   kWarmUp,  T::None,     false, true,    true,  true,  false, false,  PROGRAM_TYPE_TARGET_HR_3, A::HeartRateQuestion,   NONE,                             99,  L"", nullptr,         S::None,     false, false, false, UNLISTED},
    {PROGRAM_TARGET_HR_SPEED_PERCENT, ALL(O::TargetHR),                                       C::Restart,        R::TargetHR,    P::HeartRate,   kWarmUp,  T::None,     false, true,    true,  true,  false, false,  PROGRAM_TYPE_TARGET_HR_4, A::HeartRateQuestion,   NONE,                             99,  L"", nullptr,         S::None,     false, false, false, UNLISTED},
    {PROGRAM_COURSE,                  ALL(O::Course),                                         C::Restart,        R::Course,      P::Course,      kWorkout, T::Course,   false, true,    true,  false, false, false,  PROGRAM_TYPE_COURSE, A::CourseLevel,         NONE,                             0,   L"", nullptr,         S::Course,   false, false, false, UNLISTED},
    {PROGRAM_CONSTANT_WATTS,          ALL(O::ConstantWatts),                                  C::Restart,        R::Watts,       P::Watts,       kWarmUp,  T::None,     false, true,    true,  false, true,  false,  PROGRAM_TYPE_CONSTANT_WATTS, A::WattsQuestion,       NONE,                             269, L"", nullptr,         S::None,     false, false, false, UNLISTED},
    {PROGRAM_REPEATED_TARGET_HR,      ALL(O::SavedTargetHR),                                  C::Restart,        R::TargetHR,    P::HeartRate,   kWarmUp,  T::None,     false, true,    true,  true,  false, true,   PROGRAM_TYPE_TARGET_HR_4, A::None,                NONE,                             99,  L"", nullptr,         S::None,     false, false, false, UNLISTED},
    {PROGRAM_REPEATED_WATTS,          ALL(O::SavedWatts),                                     C::Restart,        R::Watts,       P::Watts,       kWarmUp,  T::None,     false, true,    true,  false, true,  false,  PROGRAM_TYPE_CONSTANT_WATTS, A::WattsQuestion,       NONE,                             269, L"", nullptr,         S::None,     false, false, false, UNLISTED},
    {PROGRAM_REPEATED_CUSTOM,         ALL(O::SavedProfile),                                   C::Restart,        R::Profile,     P::Track,       kWarmUp,  T::None,     false, true,    true,  false, false, false,  PROGRAM_TYPE_SAVED_PROFILE, A::None,                NONE,                             8,   L"", nullptr,         S::None,     false, false, false, UNLISTED},
};

// Numbers outside the table: the manual program, nothing of their own.
constexpr ProgramRow kUnknown =
    {-1,                              ALL(O::Manual),                                         C::Restart,        R::Profile,     P::Track,       kWorkout, T::None,     false, true,    false, false, false, false,  -1, A::None,                NONE,                             0,   L"", nullptr,         S::None,     false, false, false, UNLISTED};
// clang-format on
#undef ALL
#undef NONE
#undef UNLISTED

constexpr bool RowsInNumberOrder() {
    for (int i = 0; i < (int)std::size(kPrograms); ++i)
        if (kPrograms[i].number != i) return false;
    return (int)std::size(kPrograms) == PROGRAM_NUMBER_COUNT;
}
static_assert(RowsInNumberOrder());

// Every row names objects of the enumeration: none is left for the console
// to stand in for.
constexpr bool ObjectsWithinTheEnumeration() {
    for (const ProgramRow& row : kPrograms)
        for (ProgramObject o : row.objects)
            if ((int)o < 0 || o >= ProgramObject::Count) return false;
    return true;
}
static_assert(ObjectsWithinTheEnumeration());

// A list's button offers one program on each machine, and every listed
// program has a button of its list.
constexpr bool OneProgramPerChoice() {
    for (const ProgramRow& a : kPrograms) {
        if (a.listing.list != ProgramList::None && (a.listing.choice < 0 || a.listing.choice >= kProgramListPlaces))
            return false;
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
    for (const ProgramRow& a : kPrograms)
        for (const ProgramRow& b : kPrograms)
            if (a.storedType == b.storedType && a.repeat != b.repeat) return false;
    return true;
}
static_assert(OneRepeatPerType());

constexpr bool SameText(const wchar_t* a, const wchar_t* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// The history names a stored type one way.
constexpr bool OneNamePerType() {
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

bool IsSaved(ProgramObject o) { return o == O::SavedProfile || o == O::SavedTargetHR || o == O::SavedWatts; }

std::span<const ProgramRow> g_rows = kPrograms;

// Whether a program that stores the type has the column set.
bool AnyRowOfType(int programType, bool ProgramRow::*column) {
    for (const ProgramRow& row : g_rows)
        if (row.storedType == programType && row.*column) return true;
    return false;
}

}  // namespace

std::span<const ProgramRow> ProgramRows() { return g_rows; }

ScopedProgramTable::ScopedProgramTable(std::span<const ProgramRow> rows) : _before(g_rows) { g_rows = rows; }
ScopedProgramTable::~ScopedProgramTable() { g_rows = _before; }

const ProgramRow& ProgramRowOf(int number) {
    return number >= 0 && number < (int)g_rows.size() ? g_rows[(size_t)number] : kUnknown;
}

ProgramObject ProgramObjectFor(int number, int machineType) {
    const ProgramRow& row = ProgramRowOf(number);
    return machineType >= MACHINE_TREADMILL && machineType <= MACHINE_VERTAN ? row.objects[machineType] : O::Manual;
}

ProgramChange ProgramChangeRule(int number) { return ProgramRowOf(number).change; }
CentrePanel ProgramPanel(int number) { return ProgramRowOf(number).panel; }
CountdownCaption ProgramCountdownCaption(int number) { return ProgramRowOf(number).caption; }
ProgramTab ProgramTabOf(int number) { return ProgramRowOf(number).tab; }
bool HasStages(int number) { return ProgramRowOf(number).stages; }
bool ShowsTrackProgress(int number) { return ProgramRowOf(number).trackProgress; }
bool HasTimeSteps(int number) { return ProgramRowOf(number).timeSteps; }
bool HasHeartRateTarget(int number) { return ProgramRowOf(number).heartRateTarget; }
bool HasWattsTarget(int number) { return ProgramRowOf(number).wattsTarget; }
bool HasInclineTarget(int number) { return ProgramRowOf(number).inclineTarget; }
int ProgramStoredType(int number) { return ProgramRowOf(number).storedType; }
ProgramAdjustment ProgramAdjustmentOf(int number) { return ProgramRowOf(number).adjustment; }
const SprintPlan* ProgramSprints(int number) { return ProgramRowOf(number).sprints; }
ProgramSetup ProgramSetupOf(int number) { return ProgramRowOf(number).setup; }
bool KeysStartCoolDown(int number) { return ProgramRowOf(number).keysCoolDown; }
bool PauseEndsProgram(int number) { return ProgramRowOf(number).pauseEnds; }

int TabProgram(ProgramTab tab) {
    const int index = (int)tab;
    return index >= 0 && index < (int)std::size(kTabPrograms) ? kTabPrograms[index] : -1;
}

const ProgramRow* ListedRow(ProgramList list, int place, int machineType) {
    if (list == ProgramList::None) return nullptr;
    const bool bike = machineType == MACHINE_BIKE;
    for (const ProgramRow& row : g_rows) {
        const ProgramListing& l = row.listing;
        if (l.list == list && l.choice == place &&
            (l.machines == ListedOn::Every || (l.machines == ListedOn::Bike) == bike))
            return &row;
    }
    return nullptr;
}

int ListedProgram(ProgramList list, int place, int machineType) {
    if (machineType < MACHINE_TREADMILL || machineType > MACHINE_VERTAN) return -1;
    const ProgramRow* row = ListedRow(list, place, machineType);
    return row ? row->number : -1;
}

const char* ProgramLevelTable(int number, bool treadmill) { return ProgramRowOf(number).levels[treadmill ? 0 : 1]; }

bool HeartRateTargetInPercent(int number) {
    const ProgramRow& row = ProgramRowOf(number);
    return row.heartRateTarget &&
           (row.storedType == PROGRAM_TYPE_TARGET_HR_2 || row.storedType == PROGRAM_TYPE_TARGET_HR_4);
}

bool RepeatsStoredWorkout(int number) { return IsSaved(ProgramRowOf(number).objects[MACHINE_TREADMILL]); }

bool RepeatKindOfType(int programType, ProgramRepeat* kind) {
    for (const ProgramRow& row : g_rows)
        if (row.storedType == programType) {
            *kind = row.repeat;
            return true;
        }
    return false;
}

bool TypeHasHeartRateTarget(int programType) { return AnyRowOfType(programType, &ProgramRow::heartRateTarget); }
bool TypeHasWattsTarget(int programType) { return AnyRowOfType(programType, &ProgramRow::wattsTarget); }
bool TypeHasScore(int programType) { return AnyRowOfType(programType, &ProgramRow::scored); }

int ProgramOfType(int programType) {
    for (const ProgramRow& row : g_rows)
        if (row.storedType == programType) return row.number;
    return -1;
}

bool TypeHistoryName(int programType, unsigned* stringId, const wchar_t** suffix) {
    for (const ProgramRow& row : g_rows)
        if (row.storedType == programType) {
            *stringId = row.historyName;
            *suffix = row.nameSuffix;
            return true;
        }
    return false;
}
