// The records' statics exist once, in the control library.
#include "programs/IProgram.h"

#include <gtest/gtest.h>

#include <memory>

extern "C" const void* RecordsProbe_ActiveWorkout();
extern "C" const void* RecordsProbe_WorkoutLock();

namespace {

struct LockOf : CWorkout {
    static const void* Address() { return std::addressof(_cs); }
};

TEST(RecordsOneCopy, TheCurrentWorkoutAndItsLockAreTheControlLibrarys) {
    EXPECT_EQ(RecordsProbe_ActiveWorkout(), (const void*)&IProgram::_activeWorkout);
    EXPECT_EQ(RecordsProbe_WorkoutLock(), LockOf::Address());
}

}  // namespace
