// Local memory: the buffers that the platform's services allocate for their
// callers (the wireless configuration's interface tables and lists ...) and
// that the caller frees with LocalFree, and the other way round.
//
// Only fixed memory: LMEM_MOVEABLE fails with ERROR_INVALID_PARAMETER. A
// block of 0 bytes is a valid block. Safe from any thread.
#pragma once

#include "core/Types.h"

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

extern "C" {
// Null (ERROR_NOT_ENOUGH_MEMORY or ERROR_INVALID_PARAMETER) on failure.
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
// Null on success (also for a null block).
HLOCAL LocalFree(HLOCAL memory);
}
