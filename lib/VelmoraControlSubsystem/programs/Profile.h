// The profile of a workout, as plain values:
//
// - ProfileData and ProfileMarker: the rows and marks of a program's profile
//   chart, which IProgram::GetProfile fills for its caller.
// - Profile: a list of time intervals (a speed and a second value, each
//   interval ending at a time) and the sorted marker times at which each
//   whole distance unit is reached.
//
// Copyable values with no locking, owned by whoever holds them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ProfileData {
    double speed;     // mph; -1.0: the row has no speed
    double incline;   // treadmill incline in percent, elsewhere the level; -1.0: none
    int32_t position; // where the row ends: seconds, or thousandths of a km in distance programs; 0 for the first row
};

struct ProfileMarker {
    int32_t position;     // in the unit of ProfileData::position
    std::wstring label;   // left empty by the programs of this system
};

class Profile {
public:
    struct Interval {
        double speed;     // distance units an hour
        double incline;   // the second value: compared, never computed with
        int32_t endTime;  // seconds; -1: no end time
        bool operator==(const Interval&) const = default;
    };

    // Empty, split mode, times 0.
    Profile();
    Profile(const Profile&) = default;
    Profile& operator=(const Profile&) = default;
    ~Profile() = default;

    // Empties both lists; the times and the split flag stay.
    void Reset();
    uint32_t NumIntervals() const;
    // A copy of the interval; beyond the end an interval of zeros.
    Interval GetInterval(uint32_t index) const;
    uint32_t NumMarkers() const;
    // The marker time; beyond the end 0.
    int32_t GetMarker(uint32_t index) const;

    // Adds an interval ending at endTime, or merges it with its neighbour. A
    // time inside an existing interval splits that interval (split mode:
    // the existing values run to endTime, the new ones from there to the
    // old end) or goes in before it (insert mode, merging with an equal
    // predecessor). Without a place inside (or with endTime -1) it is
    // appended, merged into the last interval when the list holds two or
    // more and the last one has the same values.
    void AddInterval(double speed, double incline, int32_t endTime);
    // Inserts the time into the sorted list unless it is there.
    void AddMarker(int32_t time);
    // Removes every interval from the first one that ends after _currentTime.
    void EraseFutureIntervals();
    // Recomputes the markers from `time` on: drops those after it, then walks
    // the intervals after the first, from `time` to `endTime`, starting at
    // `distance` covered.
    void ComputeMarkers(int32_t time, int32_t endTime, double distance);

    int32_t _currentTime;  // the workout's present time in seconds; set by the owner
    int32_t _endTime;      // when the workout ends, seconds; set by the owner

protected:
    // The markers of one stretch at constant speed; the distance covered in it.
    double ComputeMarkers(double speed, int32_t duration, double distance, int32_t startTime);

    bool _splitIntervals;
    std::vector<Interval> _intervals;  // by end time
    std::vector<int32_t> _markers;     // strictly increasing
};
