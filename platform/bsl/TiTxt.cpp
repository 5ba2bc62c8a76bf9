// Reading TI-TXT firmware images.
#include "TiTxt.h"

#include <cctype>

namespace plat::bsl {
namespace {

constexpr uint32_t kLastAddress = 0xFFFFF;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Sets no limit on length, and more than eight digits would overflow `value`; the callers pass at
// most five. "C0" gives 12 * 16 + 0 = 192. On failure `value` holds the digits read so far.
bool Hex(std::string_view digits, uint32_t& value) {
    value = 0;
    for (char c : digits) {
        if (!isxdigit((unsigned char)c)) return false;
        value = value * 16 + (uint32_t)(isdigit((unsigned char)c) ? c - '0' : (tolower((unsigned char)c) - 'a' + 10));
    }
    return !digits.empty();
}

bool Fail(std::string& error, std::string reason) {
    error = std::move(reason);
    return false;
}

}  // namespace

uint32_t FirmwareImage::Crc32() const {
    uint32_t crc = 0xFFFFFFFFu;
    // The map runs in address order, so the order of segments in the text does not matter.
    // Addresses and gaps do not enter the sum.
    for (const auto& [address, byte] : bytes) {
        crc ^= byte;
        // `0u - (crc & 1)` is all ones when the low bit is set and 0 otherwise, so the polynomial
        // is applied just for a set bit.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// On failure `image` may keep the bytes read up to that point, so use it only after true.
bool ParseTiTxt(std::string_view text, FirmwareImage& image, std::string& error) {
    image.bytes.clear();
    bool haveAddress = false, ended = false;
    uint32_t address = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        const std::string_view token = text.substr(i, end - i);
        i = end;
        if (ended) return Fail(error, "text after q");
        if (token == "q" || token == "Q") {
            ended = true;
        } else if (token[0] == '@') {
            if (token.size() > 6 || !Hex(token.substr(1), address) || address > kLastAddress)
                return Fail(error, "bad address " + std::string(token.substr(0, 16)));
            haveAddress = true;
        } else {
            uint32_t byte = 0;
            if (token.size() != 2 || !Hex(token, byte)) return Fail(error, "bad byte " + std::string(token.substr(0, 16)));
            if (!haveAddress) return Fail(error, "byte before the first address");
            // Tested before storing, not after the increment: a byte at 0xFFFFF is accepted and
            // the next one refused.
            if (address > kLastAddress) return Fail(error, "image runs past the address space");
            // emplace leaves an existing entry alone, which is how overlapping segments are
            // noticed.
            if (!image.bytes.emplace(address, (uint8_t)byte).second) return Fail(error, "address written twice");
            ++address;
        }
    }
    if (!ended) return Fail(error, "no q at the end");
    if (image.bytes.empty()) return Fail(error, "no bytes");
    return true;
}

}  // namespace plat::bsl
