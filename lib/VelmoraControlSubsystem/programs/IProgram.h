// IProgram: the base of every workout program.
//
// So far it holds the one current workout record, `_activeWorkout`, which
// the running program fills once a tick and the GUI and the Wi-Fi client
// read under CWorkout::Lock (records/Workout.h). The program engine's
// thread, virtual operations and parameter block join this class with the
// engine. The record is defined once, in the control library; every other
// library and the console program use that one.
#pragma once

#include "records/Workout.h"

class IProgram {
public:
    static CWorkout _activeWorkout;
};
