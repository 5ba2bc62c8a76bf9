// The platform's debug output: OutputDebugStringW and NKDbgPrintfW.
//
// Text goes to standard error as UTF-8, exactly as given (no newline is
// added), in one write per call, so lines printed by different threads never
// interleave. NKDbgPrintfW formats with the layer's wide formatting engine
// (core/Text.h: %s is a wide string). Both are safe to call from any thread.
//
// Tests capture the output: between PlatformDebug_BeginCapture and
// PlatformDebug_EndCapture everything printed by any thread is kept in memory
// instead of going to standard error, and EndCapture returns it.
#pragma once

#include "core/Types.h"

#include <string>

extern "C" {

void OutputDebugStringW(LPCWSTR lpOutputString);
void NKDbgPrintfW(LPCWSTR lpszFmt, ...);

}  // extern "C"

// Starts a capture, dropping whatever an earlier capture kept.
void PlatformDebug_BeginCapture();
// Ends the capture and returns what was printed since it began.
std::wstring PlatformDebug_EndCapture();
