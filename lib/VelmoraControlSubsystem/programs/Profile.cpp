/*
 * Keeps a timeline of speed intervals and works out from it the times at which whole distance
 * units are completed. Adding or erasing intervals leaves the markers as they were, so they match
 * the new timeline only after the public ComputeMarkers has run. That one walks the intervals and
 * hands each stretch of constant speed to its protected overload, which places the marks through
 * AddMarker.
 */
#include "programs/Profile.h"

#include "records/Workout.h"  // WholeNumber

#include <algorithm>
#include <cmath>

namespace {

bool SameValues(const Profile::Interval& in, double speed, double incline) {
    return in.speed == speed && in.incline == incline;
}

}  // namespace

Profile::Profile() : _currentTime(0), _endTime(0), _splitIntervals(true) {}

void Profile::Reset() {
    _intervals.clear();
    _markers.clear();
}

uint32_t Profile::NumIntervals() const { return (uint32_t)_intervals.size(); }

Profile::Interval Profile::GetInterval(uint32_t index) const {
    return index < _intervals.size() ? _intervals[index] : Interval{0.0, 0.0, 0};
}

uint32_t Profile::NumMarkers() const { return (uint32_t)_markers.size(); }

int32_t Profile::GetMarker(uint32_t index) const { return index < _markers.size() ? _markers[index] : 0; }

void Profile::AddInterval(double speed, double incline, int32_t endTime) {
    if (endTime != -1) {
        // An interval with end time -1 is never found here by a time of 0 or more, so it is not
        // split.
        auto it = std::find_if(_intervals.begin(), _intervals.end(),
                               [endTime](const Interval& in) { return in.endTime >= endTime; });
        if (it != _intervals.end()) {
            if (_splitIntervals) {
                if (SameValues(*it, speed, incline)) return;
                // With 5.0 up to 600, adding 6.0 at 300 leaves 5.0 up to 300 and 6.0 from there to
                // 600.
                int32_t oldEnd = it->endTime;
                it->endTime = endTime;
                _intervals.insert(it + 1, Interval{speed, incline, oldEnd});
            } else if (it != _intervals.begin() && SameValues(*(it - 1), speed, incline)) {
                (it - 1)->endTime = endTime;
            } else {
                // Here the new values take the earlier part and the found interval keeps the rest
                // up to its own end.
                _intervals.insert(it, Interval{speed, incline, endTime});
            }
            return;
        }
    }
    // A single interval is never merged into: a second one always follows it.
    if (_intervals.size() > 1 && SameValues(_intervals.back(), speed, incline)) _intervals.back().endTime = endTime;
    else _intervals.push_back(Interval{speed, incline, endTime});
}

void Profile::AddMarker(int32_t time) {
    auto it = std::lower_bound(_markers.begin(), _markers.end(), time);
    if (it != _markers.end() && *it == time) return;
    _markers.insert(it, time);
}

void Profile::EraseFutureIntervals() {
    // An interval still running at _currentTime goes as a whole, its elapsed part included.
    auto it = std::find_if(_intervals.begin(), _intervals.end(),
                           [this](const Interval& in) { return in.endTime > _currentTime; });
    _intervals.erase(it, _intervals.end());
}

double Profile::ComputeMarkers(double speed, int32_t duration, double distance, int32_t startTime) {
    const double covered = duration * speed * (1.0 / 3600);
    double toNext = std::ceil(distance) - distance;
    if (toNext == 0.0) toNext = 1.0;  // on a whole unit: the next one, not this one
    // Speed 0 covers nothing and stops here, before the divisions by speed. At speed 4 from
    // distance 1.25, 1800 seconds cover 2 units: marks fall 675 and 1575 seconds after startTime.
    if (toNext <= covered) {
        // Truncated, not rounded: a mark never stands after the moment its distance is reached.
        int32_t mark = WholeNumber((1.0 / speed) * toNext * 3600.0 + startTime);
        AddMarker(mark);
        const int32_t more = WholeNumber(std::floor(covered - toNext));
        const int32_t step = WholeNumber((1.0 / speed) * 3600.0);
        for (int32_t i = 0; i < more; ++i) {
            mark += step;
            AddMarker(mark);
        }
    }
    return covered;
}

void Profile::ComputeMarkers(int32_t time, int32_t endTime, double distance) {
    // upper_bound keeps a marker that stands exactly at `time`.
    _markers.erase(std::upper_bound(_markers.begin(), _markers.end(), time), _markers.end());
    // The first interval is the profile's start and is not walked.
    for (size_t i = 1; i < _intervals.size(); ++i) {
        const Interval& in = _intervals[i];
        if (time < in.endTime) {
            // The running distance carries a partly covered unit over into the next interval.
            distance += ComputeMarkers(in.speed, in.endTime - time, distance, time);
            time = in.endTime;
        }
    }
    // The last interval's speed holds for the remaining time; an interval ending at -1, skipped by
    // the walk, gets its markers this way.
    if (!_intervals.empty() && time < _endTime)
        ComputeMarkers(_intervals.back().speed, endTime - time, distance, time);
}
