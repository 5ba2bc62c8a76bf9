// BSTR allocation: a 32-bit byte length, the UTF-16 units and a null.
#include "com/Bstr.h"

#include "core/Codec.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kPrefix = sizeof(uint32_t);

}  // namespace

extern "C" BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    // The final - 1 keeps room for the terminator, so the size passed to malloc cannot overflow.
    if (length > (0x7FFFFFFFu - kPrefix) / sizeof(OLECHAR) - 1) return nullptr;
    const size_t bytes = (size_t)length * sizeof(OLECHAR);
    char* block = static_cast<char*>(malloc(kPrefix + bytes + sizeof(OLECHAR)));
    if (!block) return nullptr;
    const uint32_t prefix = (uint32_t)bytes;
    // The prefix counts bytes without the terminator: two units are stored as 4.
    memcpy(block, &prefix, kPrefix);
    BSTR result = reinterpret_cast<BSTR>(block + kPrefix);
    // Null text gives a zeroed string of the asked length for the caller to fill.
    if (text) memcpy(result, text, bytes);
    else memset(result, 0, bytes);
    result[length] = 0;
    return result;
}

extern "C" BSTR SysAllocString(const OLECHAR* text) {
    if (!text) return nullptr;
    UINT length = 0;
    while (text[length]) ++length;
    return SysAllocStringLen(text, length);
}

// The block starts at the prefix, so this takes only strings made by the allocators above, or
// null.
extern "C" void SysFreeString(BSTR text) {
    if (text) free(reinterpret_cast<char*>(text) - kPrefix);
}

// Reads the prefix instead of looking for a null, so nulls inside the text count.
extern "C" UINT SysStringLen(BSTR text) {
    if (!text) return 0;
    uint32_t bytes;
    memcpy(&bytes, reinterpret_cast<char*>(text) - kPrefix, kPrefix);
    return bytes / sizeof(OLECHAR);
}

namespace plat {

BSTR AllocBstr(std::wstring_view text) {
    std::u16string units = ToUtf16(text);
    return SysAllocStringLen(units.data(), (UINT)units.size());
}

std::wstring BstrText(BSTR text) {
    if (!text) return std::wstring();
    return FromUtf16(std::u16string_view(text, SysStringLen(text)));
}

}  // namespace plat
