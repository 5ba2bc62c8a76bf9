/*
 * Builds records as byte strings that a caller joins into one file. Each starts with the same 12
 * bytes from Begin, and the size given there counts the whole record, those 12 bytes included.
 */
#include "QVFileWriter.h"

namespace qvwrite {

void PutU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back((char)(value >> (8 * i)));
}

namespace {

std::string Begin(uint32_t type, uint32_t size) {
    std::string r;
    PutU32(r, type);
    PutU32(r, size);
    PutU32(r, 0);
    return r;
}

}  // namespace

std::string Header(uint32_t frames, const std::string& name, uint32_t framesPer1000s) {
    std::string r = Begin(1, 124);
    PutU32(r, frames);
    // Cutting at 103 bytes leaves at least one zero byte in the 104-byte field.
    std::string field = name.substr(0, 103);
    field.resize(104, '\0');
    r += field;
    PutU32(r, framesPer1000s);
    return r;
}

std::string Text(uint32_t key, uint32_t language, const std::string& text) {
    // The 24 covers six words; "ab" gives 27 with its closing zero.
    const uint32_t size = (uint32_t)(24 + text.size() + 1);
    std::string r = Begin(2, size);
    PutU32(r, key);
    PutU32(r, language);
    PutU32(r, 0);
    r += text;
    r.push_back('\0');
    return r;
}

std::string Event(uint32_t level, uint32_t frame, uint32_t levelValue, uint32_t incline, uint32_t sound,
                  uint32_t message) {
    std::string r = Begin(4, 36);
    for (uint32_t v : {level, frame, levelValue, incline, sound, message}) PutU32(r, v);
    return r;
}

}  // namespace qvwrite
