// Small helpers the workout page's sources share.
#pragma once

#include "core/Types.h"
#include "foundation/TextStyle.h"
#include "programs/ProgramTable.h"

#include <initializer_list>

namespace workoutpage {

// Whether a program number is one of a list.
inline bool InList(int value, std::initializer_list<int> list) {
    for (int v : list)
        if (v == value) return true;
    return false;
}

// A speed, incline or level target as the programs read it: times ten,
// rounded.
inline WPARAM Tenths(double value) { return (WPARAM)(LONG)(value * 10.0 + 0.5); }

inline CTextStyle* Style(int number) { return TextStyle(number); }

}  // namespace workoutpage
