// Constant tables of the machine models and the time zones, built before any
// code of the process runs and never changed.
//
// Model names: 40 slots, indexed by machine type x 10 + model; slots without a
// model hold the empty text. The iPod controller hands the 8-bit form to the
// iPod when it connects and the wide form with a workout start.
// Time zones: 74 zone names, numbered from 0; a name is often repeated, and
// the entries of one name always follow each other.
#pragma once

constexpr int kModelNameSlots = 40;
extern const char* const g_modelNamesA[kModelNameSlots];
extern const wchar_t* const g_modelNamesW[kModelNameSlots];

constexpr int kTimeZoneCount = 74;
extern const wchar_t* const g_timeZoneNames[kTimeZoneCount];
