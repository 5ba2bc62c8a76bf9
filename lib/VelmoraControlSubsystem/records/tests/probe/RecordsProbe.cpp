// A shared library apart from the control library that uses the records'
// statics: the one-copy test compares what it sees with what the test
// program sees.
#include "programs/IProgram.h"

#include <memory>

namespace {

struct LockOf : CWorkout {
    static const void* Address() { return std::addressof(_cs); }
};

struct ProgramSettingsOf : IProgram {
    static const void* Address() { return &_settings; }
};

}  // namespace

extern "C" const void* RecordsProbe_ActiveWorkout() { return &IProgram::_activeWorkout; }
extern "C" const void* RecordsProbe_WorkoutLock() { return LockOf::Address(); }
extern "C" const void* RecordsProbe_ProgramSettings() { return ProgramSettingsOf::Address(); }
extern "C" const void* RecordsProbe_UseQVForMusic() { return &IProgram::_useQVForMusic; }
