// One line to the debug output, for the store's failure reports.
#pragma once

#include <string>

namespace vcs {

// Writes `line` and a line feed to the platform's debug output.
void DebugOut(const std::wstring& line);

}  // namespace vcs
