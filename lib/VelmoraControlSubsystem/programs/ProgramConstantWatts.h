// Constant-watts programs, for machines with a brake (bike, elliptical,
// Vertan). ProgramConstantWatts (type 14) holds the user's power at the
// record's target watts: after a warm-up at level 1 it picks, at once and
// then every 20 seconds, the level whose power at the user's cadence comes
// nearest the target (moving at most half the level range a step) and hands
// the machine the bracket of the two levels around the target, so that the
// brake holds the target between them. WM_PROGRAM_SET_LEVEL carries a new
// target in watts. SavedProgramWatts repeats a stored constant-watts
// workout, stepping through its intervals' target watts; it answers 0 to
// every message, so its thread ends at the WM_QUIT that Stop posts.
#pragma once

#include "programs/IProgram.h"
#include "records/AverageHelper.h"

class ProgramConstantWatts : public IProgram {
public:
    ProgramConstantWatts() : _controlLevel(1), _rpmAverage(5), _controlTimer(0) {}
    ~ProgramConstantWatts() { StopAndWait(WorkoutSave::No, MachineStop::No); }

protected:
    int TranslateMessage(MSG* msg) override;
    void InitInstance() override;
    void TermInstance() override;
    // The control law: only in the workout state.
    void RunControl();

    int _controlLevel;
    AverageHelper _rpmAverage;  // whole rpm, non-zero samples only
    unsigned int _controlTimer;

private:
    void OnTick();
};

class SavedProgramWatts : public ProgramConstantWatts {
public:
    SavedProgramWatts() : _savedWorkout(nullptr), _intervalIndex(0) {}
    ~SavedProgramWatts() { StopAndWait(WorkoutSave::No, MachineStop::No); }

    using IProgram::Start;
    // The stored workout to repeat (not owned); set before the program starts.
    void InitWorkout(CWorkout* workout) { _savedWorkout = workout; }
    // Starts fresh at the first stored interval's target, on the machine of the last run.
    void Start(WorkoutSettings* settings, HWND window);

protected:
    int TranslateMessage(MSG* msg) override;
    void InitInstance() override;

    CWorkout* _savedWorkout;
    int _intervalIndex;
};
