#pragma once
#include "core/Base.h"
// The very same text as the owner's: the preprocessor takes it silently.
#define WM_USER 0x0400
#define WM_ALPHA (WM_USER + 1)
#  define WM_DRIFT 7
constexpr int kLimit = 5;
