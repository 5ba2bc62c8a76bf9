// BSTR: the length-prefixed strings that COM calls hand across.
//
// A BSTR points at UTF-16 units (OLECHAR) followed by a null; the 32-bit
// byte length sits just before the first unit. Whoever receives a BSTR frees
// it with SysFreeString; a null BSTR is an empty string. Safe from any thread.
#pragma once

#include "core/Types.h"

#include <string>
#include <string_view>

typedef char16_t OLECHAR;
typedef OLECHAR* BSTR;
typedef const OLECHAR* LPCOLESTR;
typedef short VARIANT_BOOL;
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

extern "C" {
// Null for a null text or when memory runs out.
BSTR SysAllocString(const OLECHAR* text);
// `length` units of `text` (zeros included) and a null; a null `text` gives
// `length` zero units. Null when memory runs out.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
// Units, without the null; 0 for null.
UINT SysStringLen(BSTR text);
}

namespace plat {
// A new BSTR holding `text` converted to UTF-16 (null when memory runs out).
BSTR AllocBstr(std::wstring_view text);
// The text of a BSTR as a wide string (empty for null).
std::wstring BstrText(BSTR text);
}  // namespace plat
