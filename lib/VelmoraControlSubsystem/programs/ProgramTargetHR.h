// Target heart-rate programs. ProgramTargetHR keeps the user's averaged
// heart rate near the record's target: after a warm-up it changes the speed
// (kinds 15 and 16) or the treadmill's incline or the brake's level (kinds 11
// and 12) in small steps, more often the farther the heart rate is from the
// target. It shows the hold-the-grips notice after 30 ticks without a pulse,
// stops steering (and slows a treadmill every 10 ticks) after 60, and ends
// the workout (WM_WORKOUT_FINISH) while the heart rate is 25 or more above
// the target once the 60-tick hold-off after the start or a target change is
// over. WM_PROGRAM_SET_LEVEL carries a new target (beats, or percent of the
// maximum for kinds 12 and 16). SavedTargetHR repeats a stored target
// heart-rate workout, changing the target when the stored one changed; it
// answers 0 to every message, so its thread ends at Stop's WM_QUIT.
#pragma once

#include "programs/IProgram.h"
#include "records/AverageHelper.h"

class ProgramTargetHR : public IProgram {
public:
    ProgramTargetHR() : _heartRateAverage(4), _controlTimer(0), _noPulseTicks(0), _holdOff(0) {}
    ~ProgramTargetHR() { StopAndWait(WorkoutSave::No, MachineStop::No); }

protected:
    int TranslateMessage(MSG* msg) override;
    void InitInstance() override;
    void TermInstance() override;
    void StartCooldown(bool fromProgram) override;
    // The control steps, given the reading and the averaged heart rate.
    void RunSpeedControl(int reading, int average);
    void RunInclineControl(int reading, int average);

    AverageHelper _heartRateAverage;
    unsigned int _controlTimer;
    int _noPulseTicks;
    int _holdOff;

    bool SpeedKind() const;    // kinds 15 and 16 (codes): the speed is steered
    bool PercentKind() const;  // codes 12 and 16: targets are percents of the maximum

private:
    int OnTick(int reading);
    void RunControl(int reading);
    void RestartControlTimer(UINT workoutMs);
    void StepLoad(int direction);
};

class SavedTargetHR : public ProgramTargetHR {
public:
    SavedTargetHR() : _savedWorkout(nullptr), _intervalIndex(0), _nextChangeTime(0) {}
    ~SavedTargetHR() { StopAndWait(WorkoutSave::No, MachineStop::No); }

    using IProgram::Start;
    void InitWorkout(CWorkout* workout) { _savedWorkout = workout; }
    // Always a fresh start, for the stored workout's length and first target.
    void Start(IMachineInterface* machine, WorkoutSettings* settings, HWND window, bool resume) override;

protected:
    int TranslateMessage(MSG* msg) override;
    void InitInstance() override;

    CWorkout* _savedWorkout;
    int _intervalIndex;
    int _nextChangeTime;  // the record's total seconds at which the next stored interval applies

private:
    int StoredCount() const;
};

// The program-type code of a target heart-rate program from the settings' program number.
int TargetHRProgramType(int programNumber);
