#include "records/AverageHelper.h"

#include <algorithm>

AverageHelper::AverageHelper(int size) : _samples((size_t)std::max(size, 1), 0.0) {}

void AverageHelper::Reset() {
    std::fill(_samples.begin(), _samples.end(), 0.0);
    _position = 0;
    _average = 0.0;
    _count = 0;
}

double AverageHelper::AddValue(double value) {
    const int size = (int)_samples.size();
    if (++_position >= size) _position = 0;
    _samples[(size_t)_position] = value;
    if (_count < size) ++_count;
    double sum = 0.0;
    for (double sample : _samples) sum += sample;
    _average = sum / _count;
    return _average;
}

void AverageHelper::Resize(int size) {
    size = std::max(size, 1);
    const int oldSize = (int)_samples.size();
    const int keep = std::min(_count, size);
    // The kept samples, newest last: walk back from the slot written last.
    std::vector<double> kept((size_t)keep);
    for (int i = 0; i < keep; ++i) {
        int slot = ((_position - i) % oldSize + oldSize) % oldSize;
        kept[(size_t)(keep - 1 - i)] = _samples[(size_t)slot];
    }
    _samples.assign((size_t)size, 0.0);
    std::copy(kept.begin(), kept.end(), _samples.begin());
    _count = keep;
    _position = keep > 0 ? keep - 1 : 0;
    double sum = 0.0;
    for (double sample : kept) sum += sample;
    _average = keep > 0 ? sum / keep : 0.0;
}

void RunningAverageHelper::Reset() {
    _count = 0;
    _average = 0.0;
}

double RunningAverageHelper::AddValue(double value) {
    // In this order, in double precision: the stored averages of a workout
    // depend on it to the last bit.
    const double n = _count;
    const double u = n + 1.0;
    _average = (n / u) * _average + (1.0 / u) * value;
    _count = _count + 1;
    return _average;
}
