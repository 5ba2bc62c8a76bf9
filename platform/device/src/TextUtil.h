// Small text helpers of the simulator's line protocol: tokens (SplitWords,
// from the core), numbers in the "C" locale (std::to_chars / std::from_chars),
// hex byte strings.
#pragma once

#include "core/internal/Words.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat::sim {

// Shortest text that reads back to the same double.
std::string Num(double value);
std::string Num(long long value);
// The whole text must be the number.
bool ParseDouble(std::string_view text, double& value);
bool ParseInt(std::string_view text, long long& value);
// An integer in [lo, hi], decimal or 0x-hex.
bool ParseIntIn(std::string_view text, long long lo, long long hi, long long& value);
std::string Hex(const uint8_t* bytes, size_t count);
bool ParseHex(std::string_view text, std::vector<uint8_t>& bytes);

}  // namespace plat::sim
