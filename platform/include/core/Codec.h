// The text codec: wchar_t (UTF-32 here) <-> UTF-8 <-> UTF-16LE.
//
// Text in memory is std::wstring. Where text leaves the process it becomes
// UTF-16LE (files, databases, wire formats) or UTF-8 (host paths, course
// files, names in cloud messages). Invalid input never throws: a bad UTF-8
// sequence or a lone surrogate becomes U+FFFD.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view utf8);

std::u16string ToUtf16(std::wstring_view text);
std::wstring FromUtf16(std::u16string_view utf16);

// UTF-16 little-endian bytes, no byte-order mark, no terminator.
std::string ToUtf16LE(std::wstring_view text);
std::wstring FromUtf16LE(std::string_view bytes);  // an odd last byte is ignored

}  // namespace plat
