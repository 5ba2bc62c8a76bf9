// Reading a font file's faces from its tables.
#include "gui/internal/FontFileFaces.h"

#include "core/Codec.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace plat {
namespace {

// A collection holds at most this many faces; more is a damaged header.
constexpr uint32_t kMaxFaces = 256;
constexpr uint16_t kFamilyNameId = 1;
constexpr uint16_t kTypographicFamilyNameId = 16;
constexpr uint16_t kPlatformUnicode = 0, kPlatformMac = 1, kPlatformWindows = 3;
constexpr uint16_t kMacRoman = 0;
constexpr uint16_t kItalicSelection = 0x0001;

// Each read names its own absolute offset, so reads do not depend on one another. A read that
// cannot be served in full gives an empty string, which is why callers compare the size they got
// with the size they asked for.
class Reader {
public:
    explicit Reader(const std::string& path) : _in(path, std::ios::binary) {}
    bool Good() const { return (bool)_in; }
    std::string Bytes(uint32_t offset, uint32_t length) {
        std::string out(length, '\0');
        _in.seekg(offset);
        _in.read(out.data(), length);
        if (_in.gcount() != (std::streamsize)length) out.clear();
        // Reading past the end sets the fail bit, and with it set the next seek and read would
        // fail too. Clearing it keeps one bad offset from spoiling the later reads.
        _in.clear();
        return out;
    }

private:
    std::ifstream _in;
};

// Font tables are big-endian: the bytes 01 02 read as 258. A position outside the buffer reads as
// 0, so a missing table looks like one with no records.
uint16_t U16(const std::string& b, size_t at) {
    return at + 2 <= b.size() ? (uint16_t)((uint8_t)b[at] << 8 | (uint8_t)b[at + 1]) : 0;
}
uint32_t U32(const std::string& b, size_t at) { return (uint32_t)U16(b, at) << 16 | U16(b, at + 2); }

struct Table {
    uint32_t offset = 0, length = 0;
};

// The 'name' and 'OS/2' tables of the font whose directory starts at `at`.
bool FindTables(Reader& r, uint32_t at, Table* name, Table* os2) {
    const std::string header = r.Bytes(at, 12);
    if (header.size() != 12) return false;
    const uint16_t count = U16(header, 4);
    // A directory record is 16 bytes, with the tag at 0, the offset at 8 and the length at 12. For
    // i = 2 the record starts at 32, its offset is at 40 and its length at 44.
    const std::string records = r.Bytes(at + 12, (uint32_t)count * 16);
    if (records.size() != (size_t)count * 16) return false;
    for (uint16_t i = 0; i < count; ++i) {
        const std::string tag = records.substr((size_t)i * 16, 4);
        Table t{U32(records, (size_t)i * 16 + 8), U32(records, (size_t)i * 16 + 12)};
        if (tag == "name") *name = t;
        if (tag == "OS/2") *os2 = t;
    }
    // Only 'name' is required. Without 'OS/2' the entry keeps length 0, and ReadStyle then leaves
    // the face's default style alone.
    return name->length > 0;
}

// Unicode and Windows names are UTF-16 and are converted to UTF-8; an odd last byte is dropped.
// Mac Roman agrees with UTF-8 only below 0x80, so other Mac names give an empty string, which
// ReadFamilies skips.
std::string DecodeName(uint16_t platform, uint16_t encoding, const std::string& bytes) {
    if (platform == kPlatformUnicode || platform == kPlatformWindows) {
        std::u16string utf16;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) utf16.push_back((char16_t)U16(bytes, i));
        return ToUtf8(FromUtf16(utf16));
    }
    if (platform == kPlatformMac && encoding == kMacRoman &&
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return (uint8_t)c < 0x80; }))
        return bytes;
    return {};
}

void ReadFamilies(Reader& r, const Table& name, FontFileFace* face) {
    const std::string table = r.Bytes(name.offset, name.length);
    const uint16_t count = U16(table, 2), strings = U16(table, 4);
    for (uint16_t i = 0; i < count; ++i) {
        const size_t record = 6 + (size_t)i * 12;
        // Records lie in sequence, so once one runs past the table the rest do too, and the
        // families found so far stand. A string outside the table, below, costs only its own
        // record.
        if (record + 12 > table.size()) return;
        const uint16_t id = U16(table, record + 6);
        if (id != kFamilyNameId && id != kTypographicFamilyNameId) continue;
        // String offsets count from the string storage, not from the table: with storage at 150,
        // offset 20 and length 10, the name is bytes 170 to 179.
        const size_t at = (size_t)strings + U16(table, record + 10), length = U16(table, record + 8);
        if (at + length > table.size()) continue;
        std::string family = DecodeName(U16(table, record), U16(table, record + 2), table.substr(at, length));
        // The same family usually recurs under several platforms, languages and both name ids; it
        // is listed once, at its first place.
        if (!family.empty() && std::find(face->families.begin(), face->families.end(), family) == face->families.end())
            face->families.push_back(std::move(family));
    }
}

void ReadStyle(Reader& r, const Table& os2, FontFileFace* face) {
    // The last field needed is the two-byte selection at offset 62, hence 64 bytes. A weight of 0
    // keeps the face's default.
    if (os2.length < 64) return;
    const std::string table = r.Bytes(os2.offset, 64);
    if (table.size() != 64) return;
    if (const uint16_t weight = U16(table, 4)) face->weight = weight;
    face->italic = (U16(table, 62) & kItalicSelection) != 0;
}

}  // namespace

bool ReadFontFileFaces(const std::string& hostPath, std::vector<FontFileFace>* faces) {
    Reader r(hostPath);
    if (!r.Good()) return false;
    const std::string header = r.Bytes(0, 12);
    if (header.size() != 12) return false;
    std::vector<uint32_t> starts;
    if (header.compare(0, 4, "ttcf") == 0) {
        const uint32_t count = U32(header, 8);
        if (count == 0 || count > kMaxFaces) return false;
        const std::string offsets = r.Bytes(12, count * 4);
        if (offsets.size() != count * 4) return false;
        for (uint32_t i = 0; i < count; ++i) starts.push_back(U32(offsets, i * 4));
    } else {
        starts.push_back(0);
    }
    // The caller's list is untouched until the header has been accepted. If a later face fails,
    // the list holds the faces before it, so use it only when the result is true.
    faces->clear();
    for (uint32_t start : starts) {
        Table name, os2;
        if (!FindTables(r, start, &name, &os2)) return false;
        FontFileFace face;
        ReadFamilies(r, name, &face);
        ReadStyle(r, os2, &face);
        if (face.families.empty()) return false;
        faces->push_back(std::move(face));
    }
    return true;
}

}  // namespace plat
