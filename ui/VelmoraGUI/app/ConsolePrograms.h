// CConsolePrograms: the console's workout programs, one object of each that
// the program table names (ProgramObject), and the object a program number
// starts on a machine.
//
// Owned by the workout road (ConsoleWorkout.h) for the life of the main
// window; the objects' threads are stopped and joined by the window's end
// (its StopWorkers) before they go. The objects stand in an array in
// the enumeration's order, built by ObjectTable, whose static assertions
// refuse a list that leaves an object out, names one twice or swaps two: no
// entry can be missing and quietly stand for another program. The lookups
// are checked: an id outside the enumeration (a value cast from a number)
// has no object (null), never the manual program. GUI thread only.
#pragma once

#include "programs/ProgramConstantWatts.h"
#include "programs/ProgramGerkin.h"
#include "programs/ProgramGoal.h"
#include "programs/ProgramManual.h"
#include "programs/ProgramProfile.h"
#include "programs/ProgramQV.h"
#include "programs/ProgramTable.h"
#include "programs/ProgramTargetHR.h"

#include <array>
#include <cstddef>

constexpr size_t kProgramObjectCount = (size_t)ProgramObject::Count;

// One entry of the object table: the object of `Id`.
template <ProgramObject Id>
struct ProgramSlot {
    IProgram* object;
};

// Whether the ids name every program object once, in the enumeration's order.
template <ProgramObject... Ids>
constexpr bool EveryProgramObjectInOrder() {
    constexpr ProgramObject ids[] = {Ids...};
    if (sizeof...(Ids) != kProgramObjectCount) return false;
    for (size_t i = 0; i < sizeof...(Ids); ++i)
        if ((size_t)ids[i] != i) return false;
    return true;
}

// The objects indexed by their ids; compiles only for a complete list in order.
template <ProgramObject... Ids>
std::array<IProgram*, kProgramObjectCount> ProgramObjectTable(ProgramSlot<Ids>... slots) {
    static_assert(EveryProgramObjectInOrder<Ids...>(), "one program object for each ProgramObject, in its order");
    return {slots.object...};
}

class CConsolePrograms {
public:
    // The objects; the custom programs read their own database.
    CConsolePrograms();
    CConsolePrograms(const CConsolePrograms&) = delete;
    CConsolePrograms& operator=(const CConsolePrograms&) = delete;

    // The object of `id`; null for a value outside the enumeration.
    IProgram* Object(ProgramObject id) const;
    // The object the program table names for `number` on `machineType`
    // (numbers outside the table: the manual program, as the table says);
    // null when the table names no object of the console.
    IProgram* ForNumber(int number, int machineType) const;
    // Every object, in the enumeration's order.
    const std::array<IProgram*, kProgramObjectCount>& All() const { return _objects; }

    ProgramManual& Manual() { return _manual; }
    ProgramQV& Course() { return _course; }
    SavedProgramProfile& SavedProfile() { return _savedProfile; }
    SavedTargetHR& SavedTargetHeartRate() { return _savedTargetHR; }
    SavedProgramWatts& SavedWatts() { return _savedWatts; }

private:
    ProgramManual _manual;
    ProgramProfile _intervalsTreadmill;
    ProgramProfile _intervals;
    ProgramProfile _fatBurnTreadmill;
    ProgramProfile _fatBurn;
    ProgramProfile _custom1;
    ProgramProfile _custom2;
    ProgramProfile _custom3;
    ProgramProfile _burst8;
    ProgramProfile _burst8Vertan;
    ProgramGerkin _fitnessTest;
    ProgramCalorieGoal _calorieGoal;
    ProgramDistanceGoal _distanceGoal;
    ProgramProfile _race5K;
    ProgramProfile _race10K;
    ProgramProfile _race20K;
    ProgramProfile _race30K;
    ProgramTargetHR _targetHR;
    ProgramQV _course;
    ProgramConstantWatts _constantWatts;
    SavedTargetHR _savedTargetHR;
    SavedProgramWatts _savedWatts;
    SavedProgramProfile _savedProfile;
    const std::array<IProgram*, kProgramObjectCount> _objects;
};
