// Averages kept by the workout records and the programs.
//
// AverageHelper is a moving average over the last N samples, kept as a ring
// of N doubles; every AddValue sums the whole ring again (N is small), so no
// rounding error builds up over a long workout. RunningAverageHelper is the
// cumulative average of every sample since its last reset, kept as a count
// and an average. Both are plain values: copy them freely; neither is shared
// between threads without the lock of the record that holds it.
#pragma once

#include <vector>

class AverageHelper {
public:
    // `size` samples (at least 1), all 0.0.
    explicit AverageHelper(int size);
    AverageHelper(const AverageHelper& other) = default;
    AverageHelper& operator=(const AverageHelper& other) = default;
    ~AverageHelper() = default;

    void Reset();
    // Stores the sample in the ring and returns the mean of the last
    // min(samples since reset, N) samples.
    double AddValue(double value);
    double Average() const { return _average; }
    // A ring of `size` slots (at least 1) that keeps the most recent samples
    // that fit, oldest first; the fill count and average follow them.
    void Resize(int size);

    int Size() const { return (int)_samples.size(); }
    int Count() const { return _count; }

private:
    std::vector<double> _samples;
    int _position = 0;  // slot written last
    double _average = 0.0;
    int _count = 0;     // slots that hold a sample
};

class RunningAverageHelper {
public:
    RunningAverageHelper() = default;
    void Reset();
    double AddValue(double value);
    double Average() const { return _average; }
    int Count() const { return _count; }

private:
    int _count = 0;
    double _average = 0.0;
};
