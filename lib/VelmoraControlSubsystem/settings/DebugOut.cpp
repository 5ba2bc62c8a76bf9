/*
 * Appends the line feed and passes the text to OutputDebugStringW.
 */
#include "settings/DebugOut.h"

#include "core/Debug.h"

namespace vcs {

void DebugOut(const std::wstring& line) { OutputDebugStringW((line + L"\n").c_str()); }

}  // namespace vcs
