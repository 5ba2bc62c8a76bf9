// The space GetDiskFreeSpaceExW reports, made up for tests.
//
// The volumes of a device root share the host's file system, so its free
// space says nothing about a full card or a full flash. A test names a volume
// (the first component of a device path, "Storage Card", without regard to
// case) and the bytes it should report; every path on that volume then
// reports them (free for the caller and free in total alike) until the
// overrides are cleared. Other volumes report the host's figures.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

void SetDiskSpaceOverride(const std::wstring& volume, uint64_t freeBytes, uint64_t totalBytes);
void ClearDiskSpaceOverrides();

}  // namespace plat
