// Keeping a damaged file for a person to look at.
//
// A file that cannot be used is never deleted or written over: it is renamed
// beside itself to "<name>.damaged-YYYYMMDD-HHMMSS" (the device's local time),
// with "-2", "-3" ... added when that name is taken, so an earlier kept file
// is never replaced. Host paths throughout.
#pragma once

#include <string>

namespace plat {

// Renames `hostPath` aside; `aside` gets the new host path. False (errno set)
// when the file cannot be renamed.
bool KeepAside(const std::string& hostPath, std::string& aside);

// Renames `from` to `to` unless `to` exists; false (errno EEXIST) when it does.
bool RenameNoReplace(const std::string& from, const std::string& to);

}  // namespace plat
