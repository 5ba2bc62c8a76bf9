// The one wide formatting engine and the Win32 calls built on it. Integers,
// strings and padding are done here; floating-point digits come from the C
// library's narrow snprintf inside the classic locale, so no process locale
// can turn "3.14" into "3,14".
#include "TextInternal.h"
#include "core/Text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

namespace plat {
namespace {

// Where formatted characters go: a growing string, or a fixed buffer that
// keeps the first `capacity` characters and notes that more were offered.
class Sink {
public:
    // In this mode nothing is cut, so Overflow() stays false and Run goes through the whole
    // format.
    explicit Sink(std::wstring& text) : _text(&text) {}
    // The capacity leaves out any terminator; callers that need one keep a slot for it and write
    // it themselves.
    Sink(wchar_t* buffer, size_t capacity) : _buffer(buffer), _capacity(capacity) {}

    void Put(std::wstring_view s) {
        if (_text) {
            _text->append(s);
            return;
        }
        // _length never passes _capacity, so the subtraction cannot wrap. With capacity 5 and 3
        // characters stored, "abcd" adds "ab" and sets the overflow flag; an exact fit leaves it
        // clear.
        size_t n = std::min(s.size(), _capacity - _length);
        std::wmemcpy(_buffer + _length, s.data(), n);
        _length += n;
        if (n < s.size()) _overflow = true;
    }
    void Fill(wchar_t c, size_t count) {
        if (_text) {
            _text->append(count, c);
            return;
        }
        size_t n = std::min(count, _capacity - _length);
        std::wmemset(_buffer + _length, c, n);
        _length += n;
        if (n < count) _overflow = true;
    }
    size_t Length() const { return _text ? _text->size() : _length; }
    bool Overflow() const { return _overflow; }

private:
    // A null _text selects the fixed-buffer mode in every method.
    std::wstring* _text = nullptr;
    wchar_t* _buffer = nullptr;
    size_t _capacity = 0;
    size_t _length = 0;
    bool _overflow = false;
};

// Long has no case of its own in ReadSigned and ReadUnsigned: like Default it reads an int.
// Pointer stands for integers as wide as a pointer.
enum class Length { Default, Char, Short, Long, LongLong, Pointer };

// ParseConversion fills this before the conversion character is known, so h and l record both an
// integer length and a string width; the formatter that runs uses the one that concerns it.
struct Conversion {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    size_t width = 0;
    int precision = -1;  // -1: none
    Length length = Length::Default;
    bool narrow = false;  // h: the string or character is narrow
    bool wide = false;    // l or w: the string or character is wide
};

constexpr wchar_t kNull[] = L"(null)";

// Pads `prefix`, `zeros` zero digits and `body` to the field width.
void Emit(Sink& out, const Conversion& desc, std::wstring_view prefix, size_t zeros, std::wstring_view body,
          bool zeroPad) {
    // The order is spaces, prefix, zeros, body, spaces, so a sign or 0x stays ahead of zero
    // padding. For "%08d" and -42 the length is 3 and the pad 5, which gives "-0000042".
    size_t length = prefix.size() + zeros + body.size();
    size_t pad = desc.width > length ? desc.width - length : 0;
    if (!desc.left && !zeroPad) out.Fill(L' ', pad);
    out.Put(prefix);
    // Left alignment wins over the zero flag: the padding then follows the body as spaces.
    out.Fill(L'0', zeros + (!desc.left && zeroPad ? pad : 0));
    out.Put(body);
    if (desc.left) out.Fill(L' ', pad);
}

int ParseNumber(const wchar_t*& p) {
    // Clamping at each digit keeps n * 10 far inside long long however many digits follow. Without
    // a digit the result is 0 and p does not move.
    long long n = 0;
    while (*p >= L'0' && *p <= L'9') n = std::min<long long>(n * 10 + (*p++ - L'0'), INT_MAX);
    return (int)n;
}

// The list comes by pointer so that each read advances the one Run holds. Types smaller than int
// arrive promoted, hence they are read as int and then narrowed: 300 with hh becomes 44.
int64_t ReadSigned(Length length, va_list* ap) {
    switch (length) {
    case Length::Char: return (signed char)va_arg(*ap, int);
    case Length::Short: return (short)va_arg(*ap, int);
    case Length::LongLong: return va_arg(*ap, long long);
    case Length::Pointer: return va_arg(*ap, intptr_t);
    default: return va_arg(*ap, int);
    }
}

uint64_t ReadUnsigned(Length length, va_list* ap) {
    switch (length) {
    case Length::Char: return (unsigned char)va_arg(*ap, unsigned);
    case Length::Short: return (unsigned short)va_arg(*ap, unsigned);
    case Length::LongLong: return va_arg(*ap, unsigned long long);
    case Length::Pointer: return va_arg(*ap, uintptr_t);
    default: return va_arg(*ap, unsigned);
    }
}

// Digits of `value` in `base`, most significant first, into the end of `buf`.
std::wstring_view Digits(uint64_t value, unsigned base, bool upper, wchar_t (&buf)[64]) {
    // The returned view points into buf, which must outlive it. The longest case, 64 bits in base
    // 8, takes 22 places. The loop body runs once even for zero, which yields "0".
    const wchar_t* set = upper ? L"0123456789ABCDEF" : L"0123456789abcdef";
    wchar_t* end = buf + 64;
    wchar_t* p = end;
    do {
        *--p = set[value % base];
        value /= base;
    } while (value);
    return std::wstring_view(p, (size_t)(end - p));
}

void FormatInteger(Sink& out, const Conversion& desc, wchar_t conv, va_list* ap) {
    const bool isSigned = conv == L'd' || conv == L'i';
    bool negative = false;
    uint64_t magnitude;
    if (isSigned) {
        int64_t v = ReadSigned(desc.length, ap);
        negative = v < 0;
        // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude has
        // no signed form.
        magnitude = negative ? 0 - (uint64_t)v : (uint64_t)v;
    } else {
        magnitude = ReadUnsigned(desc.length, ap);
    }
    const unsigned base = conv == L'o' ? 8 : (conv == L'x' || conv == L'X') ? 16 : 10;
    wchar_t buf[64];
    std::wstring_view digits = Digits(magnitude, base, conv == L'X', buf);
    // An explicit precision of 0 prints the value 0 as no digits at all, as in C; a sign or
    // padding still appears.
    if (desc.precision == 0 && magnitude == 0) digits = {};
    // Precision is a minimum digit count: "%.5d" of 42 gets 3 zeros. The signed comparison lets -1
    // (none) fall through to 0.
    size_t zeros = desc.precision > (int)digits.size() ? (size_t)desc.precision - digits.size() : 0;

    std::wstring_view prefix;
    if (negative) prefix = L"-";
    else if (isSigned && desc.plus) prefix = L"+";
    else if (isSigned && desc.space) prefix = L" ";
    else if (desc.alt && base == 16 && magnitude != 0) prefix = conv == L'X' ? L"0X" : L"0x";
    // The octal # form only guarantees a leading zero: 8 becomes "010", 0 stays "0", and the empty
    // digits of "%#.0o" with 0 become "0" again.
    if (desc.alt && base == 8 && zeros == 0 && (digits.empty() || digits[0] != L'0')) zeros = 1;
    // A precision switches the zero flag off, so "%08.3d" of 5 is five spaces and "005".
    Emit(out, desc, prefix, zeros, digits, desc.zero && desc.precision < 0);
}

void FormatPointer(Sink& out, const Conversion& desc, va_list* ap) {
    uintptr_t value = (uintptr_t)va_arg(*ap, void*);
    wchar_t buf[64];
    std::wstring_view digits = Digits(value, 16, true, buf);
    // Pointers print at full width in upper case without 0x. With 8-byte pointers 0x1A2B gets 12
    // zeros before "1A2B". Digits yields at most two digits per byte, so the subtraction cannot
    // wrap.
    Emit(out, desc, {}, sizeof(void*) * 2 - digits.size(), digits, false);
}

void FormatFloat(Sink& out, const Conversion& desc, wchar_t conv, double value) {
    // The longest format built here, such as "%+#.*f", takes 7 characters with its terminator.
    // Width, left alignment and zero padding are left out because Emit applies them.
    char format[8];
    char* f = format;
    *f++ = '%';
    if (desc.plus) *f++ = '+';
    else if (desc.space) *f++ = ' ';
    if (desc.alt) *f++ = '#';
    *f++ = '.';
    *f++ = '*';
    *f++ = (char)conv;
    *f = '\0';
    const int precision = desc.precision < 0 ? 6 : desc.precision;

    char small[128];
    std::string large;
    const char* text = small;
    // uselocale switches the calling thread only. The previous locale must be put back before any
    // return, which is why the check for a negative n comes after the restore.
    locale_t previous = uselocale(ClassicLocale());
    int n = std::snprintf(small, sizeof small, format, precision, value);
    // snprintf returns the length without the terminator, so a result of exactly 128 was already
    // cut. The second call gets n + 1 characters of room.
    if (n >= (int)sizeof small) {
        large.resize((size_t)n + 1);
        std::snprintf(large.data(), large.size(), format, precision, value);
        text = large.data();
    }
    uselocale(previous);
    if (n < 0) return;

    std::wstring wide(text, text + n);  // the C locale writes ASCII only
    // The sign is split off so that zeros go after it: "%08.2f" of -3.14159 becomes "-0003.14".
    size_t sign = (!wide.empty() && (wide[0] == L'-' || wide[0] == L'+' || wide[0] == L' ')) ? 1 : 0;
    std::wstring_view all(wide);
    // Infinity and NaN are padded with spaces even when the zero flag is set.
    Emit(out, desc, all.substr(0, sign), 0, all.substr(sign), desc.zero && std::isfinite(value));
}

// Bytes of the first `limit` characters of a null-terminated UTF-8 text, cut
// where the codec would cut them, reading no byte past those it needs (a
// precision may bound a text that is not terminated).
size_t Utf8PrefixBytes(const char* s, size_t limit) {
    size_t i = 0;
    for (size_t count = 0; count < limit && s[i] != '\0'; ++count) {
        unsigned char b = (unsigned char)s[i++];
        // The lead byte tells how many continuation bytes may follow; ASCII and stray bytes count
        // as one character by themselves.
        int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
        // A byte that is no continuation ends the character early. The terminator is such a byte,
        // so a sequence broken off at the end of the text does not carry i past it.
        for (int k = 0; k < extra && ((unsigned char)s[i] & 0xC0) == 0x80; ++k) ++i;
    }
    return i;
}

void FormatString(Sink& out, const Conversion& desc, bool narrow, va_list* ap) {
    const size_t limit = desc.precision < 0 ? SIZE_MAX : (size_t)desc.precision;
    // Declared out here because text may view it until Emit has run.
    std::wstring converted;
    std::wstring_view text;
    if (narrow) {
        const char* s = va_arg(*ap, const char*);
        if (s) {
            converted = FromUtf8(std::string_view(s, desc.precision < 0 ? std::strlen(s) : Utf8PrefixBytes(s, limit)));
            text = converted;
        } else {
            // Precision cuts the placeholder too: "%.3hs" with a null pointer prints "(nu".
            text = std::wstring_view(kNull).substr(0, limit);
        }
    } else {
        const wchar_t* s = va_arg(*ap, const wchar_t*);
        if (!s) s = kNull;
        // The limit is tested before s[n] is read, so a text bounded by a precision needs no
        // terminator.
        size_t n = 0;
        while (n < limit && s[n] != L'\0') ++n;
        text = std::wstring_view(s, n);
    }
    // The zero flag works on strings as well: "%05s" of "ab" gives "000ab".
    Emit(out, desc, {}, 0, text, desc.zero);
}

void FormatChar(Sink& out, const Conversion& desc, bool narrow, va_list* ap) {
    int value = va_arg(*ap, int);
    wchar_t c;
    if (narrow) {
        unsigned char b = (unsigned char)value;
        c = b < 0x80 ? (wchar_t)b : (wchar_t)0xFFFD;  // a lone byte above 0x7F is no UTF-8
    } else {
        c = (wchar_t)value;
    }
    // The view has a fixed length of 1, so a zero character is put out and counted like any other.
    // Precision has no effect here.
    Emit(out, desc, {}, 0, std::wstring_view(&c, 1), desc.zero);
}

// Reads flags, width, precision and length of a conversion; `p` is just past
// the '%' and is left on the conversion character.
Conversion ParseConversion(const wchar_t*& p, va_list* ap) {
    Conversion desc;
    // Flags may come in any order and repeat. A leading 0 is taken here, so in "%08d" the width
    // parsed afterwards is 8.
    for (;; ++p) {
        if (*p == L'-') desc.left = true;
        else if (*p == L'+') desc.plus = true;
        else if (*p == L' ') desc.space = true;
        else if (*p == L'#') desc.alt = true;
        else if (*p == L'0') desc.zero = true;
        else break;
    }
    if (*p == L'*') {
        ++p;
        // Star arguments are consumed in the order width, precision, and only then the value, so
        // this function has to finish before a formatter reads from the list.
        int width = va_arg(*ap, int);
        if (width < 0) desc.left = true;
        // Widening to long long first gives INT_MIN a valid absolute value.
        desc.width = (size_t)std::llabs((long long)width);
    } else {
        desc.width = (size_t)ParseNumber(p);
    }
    if (*p == L'.') {
        ++p;
        if (*p == L'*') {
            ++p;
            int precision = va_arg(*ap, int);
            desc.precision = precision < 0 ? -1 : precision;
        } else {
            // A dot with no digits after it means precision 0, not "none".
            desc.precision = ParseNumber(p);
        }
    }
    switch (*p) {
    case L'h':
        ++p;
        desc.narrow = true;
        desc.length = Length::Short;
        if (*p == L'h') {
            ++p;
            desc.length = Length::Char;
        }
        break;
    case L'l':
        ++p;
        desc.wide = true;
        desc.length = Length::Long;
        if (*p == L'l') {
            ++p;
            desc.length = Length::LongLong;
        }
        break;
    case L'w':
        ++p;
        desc.wide = true;
        desc.length = Length::Long;
        break;
    case L'z':
        ++p;
        desc.length = Length::Pointer;
        break;
    case L'I':
        ++p;
        // p[1] is read only when p[0] matched, so the look-ahead stays within the terminated
        // format. In "%Id" neither pair matches and the d is left as the conversion character.
        if (p[0] == L'6' && p[1] == L'4') {
            p += 2;
            desc.length = Length::LongLong;
        } else if (p[0] == L'3' && p[1] == L'2') {
            p += 2;
            desc.length = Length::Long;
        } else {
            desc.length = Length::Pointer;
        }
        break;
    default: break;
    }
    return desc;
}

void Run(Sink& out, const wchar_t* format, va_list* ap) {
    if (!format) return;
    const wchar_t* p = format;
    // After an overflow the rest of the format is skipped and its arguments stay unread, since
    // nothing more could be stored.
    while (*p && !out.Overflow()) {
        if (*p != L'%') {
            const wchar_t* run = p;
            while (*p && *p != L'%') ++p;
            out.Put(std::wstring_view(run, (size_t)(p - run)));
            continue;
        }
        ++p;
        Conversion desc = ParseConversion(p, ap);
        const wchar_t conv = *p;
        // This must come before the increment below, which would otherwise step over the
        // terminator and let the loop read on past the format.
        if (conv == L'\0') break;  // a lone '%' at the end prints nothing
        ++p;
        switch (conv) {
        case L'd': case L'i': case L'u': case L'x': case L'X': case L'o':
            FormatInteger(out, desc, conv, ap);
            break;
        case L'f': case L'F': case L'e': case L'E': case L'g': case L'G':
            FormatFloat(out, desc, conv, va_arg(*ap, double));
            break;
        // s is wide unless h is given; S and C below are narrow unless l or w is given.
        case L's': FormatString(out, desc, desc.narrow, ap); break;
        case L'S': FormatString(out, desc, !desc.wide, ap); break;
        case L'c': FormatChar(out, desc, desc.narrow, ap); break;
        case L'C': FormatChar(out, desc, !desc.wide, ap); break;
        case L'p': FormatPointer(out, desc, ap); break;
        // An unknown conversion consumes no value argument, so the next conversion reads the one
        // that was meant for it.
        default: out.Put(std::wstring_view(&conv, 1)); break;  // "%%" and anything unknown
        }
    }
}

// Formats into a fixed buffer of `capacity` characters (no terminator).
// Returns the length stored; `overflow` tells whether output was cut.
size_t FormatInto(wchar_t* buffer, size_t capacity, const wchar_t* format, va_list args, bool& overflow) {
    Sink sink(buffer, capacity);
    va_list ap;
    // The copy leaves the caller's list where it was. It also gives Run a true va_list to point
    // at: where that type is an array, the parameter is only a pointer and its address has the
    // wrong type.
    va_copy(ap, args);
    Run(sink, format, &ap);
    va_end(ap);
    overflow = sink.Overflow();
    return sink.Length();
}

constexpr size_t kWsprintfLimit = 1024;  // characters, terminator included

}  // namespace

std::wstring FormatV(const wchar_t* format, va_list args) {
    std::wstring text;
    Sink sink(text);
    va_list ap;
    va_copy(ap, args);
    Run(sink, format, &ap);
    va_end(ap);
    return text;
}

std::wstring Format(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring text = FormatV(format, args);
    va_end(args);
    return text;
}

}  // namespace plat

