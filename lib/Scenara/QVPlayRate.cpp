// The play rate law: the machine's speed (or pedal RPM) within the
// package's start and stop values maps linearly onto its video speeds.
#include "QVPlayRate.h"

#include <algorithm>
#include <climits>

int QVPlayRate(const CQVInfo& package, int& speed, bool isRpm) {
    if (speed == 0) return 0;
    const long long minimum = package.GetMinVideoSpeed();
    const long long range = std::clamp<long long>((long long)package.GetMaxVideoSpeed() - minimum, 50, 200);
    const int start = isRpm ? package.GetStartRPM() : package.GetStartSpeed();
    const int stop = isRpm ? package.GetStopRPM() : package.GetStopSpeed();
    const bool below = speed < start;
    if (below) speed = start;
    else if (speed > stop) speed = stop;
    // A package whose two values are equal (or reversed) has no range of
    // speeds: below it the video plays at its slowest, else at its fastest.
    if (stop <= start) return (int)(below ? minimum : minimum + range);
    const long long part = ((long long)speed - start) * 100 / ((long long)stop - start);
    return (int)std::clamp<long long>(minimum + range * part / 100, INT_MIN, INT_MAX);
}
