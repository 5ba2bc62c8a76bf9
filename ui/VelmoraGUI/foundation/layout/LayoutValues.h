// Helpers of the metrics' constructors: one value of each screen, the large
// one first, as the hand-set tables list them.
#pragma once

#include "core/Types.h"

inline POINT Pick(bool large, POINT largeValue, POINT tenInchValue)
{
    return large ? largeValue : tenInchValue;
}

inline RECT PickRect(bool large, RECT largeValue, RECT tenInchValue)
{
    return large ? largeValue : tenInchValue;
}

inline LONG Pick(bool large, LONG largeValue, LONG tenInchValue)
{
    return large ? largeValue : tenInchValue;
}
