// The file version of a program or library (its version record,
// core/Version.h) as four numbers: the text
// "\StringFileInfo\040904b0\FileVersion" read with "%d,%d,%d,%d". Used by the
// Wi-Fi client (KVTWifiInterface::GetFileVersion) and the console program.
#pragma once

#include "core/Types.h"

// True when the version text was read; the numbers the text holds go to
// major, minor and (when not null) third and fourth, and a number the text
// does not reach leaves its output as it was ("1.2.3.4" sets only major).
// On failure the debug output gets "Failed to extract file version from
// <path>!" and no output is touched.
bool GetModuleFileVersion(LPCWSTR modulePath, int* major, int* minor, int* third, int* fourth);
