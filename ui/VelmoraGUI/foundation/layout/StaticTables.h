// The console's constant tables: time zones, on-screen keyboard captions,
// the captions of the workout page's remote keypad, of the time entry pad
// and of the numeric keypad, the program-category help texts and the machine
// types' captions. Constant-initialised (nothing runs before main, nothing
// reads a setting), never written; readers index them in place.
//
// The model names are the control library's table (settings/ModelTables.h),
// 40 slots by machine type x 10 + model; a machine type's list ends at its
// first empty slot.
#pragma once

#include "settings/ModelTables.h"

#include <array>

inline constexpr const wchar_t* const (&g_modelNames)[kModelNameSlots] = g_modelNamesW;

constexpr int kModelsPerMachineType = 10;
// The number of models a machine type lists (0 to 3; any other type none).
int ModelCount(int machineType);

// ---- time zones -------------------------------------------------------------

constexpr int kTimeZoneLanguageCount = 9;  // tagLANGUAGE 0 to 8

// One zone: its offset from UTC in hours and its name in each interface
// language; every name ends with a tab.
struct TimeZoneEntry {
    double utcOffset;
    std::array<const wchar_t*, kTimeZoneLanguageCount> names;
};

extern const std::array<TimeZoneEntry, kTimeZoneCount> g_timeZones;

// The zone of a stored time-zone number: numbers outside 0 to 73 use zone 0.
const TimeZoneEntry& TimeZoneRow(int number);

// ---- key captions -----------------------------------------------------------

constexpr int kKeyboardLayoutCount = 4;  // lower case, upper case, digits, symbols
constexpr int kKeyboardCaptionCount = 32;
enum KeyboardTable : int {
    KEYBOARD_LOWER_CASE = 0,
    KEYBOARD_UPPER_CASE = 1,
    KEYBOARD_DIGITS = 2,
    KEYBOARD_SYMBOLS = 3,
};
// Empty captions are empty texts, never null.
extern const std::array<std::array<const wchar_t*, kKeyboardCaptionCount>, kKeyboardLayoutCount> g_keyboardLayouts;

constexpr int kRemoteKeyLabelCount = 18;
extern const std::array<const wchar_t*, kRemoteKeyLabelCount> g_remoteKeyLabels;

constexpr int kEntryKeyLabelCount = 12;
extern const std::array<const wchar_t*, kEntryKeyLabelCount> g_timeKeyLabels;
extern const std::array<const wchar_t*, kEntryKeyLabelCount> g_numericKeyLabels;

// ---- string ids ---------------------------------------------------------------

// Six (title, description) pairs, one per program category: the home page's
// program buttons, the menu's category buttons and the workout page's
// program tabs, in that order. Pair 2 holds the treadmill's fitness test; on
// the other machine types that category is constant watts. Every page asks
// ProgramCategoryPair and ProgramCategoryCaption, which alone decide that.
constexpr int kProgramCategoryCount = 6;
extern const std::array<int, 2 * kProgramCategoryCount> g_programCategoryStrings;

struct ProgramCategoryText {
    int titleId;
    int descriptionId;
};
// The pair of a category button (0 to 5) on a machine type; any other
// button gives pair 0.
ProgramCategoryText ProgramCategoryPair(int button, int machineType);
// The short caption under a category's menu button or workout-page tab, as
// ProgramCategoryPair takes its button and machine type.
int ProgramCategoryCaption(int button, int machineType);

// The caption string id of each machine type (tagMACHINE_TYPE 0 to 3).
constexpr int kMachineTypeCount = 4;
extern const std::array<int, kMachineTypeCount> g_machineTypeCaptionIds;
