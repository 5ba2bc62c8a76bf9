// Writing the records of a course video's event file (the reader is
// lib/Scenara/QVEventFile.h), for the course generator and the tests.
#pragma once

#include <cstdint>
#include <string>

namespace qvwrite {

constexpr uint32_t kNone = 0x8FFFFFFFu;

// Little-endian u32 at the end of `out`.
void PutU32(std::string& out, uint32_t value);
// A header record: frame count, video file name (UTF-8, at most 103 bytes), frame rate per 1000 s.
std::string Header(uint32_t frames, const std::string& name, uint32_t framesPer1000s = 30000);
// A text record of `key` in `language` (UTF-8).
std::string Text(uint32_t key, uint32_t language, const std::string& text);
// An event record for difficulty `level`; kNone for a field without a value.
std::string Event(uint32_t level, uint32_t frame, uint32_t levelValue, uint32_t incline, uint32_t sound = kNone,
                  uint32_t message = kNone);

}  // namespace qvwrite
