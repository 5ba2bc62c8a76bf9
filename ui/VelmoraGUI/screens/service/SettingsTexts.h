// Texts of the settings page that are data rather than language strings.
#pragma once

#include <array>
#include <cmath>
#include <string>

// The machine's total distance as the page shows it: hundredths cut off,
// not rounded. The total is a sum of the distances the results showed, so a
// few of them (0.7 + 0.1) lie a trace below their hundredth: that trace is
// no hundredth less.
inline double TruncatedHundredths(double value) { return std::trunc(value * 100.0 + 1e-6) / 100.0; }

// What a version line shows when its value cannot be read (a file without a
// version record, a board query that does not answer).
constexpr const wchar_t* kUnreadable = L"--";

// The lower (motor control) boards by the type code they report; every other
// code is "Unknown".
struct BoardTypeName {
    int code;
    const wchar_t* name;
};
constexpr std::array<BoardTypeName, 24> kLowerBoardTypes = {{
    {1, L"AC LCB"},
    {2, L"LCB1 PWM"},
    {3, L"LCB3 PWM"},
    {4, L"DC LCB"},
    {5, L"CD series LCB"},
    {6, L"Treadmill LCB (partner)"},
    {7, L"LCB1 current control"},
    {8, L"LCB3 current control"},
    {9, L"LCB1 (partner)"},
    {10, L"LCB2 redesign"},
    {11, L"Climber / elliptical board"},
    {12, L"Induction brake board"},
    {13, L"DC LCB 2.0-2.75 HP"},
    {14, L"DC LCB 3.0-3.25 HP"},
    {15, L"AC LCB 2.0-2.75 HP"},
    {16, L"AC LCB 3.0-3.25 HP"},
    {17, L"A/D board"},
    {18, L"Digital ECB board"},
    {19, L"LCB A"},
    {21, L"EMB and incline board"},
    {192, L"Motor drive A"},
    {193, L"Motor drive B"},
    {194, L"Motor drive C"},
    {195, L"Motor drive C 1.1 kW AC"},
}};

// The type name of a lower board's code.
std::wstring LowerBoardTypeName(int code);
