// Numbers read from outside (database rows, machine readings) on their way
// into the records: a double that is not finite never becomes an integer or
// a stored value.
#pragma once

#include <climits>
#include <cmath>

// Truncated toward zero; not finite gives 0, beyond the range of int the
// nearest end of it.
inline int WholeNumber(double value) {
    if (!std::isfinite(value)) return 0;
    if (value >= (double)INT_MAX) return INT_MAX;
    if (value <= (double)INT_MIN) return INT_MIN;
    return (int)value;
}

// A double that is not finite reads as 0.
inline double FiniteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }
