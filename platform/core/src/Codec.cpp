// UTF-8 / UTF-16 / UTF-32 conversion.
#include "core/Codec.h"

namespace plat {
namespace {

// Converts between wide strings that hold one code point per wchar_t and UTF-8, UTF-16 or UTF-16LE
// bytes. Nothing here reports failure: what cannot be encoded or decoded comes out as U+FFFD. On
// the way out every wchar_t passes through Sanitize before AppendUtf8 or AppendUtf16 sees it, so
// those two rely on a valid code point and check nothing. No state is kept between calls, so a
// sequence split over two calls is not joined.
constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

char32_t Sanitize(wchar_t w) {
    // Going through uint32_t turns a negative wchar_t into a huge value, which the range test then
    // catches.
    char32_t c = (char32_t)(uint32_t)w;
    return (c > 0x10FFFF || IsSurrogate(c)) ? kReplacement : c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += (char)c;
    } else if (c < 0x800) {
        out += (char)(0xC0 | (c >> 6));
        out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC gives E2 82 AC: 2 from the top bits, then 0x02 and 0x2C, six bits each.
        out += (char)(0xE0 | (c >> 12));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    } else {
        out += (char)(0xF0 | (c >> 18));
        out += (char)(0x80 | ((c >> 12) & 0x3F));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += (char16_t)c;
    } else {
        // U+1F600 leaves 0xF600, whose upper ten bits 0x3D give D83D and whose lower ten 0x200
        // give DE00.
        c -= 0x10000;
        out += (char16_t)(0xD800 + (c >> 10));
        out += (char16_t)(0xDC00 + (c & 0x3FF));
    }
}

}  // namespace

std::string ToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t w : text) AppendUtf8(out, Sanitize(w));
    return out;
}

std::wstring FromUtf8(std::string_view in) {
    std::wstring out;
    out.reserve(in.size());
    size_t i = 0;
    const size_t n = in.size();
    while (i < n) {
        unsigned char b = (unsigned char)in[i];
        if (b < 0x80) {
            out += (wchar_t)b;
            ++i;
            continue;
        }
        int extra;
        // min is the smallest value that needs this length, so overlong forms are refused: C0 80
        // decodes to 0, below 0x80.
        char32_t c, min;
        if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, min = 0x10000;
        } else {
            // A stray continuation byte or a lead of F8 and above costs one replacement for that
            // byte alone.
            out += (wchar_t)kReplacement;
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= n || ((unsigned char)in[j] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | ((unsigned char)in[j] & 0x3F);
        }
        if (!ok || c < min || c > 0x10FFFF || IsSurrogate(c)) {
            out += (wchar_t)kReplacement;
            i = j;  // a truncated sequence resumes at the byte that broke it
            continue;
        }
        out += (wchar_t)c;
        i = j;
    }
    return out;
}

std::u16string ToUtf16(std::wstring_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t w : text) AppendUtf16(out, Sanitize(w));
    return out;
}

std::wstring FromUtf16(std::u16string_view in) {
    std::wstring out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i];
        // Only a high unit directly followed by a low one is joined; a lone half, also at the end,
        // becomes U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        } else if (IsSurrogate(c)) {
            c = kReplacement;
        }
        out += (wchar_t)c;
    }
    return out;
}

std::string ToUtf16LE(std::wstring_view text) {
    std::u16string u = ToUtf16(text);
    std::string out(u.size() * 2, '\0');
    for (size_t i = 0; i < u.size(); ++i) {
        out[2 * i] = (char)(u[i] & 0xFF);
        out[2 * i + 1] = (char)(u[i] >> 8);
    }
    return out;
}

std::wstring FromUtf16LE(std::string_view bytes) {
    // An odd last byte is dropped: five bytes give two units.
    std::u16string u(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < u.size(); ++i)
        u[i] = (char16_t)((unsigned char)bytes[2 * i] | ((unsigned char)bytes[2 * i + 1] << 8));
    return FromUtf16(u);
}

}  // namespace plat
