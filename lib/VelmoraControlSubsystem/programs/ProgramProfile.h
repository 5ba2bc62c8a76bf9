// ProgramProfile: runs a stored interval program (StoredProgram). It picks
// a level list of the program, walks its intervals (ending after a number
// of seconds, or after a distance) and at each interval sets the machine's
// speed, incline or level from the interval plus the offsets the user's own
// changes left, clamped to the machine's limits, beeping when a value
// changes. It shows the next interval's values in the record, estimates the
// end of distance programs and fills the profile chart (GetProfile, called
// on the GUI thread: the lists and offsets it reads are guarded by
// CWorkout::Lock on both sides).
//
// The console owns one object per program name (the names and their type
// codes are in ProgramProfile.cpp), the three custom programs pointed at the
// custom programs database, and one SavedProgramProfile, which repeats a
// workout of the user's history: it builds its one interval list from that
// workout's recorded intervals. Interval 0 of a timed program is its
// warm-up; "Burst 8" programs cool down with their interval 16.
//
// The level list is the program level of the workout's parameters (0 to
// 20; the custom programs run the current user's list), and a level
// without intervals runs at the nearest level that has some. A program
// without any intervals (a name without rows, a database that cannot be
// read) is not started: Start posts WM_WORKOUT_FINISH (0, 0) to the window
// at once, no thread runs and nothing is saved. Only a program switched to
// in the middle of a workout (resume) starts all the same and ends at once,
// so that the workout done so far is saved. A "Burst 8" list of fewer than
// 17 intervals runs as an ordinary program.
#pragma once

#include "programs/IProgram.h"
#include "programs/Interpolator.h"
#include "programs/StoredProgram.h"
#include "records/AverageHelper.h"

#include <string>

class ProgramProfile : public IProgram {
public:
    // Named: the stored programs' database, loaded at once.
    explicit ProgramProfile(std::wstring programName);
    ProgramProfile();
    ~ProgramProfile() { StopAndWait(WorkoutSave::No, MachineStop::No); }

    void Start(IMachineInterface* machine, WorkoutSettings* settings, HWND window, bool resume) override;
    void SetDatabase(std::string path);
    void SetProgramName(std::wstring name);
    virtual StoredProgram::LoadResult Load();
    void Save();
    bool GetProfile(std::vector<ProfileData>* data, std::vector<ProfileMarker>* markers) override;

    const std::wstring& ProgramName() const { return _programName; }
    // A copy of the program's intervals, taken under the record's lock.
    StoredProgram Program() const;

    static constexpr const char* kProgramsDatabase = "\\nand flash\\data\\VelmoraPrograms.db";
    static constexpr const char* kCustomDatabase = "\\nand flash\\data\\CustomPrograms.db";

protected:
    int TranslateMessage(MSG* msg) override;
    void InitInstance() override;
    void StartCooldown(bool fromProgram) override;
    void RunInterval();
    void NextInterval();
    void CheckTimeInterval();
    void CheckDistanceInterval();
    void EstimateDistanceEnd();

    int _mode;
    int _intervalIndex;
    int _levelIndex;
    double _intervalStartDistance;
    std::wstring _programName;
    StoredProgram _program;
    bool _profileReady;
    CInterpolator _levelScale;
    bool _warmingUp;
    double _startIncline;
    double _startSpeed;
    AverageHelper _speedAverage;

private:
    using Interval = StoredProgram::Interval;
    bool IsBurst() const;
    bool BurstRules() const;  // a "Burst 8" name with a list long enough for its cool-down
    bool IsCustom() const;
    bool IsRace() const;      // "5K" or "10K": the Vertan's axis is not used
    int ProgramTypeCode() const;
    std::vector<Interval>& List() { return _program._levels[_levelIndex]; }
    const Interval* Running() const;
    const Interval* NextOne() const;
    int HighestUsable() const;
    void SpreadTimes(int total, int fromIndex);
    void ApplyStartValues(const Interval& running);
    void StartDistanceMode();
    void StartSpreadMode();
    void StartStoredTimes();
    int ScaledLevel(int level) const;
    void OnTick(WPARAM timer);
    void OnSetLevel(WPARAM level);
    void OnSetIncline(WPARAM value);
    void OnSetSpeed(WPARAM value);
    int OnChangeTime(WPARAM seconds, int baseResult);
    double NextSpeedValue(const Interval& next);
};

class SavedProgramProfile : public ProgramProfile {
public:
    SavedProgramProfile() = default;
    ~SavedProgramProfile() { StopAndWait(WorkoutSave::No, MachineStop::No); }

    // The workout to repeat (not owned); names the program "Saved Program".
    void InitWorkout(CWorkout* workout);
    StoredProgram::LoadResult Load() override;

protected:
    CWorkout* _workout = nullptr;
};