extern "C" int wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list args) {
    bool overflow = false;
    // No size is passed in, so the buffer must have room for the result, up to 1024 characters
    // with the terminator. Longer output is cut without an error, and n is at most 1023.
    size_t n = plat::FormatInto(buffer, plat::kWsprintfLimit - 1, format, args, overflow);
    buffer[n] = L'\0';
    return (int)n;
}

extern "C" int wsprintfW(LPWSTR buffer, LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    int n = wvsprintfW(buffer, format, args);
    va_end(args);
    return n;
}

extern "C" int _vsnwprintf(wchar_t* buffer, size_t count, const wchar_t* format, va_list args) {
    // A null buffer is accepted as a length query only together with a count of 0; the text is
    // then built in full and measured.
    if (!buffer && count == 0) {  // asks for the length
        std::wstring text = plat::FormatV(format, args);
        return text.size() > (size_t)INT_MAX ? -1 : (int)text.size();
    }
    bool overflow = false;
    size_t n = plat::FormatInto(buffer, count, format, args, overflow);
    // Cut output returns -1 and leaves the first count characters in the buffer without a
    // terminator.
    if (overflow || n > (size_t)INT_MAX) return -1;
    // Text of exactly count characters fills the buffer: it is returned as a success but has no
    // terminator.
    if (n < count) buffer[n] = L'\0';
    return (int)n;
}

extern "C" int _snwprintf(wchar_t* buffer, size_t count, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int n = _vsnwprintf(buffer, count, format, args);
    va_end(args);
    return n;
}

extern "C" HRESULT StringCchVPrintfW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszFormat, va_list args) {
    // Without a buffer or with a size of 0 there is no place even for a terminator, so nothing is
    // written.
    if (!pszDest || cchDest == 0) return STRSAFE_E_INVALID_PARAMETER;
    if (cchDest > STRSAFE_MAX_CCH) {
        pszDest[0] = L'\0';
        return STRSAFE_E_INVALID_PARAMETER;
    }
    bool overflow = false;
    // One character is held back for the terminator, so cut text is still a proper string: size 4
    // and "hello" leave "hel" and the insufficient-buffer result.
    size_t n = plat::FormatInto(pszDest, cchDest - 1, pszFormat, args, overflow);
    pszDest[n] = L'\0';
    return overflow ? STRSAFE_E_INSUFFICIENT_BUFFER : S_OK;
}

extern "C" HRESULT StringCchPrintfW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    HRESULT hr = StringCchVPrintfW(pszDest, cchDest, pszFormat, args);
    va_end(args);
    return hr;
}
