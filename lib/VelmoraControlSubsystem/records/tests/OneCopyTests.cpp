// The records' statics exist once, in the control library.
#include "programs/IProgram.h"

#include <gtest/gtest.h>

#include <memory>

// Each probe returns an address to compare with the one this test sees. Equal addresses prove one
// shared object; equal values could also come from two copies.
extern "C" const void* RecordsProbe_ActiveWorkout();
extern "C" const void* RecordsProbe_WorkoutLock();
extern "C" const void* RecordsProbe_ProgramSettings();
extern "C" const void* RecordsProbe_UseQVForMusic();

namespace {

// Deriving from CWorkout lets the lock be named from inside the class; std::addressof gives its
// real address even if its type overloads the & operator.
struct LockOf : CWorkout {
    static const void* Address() { return std::addressof(_cs); }
};

struct ProgramSettingsOf : IProgram {
    static const void* Address() { return &_settings; }
};

TEST(RecordsOneCopy, TheCurrentWorkoutAndItsLockAreTheControlLibrarys) {
    EXPECT_EQ(RecordsProbe_ActiveWorkout(), (const void*)&IProgram::_activeWorkout);
    EXPECT_EQ(RecordsProbe_WorkoutLock(), LockOf::Address());
}

TEST(RecordsOneCopy, TheProgramsSharedParametersAreTheControlLibrarys) {
    EXPECT_EQ(RecordsProbe_ProgramSettings(), ProgramSettingsOf::Address());
    EXPECT_EQ(RecordsProbe_UseQVForMusic(), (const void*)&IProgram::_useQVForMusic);
}

}  // namespace
