// The heaps of this process as the tool-help heap walk shows them, built
// from what the C library's allocator reports (core/Process.h says how the
// lists and blocks stand for it).
#pragma once

#include "core/Types.h"

#include <string>
#include <vector>

namespace plat {

struct HeapBlockInfo {
    DWORD size;   // bytes, saturated at 0xFFFFFFFF
    DWORD flags;  // LF32_FIXED or LF32_FREE
};

struct HeapListInfo {
    ULONG_PTR id;  // 1, 2 ... in the order listed
    DWORD flags;   // HF32_DEFAULT for the first arena
    std::vector<HeapBlockInfo> blocks;
};

// The heaps of a malloc_info(0, ...) report. Empty when the report holds no
// arena (not what glibc writes).
std::vector<HeapListInfo> HeapsFromMallocInfo(const std::string& report);
// The heaps of this process now: from malloc_info, else from mallinfo2 (one
// arena and the mapped chunks).
std::vector<HeapListInfo> ReadProcessHeaps();

}  // namespace plat
