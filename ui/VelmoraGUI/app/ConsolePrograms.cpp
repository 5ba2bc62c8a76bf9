// CConsolePrograms: the program objects and their table.
#include "ConsolePrograms.h"

#include "settings/SystemSettings.h"

// Holds every program as a member and looks them up through _objects, a table of pointers to those
// members. Each ProgramSlot ties a ProgramObject id to its object at compile time, so a new
// program needs a member and a slot. ForNumber turns a program number and machine type into an id,
// and Object turns the id into a pointer. The pointers lead into this object, so they are not to
// be deleted by callers and are valid only while it lives.
CConsolePrograms::CConsolePrograms()
    : _intervalsTreadmill(L"Intervals Treadmill"), _intervals(L"Intervals"), _fatBurnTreadmill(L"Fat Burn Treadmill"),
      _fatBurn(L"Fat Burn"), _custom1(L"Custom 1"), _custom2(L"Custom 2"), _custom3(L"Custom 3"), _burst8(L"Burst 8"),
      _burst8Vertan(L"Burst8 Vertan"), _race5K(L"5K"), _race10K(L"10K"), _race20K(L"20K"), _race30K(L"30K"),
      _objects(ProgramObjectTable(
          ProgramSlot<ProgramObject::Manual>{&_manual},
          ProgramSlot<ProgramObject::IntervalsTreadmill>{&_intervalsTreadmill},
          ProgramSlot<ProgramObject::Intervals>{&_intervals},
          ProgramSlot<ProgramObject::FatBurnTreadmill>{&_fatBurnTreadmill},
          ProgramSlot<ProgramObject::FatBurn>{&_fatBurn}, ProgramSlot<ProgramObject::Custom1>{&_custom1},
          ProgramSlot<ProgramObject::Custom2>{&_custom2}, ProgramSlot<ProgramObject::Custom3>{&_custom3},
          ProgramSlot<ProgramObject::Burst8>{&_burst8}, ProgramSlot<ProgramObject::Burst8Vertan>{&_burst8Vertan},
          ProgramSlot<ProgramObject::FitnessTest>{&_fitnessTest},
          ProgramSlot<ProgramObject::CalorieGoal>{&_calorieGoal},
          ProgramSlot<ProgramObject::DistanceGoal>{&_distanceGoal}, ProgramSlot<ProgramObject::Race5K>{&_race5K},
          ProgramSlot<ProgramObject::Race10K>{&_race10K}, ProgramSlot<ProgramObject::Race20K>{&_race20K},
          ProgramSlot<ProgramObject::Race30K>{&_race30K}, ProgramSlot<ProgramObject::TargetHR>{&_targetHR},
          ProgramSlot<ProgramObject::Course>{&_course}, ProgramSlot<ProgramObject::ConstantWatts>{&_constantWatts},
          ProgramSlot<ProgramObject::SavedTargetHR>{&_savedTargetHR},
          ProgramSlot<ProgramObject::SavedWatts>{&_savedWatts},
          ProgramSlot<ProgramObject::SavedProfile>{&_savedProfile})) {
    // The three custom programs are built like the other named ones and differ by this database,
    // so it is set before anyone can fetch them.
    for (ProgramProfile* custom : {&_custom1, &_custom2, &_custom3})
        custom->SetDatabase(ProgramProfile::kCustomDatabase);
}

// The cast turns a negative id into a very large index, so the one comparison catches values
// outside the table at both ends and gives null.
IProgram* CConsolePrograms::Object(ProgramObject id) const {
    const size_t index = (size_t)id;
    return index < _objects.size() ? _objects[index] : nullptr;
}

// The machine type is needed because Intervals, Fat Burn and Burst 8 each have two objects. An id
// outside the table comes back as null, so callers check the result.
IProgram* CConsolePrograms::ForNumber(int number, int machineType) const {
    return Object(ProgramObjectFor(number, machineType));
}
