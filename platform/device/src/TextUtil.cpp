/*
 * Turns numbers and bytes into protocol text and back. Each parser must consume the whole text,
 * and on failure it returns false and leaves the caller's output as it was. ParseIntIn adds a
 * range check to ParseInt, and ParseHex reads back what Hex writes.
 */
#include "TextUtil.h"

#include <charconv>

namespace plat::sim {

std::string Num(double value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating zero, so the end comes from r.ptr.
    return std::string(buf, r.ptr);
}

std::string Num(long long value) { return std::to_string(value); }

bool ParseDouble(std::string_view text, double& value) {
    if (text.empty()) return false;
    // from_chars does not accept a leading plus sign.
    if (text[0] == '+') text.remove_prefix(1);
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    // from_chars also reads "nan" and "inf"; NaN is the one value unequal to itself.
    if (v != v || v > 1e300 || v < -1e300) return false;
    value = v;
    return true;
}

bool ParseInt(std::string_view text, long long& value) {
    if (text.empty()) return false;
    int base = 10;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // The sign is already gone, so "-0x10" gives -16. A bare "0x" stays decimal and fails at the
    // x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return false;
    unsigned long long v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v, base);
    // The limit of 2^62 keeps the cast and the negation within long long.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v > (1ull << 62)) return false;
    value = negative ? -(long long)v : (long long)v;
    return true;
}

bool ParseIntIn(std::string_view text, long long lo, long long hi, long long& value) {
    long long v = 0;
    if (!ParseInt(text, v) || v < lo || v > hi) return false;
    value = v;
    return true;
}

std::string Hex(const uint8_t* bytes, size_t count) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes both letter cases. Empty text succeeds with no bytes; an odd length fails.
bool ParseHex(std::string_view text, std::vector<uint8_t>& bytes) {
    if (text.size() % 2) return false;
    std::vector<uint8_t> out;
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back((uint8_t)(hi * 16 + lo));
    }
    bytes = std::move(out);
    return true;
}

}  // namespace plat::sim
