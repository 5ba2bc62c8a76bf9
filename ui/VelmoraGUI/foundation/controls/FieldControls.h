// The set-up of a numeric keypad for one of the 35 field kinds (0 to 34):
// weight, age, levels, speeds, incline, times, heart rates, goals, watts,
// cadence, volume, brightness and the service values.
//
// SetFieldRange takes the kind's standard range from fixed bounds and the
// current settings (units, machine type and model, read at the call) and
// hands it to SetupFieldControl, which sets the range, the title, the two
// steps, the help ids and the first value, in the units the field shows
// (FieldControls.cpp holds the table). Callers with a range of their own call
// SetupFieldControl directly.
//
// A kind outside 0 to 34, and kind 17, only get the range (0..0 from
// SetFieldRange) and a cleared half-minute display; everything else stays.
// A kind whose row has no help ids clears them, so that a field handed to it
// never shows the help of the kind it had before. GUI thread.
#pragma once

class CNumericKeypad;

constexpr int kFieldKindCount = 35;

// `titleFlag` goes unchanged to CNumericKeypad::SetTitleId.
void SetFieldRange(CNumericKeypad* keypad, int kind, bool titleFlag);
void SetupFieldControl(CNumericKeypad* keypad, int kind, double minimum, double maximum, bool titleFlag);
