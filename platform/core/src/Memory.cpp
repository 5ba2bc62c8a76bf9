// LocalAlloc and LocalFree on the C heap.
#include "core/Memory.h"

#include <cstdlib>

extern "C" HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
    if (flags & ~(UINT)(LMEM_FIXED | LMEM_ZEROINIT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // malloc(0) may give null; a block of 0 bytes must still be a block.
    SIZE_T size = bytes ? bytes : 1;
    void* block = (flags & LMEM_ZEROINIT) ? std::calloc(1, size) : std::malloc(size);
    if (!block) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return block;
}

extern "C" HLOCAL LocalFree(HLOCAL memory) {
    std::free(memory);
    return nullptr;
}
