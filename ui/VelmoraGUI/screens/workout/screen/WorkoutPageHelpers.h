// Small helpers the workout page's sources share.
#pragma once

#include "core/Types.h"
#include "foundation/TextStyle.h"
#include "programs/ProgramTable.h"

namespace workoutpage {

// A speed, incline or level target as the programs read it: times ten,
// rounded.
inline WPARAM Tenths(double value) { return (WPARAM)(LONG)(value * 10.0 + 0.5); }

inline CTextStyle* Style(int number) { return TextStyle(number); }

}  // namespace workoutpage
