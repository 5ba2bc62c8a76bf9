// Device paths onto the host (see core/DeviceRoot.h).
//
// "\Nand Flash\data\x.db" names "<root>/<nand flash>/<data>/<x.db>" where each
// component is matched without regard to case against what exists; a component
// that does not exist keeps the case it was given. "." and empty components are
// skipped; ".." is refused (ERROR_INVALID_NAME), so no device path reaches
// outside the device root.
//
// Details: "\" and "/" both separate. A component holding a NUL, a control
// character or one of <>:"|?* is refused (ERROR_INVALID_NAME). A path into the
// layer's own "<root>/.system" is refused (ERROR_ACCESS_DENIED). When several
// host names match one component, the exact-case one wins, else the smallest
// in byte order. Case folding covers ASCII, Latin-1, Latin Extended-A, Greek
// and Cyrillic. When the exact-case host path exists the file system is asked
// once (one stat) and no folder is read.
#pragma once

#include "core/Types.h"

#include <string>
#include <string_view>

namespace plat {

// Maps a device path to a host path. Relative paths are taken from the root.
// False (and SetLastError) when the path is refused.
bool MapDevicePath(const wchar_t* devicePath, std::string& hostPath);
bool MapDevicePath(std::wstring_view devicePath, std::string& hostPath);

// The host path that the device path names when every component exists in the
// exact case given; checks the path's text only and never touches the file
// system. False (and SetLastError) when the path is refused. Callers that can
// try the result cheaply (an open without O_CREAT) use it before MapDevicePath.
bool ExactHostPath(std::wstring_view devicePath, std::string& hostPath);

// The case folding of the device's file system: equal after folding means the
// same name.
wchar_t FoldCase(wchar_t c);
bool NamesEqualNoCase(std::wstring_view a, std::wstring_view b);

}  // namespace plat
