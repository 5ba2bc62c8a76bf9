#include "programs/IProgram.h"

// The current workout. Built while the library loads; its constructor
// touches neither the clock nor the lock.
CWorkout IProgram::_activeWorkout;
