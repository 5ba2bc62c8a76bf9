// Where a named mutex lives across processes.
//
// Each named mutex stands for an exclusive flock on one file in
// "<root>/.system/locks". The file name is made from the mutex name: letters,
// digits, '_' and '-' are kept, every other UTF-8 byte becomes "%XX", and a
// long name is cut and given a hash of the whole, so no name can reach
// outside that folder. Names that differ only in case name different files.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Host path of the lock file of the named mutex `name` (not made here).
std::string NamedMutexLockPath(std::wstring_view name);

}  // namespace plat
