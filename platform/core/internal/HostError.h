// Host errors as the Win32 codes the system expects from GetLastError.
#pragma once

#include "core/Types.h"

#include <string>

namespace plat {

// errno to the nearest Win32 code (ERROR_GEN_FAILURE for the unforeseen).
DWORD Win32ErrorFromErrno(int error);

// Sets the last error from errno after a call on `hostPath` failed. A missing
// name is ERROR_FILE_NOT_FOUND when its folder exists and ERROR_PATH_NOT_FOUND
// when the folder is missing too, as on the device.
void SetLastErrorFromErrno(int error, const std::string& hostPath);

}  // namespace plat
