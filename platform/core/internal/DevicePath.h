// Device paths onto the host (see core/DeviceRoot.h).
//
// "\Nand Flash\data\x.db" names "<root>/<nand flash>/<data>/<x.db>" where each
// component is matched without regard to case against what exists; a component
// that does not exist keeps the case it was given. "." and empty components are
// skipped; ".." is refused (ERROR_INVALID_NAME), so no device path reaches
// outside the device root.
#pragma once

#include "core/Types.h"

#include <string>

namespace plat {

// Maps a device path to a host path. Relative paths are taken from the root.
// False (and SetLastError) when the path is refused.
bool MapDevicePath(const wchar_t* devicePath, std::string& hostPath);

}  // namespace plat
