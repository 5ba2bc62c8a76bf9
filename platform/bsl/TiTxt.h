// TI-TXT firmware images, as the motor board's bootstrap loader reads them:
// "@ADDR" (1 to 5 hex digits, up to 0xFFFFF) sets the address, each following
// pair of hex digits is one byte at the next address, "q" ends the image.
// Tokens are separated by blanks and line ends; nothing but blanks may follow
// "q". A byte before the first address, a byte written twice, an address
// past 0xFFFFF, any other token or a text without "q" makes the image
// malformed, as does one without bytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace plat::bsl {

struct FirmwareImage {
    std::map<uint32_t, uint8_t> bytes;  // by address
    uint32_t Crc32() const;             // of the bytes in address order (zlib's CRC-32)
};

// False with the reason in `error` when the text is malformed.
bool ParseTiTxt(std::string_view text, FirmwareImage& image, std::string& error);

}  // namespace plat::bsl
