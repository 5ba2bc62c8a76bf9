#pragma once

#include "CQVInfo.h"

// The play rate in percent for `speed`, which is first raised or lowered into
// the package's start and stop values (the value used is stored back); 0 for
// speed 0 (the rate stays as it is).
int QVPlayRate(const CQVInfo& package, int& speed, bool isRpm);
