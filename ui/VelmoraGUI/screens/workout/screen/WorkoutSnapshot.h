// WorkoutSnapshot: what one refresh of the workout page reads of the workout
// record, copied under the record's lock so that the page and its parts draw
// outside it. The page takes one per WM_PROGRAM_DATA and hands it to each
// part; nothing keeps it beyond the refresh.
#pragma once

#include "programs/ProgramTable.h"
#include "records/Workout.h"

struct WorkoutSnapshot {
    CWorkoutInterval totals;
    CWorkoutInterval interval;
    int targetHeartRate = 0, maxHeartRate = 0;
    int pauseElapsed = 0, pauseRemaining = 0;
    int workoutLength = 0, coolDownLength = 0, warmUpLength = 0;
    int phaseRemaining = 0, phaseElapsed = 0;
    int segmentElapsed = 0, segmentRemaining = 0, segmentLength = 0, segment = 0;
    int targetLevel = -1;
    double targetIncline = -1.0, targetSpeed = -1.0;
    int state = 0;
};

inline WorkoutSnapshot TakeWorkoutSnapshot(const CWorkout& workout) {
    WorkoutSnapshot s;
    CWorkoutLock lock;
    s.totals = workout._totals;
    if (workout._currentInterval) s.interval = *workout._currentInterval;
    s.targetHeartRate = workout._targetHeartRate;
    s.maxHeartRate = workout._maxHeartRate;
    s.pauseElapsed = workout._pauseSeconds;
    s.pauseRemaining = workout._pauseRemaining;
    s.workoutLength = workout._workoutTime;
    s.coolDownLength = workout._cooldownTime;
    s.warmUpLength = workout._warmupTime;
    s.phaseRemaining = workout._remainingTime;
    s.phaseElapsed = workout._phaseTime;
    s.segmentElapsed = workout._runTime;
    s.segmentRemaining = workout._runRemaining;
    s.segmentLength = workout._runTarget;
    s.segment = workout._segment;
    s.targetLevel = workout._nextLevel;
    s.targetIncline = workout._nextIncline;
    s.targetSpeed = workout._nextSpeed;
    s.state = workout._state;
    return s;
}

// Whether the sprint program `program` runs its last segment, the cool-down.
inline bool InSprintCoolDown(const WorkoutSnapshot& s, int program) {
    const SprintPlan* sprints = ProgramSprints(program);
    return sprints && s.segment == sprints->coolDownSegment;
}
