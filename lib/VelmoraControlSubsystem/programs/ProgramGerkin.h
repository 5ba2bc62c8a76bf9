// ProgramGerkin: the treadmill fitness test (type 8). A 3-minute warm-up
// (speed rising by 0.5 mph every 30 seconds up to 3.0 mph, grade 0), then
// 60-second stages from 4.5 mph at 0 percent that raise the grade by 2
// percent and the speed by 0.5 mph in turn, until the heart rate passes 85
// percent of the maximum, the model's limits are reached (the last stage),
// the pulse is missing for 60 ticks, or the user changes speed or incline;
// then a 3-minute cool-down. The test time gives the score (estimated
// maximal oxygen uptake, ml/kg/min) and a fitness class 0 to 5 by sex and
// age, kept in the record's _score and _scoreIndex. The belt is always
// commanded in mph. Program thread and messages as in IProgram.
#pragma once

#include "programs/IProgram.h"

class ProgramGerkin : public IProgram {
public:
    ProgramGerkin() : _testSpeed(0), _speedNext(false), _lastStage(0), _noPulseTicks(0) {}
    ~ProgramGerkin() { StopAndWait(WorkoutSave::No, MachineStop::No); }

protected:
    int TranslateMessage(MSG* msg) override;
    void InitInstance() override;
    // Starts the cool-down in any state: the test ends.
    void StartCooldown(bool) override;
    void RunStage();
    void ComputeScore(bool);

    double _testSpeed;  // mph
    bool _speedNext;
    int _lastStage;
    int _noPulseTicks;

private:
    int OnTick(int reading);
    void OnWarmupTick(int reading);
    int OnTestTick(int reading);
    void NextStage();
};

// The score (ml/kg/min) for seconds of the test phase, and the fitness class
// 0 to 5 of a score for sex 0 or 1 and age in years.
double GerkinScore(int testSeconds);
int GerkinClass(double score, int sex, int age);
