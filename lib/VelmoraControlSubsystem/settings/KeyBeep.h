// The key beep: the short sound of a key, a countdown second or a refused
// entry, played only while the beeper setting is on. Any thread; a new sound
// replaces one that still plays.
#pragma once

// The beep's WAV file, by its device path.
constexpr const wchar_t* kKeyBeepSound = L"\\Nand Flash\\sounds\\beep.wav";

// The beep, asynchronously, when the beeper is on (CSystemSettings::GetBeeper).
void PlayKeyBeep();
