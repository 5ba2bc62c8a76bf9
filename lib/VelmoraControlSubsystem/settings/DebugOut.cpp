#include "settings/DebugOut.h"

#include "core/Codec.h"

#include <cstdio>

namespace vcs {

void DebugOut(const std::wstring& line) {
    std::string text = plat::ToUtf8(line) + "\n";
    fputs(text.c_str(), stderr);
}

}  // namespace vcs
