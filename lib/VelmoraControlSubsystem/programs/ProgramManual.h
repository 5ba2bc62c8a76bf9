// ProgramManual: the workout without a control law.
//
// It starts the machine at the set-up page's speed, incline and level and
// then carries out only what the user asks (speed, incline, level, time)
// and what the Vandero link delivers. A workout with a time ends on the
// tick its time is up (WM_WORKOUT_FINISH); an open-ended one (time -1)
// counts up until the user stops, or until a cool-down of the cool-down
// setting's length has run. Program-type code 0. Owned by the console's
// main window, like every program; see IProgram for threads and messages.
#pragma once

#include "programs/IProgram.h"

class ProgramManual : public IProgram {
public:
    ProgramManual() = default;
    // Stops the program thread and waits for it: the thread uses this object.
    ~ProgramManual() { StopAndWait(WorkoutSave::No, MachineStop::No); }

protected:
    int TranslateMessage(MSG* msg) override;
    void InitInstance() override;

private:
    void OnTick();
    int OnSetLevel(WPARAM level);
    int OnSetIncline(WPARAM inclineTimes10);
    int OnSetSpeed(WPARAM speedTimes10, int baseResult);
    int OnChangeTime(WPARAM seconds, int baseResult);
    void FollowInclineToStart();

    // A treadmill's incline motor starts where the last workout (or a pulled
    // safety key) left it and takes seconds to reach the start incline: until
    // then the readout follows the machine's reading, so that it never shows
    // the last workout's incline and a key steps from where the machine is.
    bool _followIncline = false;
    int _followTarget = 0;     // the start incline x 10 rounded
    int _reportedIncline = 0;  // the reading last reported, x 10 rounded
};
