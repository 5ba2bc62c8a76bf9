// What tests see of the flash disk driver ("DSK1:", device/FlashDisk.h): how
// many requests it took, and refusals on demand.
#pragma once

#include <cstdint>

namespace plat {

struct FlashDiskCounts {
    uint64_t writes = 0;    // accepted FLASH_IMAGE_WRITE requests
    uint64_t controls = 0;  // accepted FLASH_IMAGE_CONTROL requests
};
FlashDiskCounts FlashDiskRequestCounts();
// Zeroes the counts and drops any refusal still pending.
void ResetFlashDiskCounts();
// The request after `accepted` more accepted ones is refused (ERROR_GEN_FAILURE).
void RefuseFlashDiskRequestAfter(uint64_t accepted);

}  // namespace plat
