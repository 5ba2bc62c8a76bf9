// Reading and writing resource packs (ResourcePack.h). The reader trusts
// nothing in the file: every count, offset and size is checked in 64-bit
// arithmetic before it is used.
#include "core/internal/ResourcePack.h"

#include "core/Codec.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace plat {
namespace {

// Reads and writes resource packs: a header, type records, entry records sorted by type index and
// id, then the data, with little-endian numbers. ResourcePack::Parse has ReadTables check the
// tables before it hands out a pack; FindType then gives the index that Find needs to locate an
// entry. On the other side PackWriter collects items, and Build lays them out in the order
// ReadTables demands. Strings travel as blocks of length-prefixed UTF-16. The byte readers check
// no bounds, so callers must do so first.
uint16_t U16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
// Each byte is widened before the shift; as an int, a top byte of 0x80 or more would be shifted
// into the sign bit.
uint32_t U32(const uint8_t* p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24); }

void PutU16(std::string& out, uint16_t v) {
    out.push_back((char)(v & 0xFF));
    out.push_back((char)(v >> 8));
}
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back((char)((v >> (8 * i)) & 0xFF));
}

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }

// Integer types have empty names, which compare equal here, so callers compare the type number as
// well.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// Returns false so that a check can report and leave in one statement. The error pointer may be
// null.
bool Fail(std::string* error, std::string reason) {
    if (error) *error = "resource pack: " + std::move(reason);
    return false;
}

// One type record at p; false with the reason when it breaks the rules.
bool ReadType(const uint8_t* p, uint32_t index, PackType* out, std::string* error) {
    out->number = U16(p);
    uint16_t length = U16(p + 2);
    const uint8_t* name = p + 4;
    std::string where = "type " + std::to_string(index) + ": ";
    // Number 0 marks a type that goes by name; a type has either a number or a name, not both.
    if (out->number != 0) {
        if (length != 0) return Fail(error, where + "an integer type with a name");
    } else {
        // Checked before the name is copied, so the copy stays inside the record's fixed name
        // field.
        if (length == 0 || length > kPackMaxTypeName) return Fail(error, where + "bad name length");
        out->name.assign((const char*)name, length);
        if (!IsPackTypeName(out->name)) return Fail(error, where + "bad name");
    }
    // Starts at length, which is 0 for an integer type, so its whole name field must be zero.
    for (size_t i = length; i < kPackMaxTypeName; ++i)
        if (name[i] != 0) return Fail(error, where + "name not zero-padded");
    return true;
}

}  // namespace

bool IsPackTypeName(std::string_view name) {
    if (name.empty() || name.size() > kPackMaxTypeName) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

bool ResourcePack::HasMagic(const void* head, size_t size) {
    return size >= sizeof kPackMagic && memcmp(head, kPackMagic, sizeof kPackMagic) == 0;
}

std::shared_ptr<const ResourcePack> ResourcePack::Parse(std::vector<uint8_t> bytes, std::string* error) {
    std::shared_ptr<ResourcePack> pack(new ResourcePack);
    // The bytes are moved in only after the tables have passed. Entries hold offsets and not
    // pointers, so they stay right after the move.
    if (!pack->ReadTables(bytes, error)) return nullptr;
    pack->_bytes = std::move(bytes);
    return pack;
}

bool ResourcePack::ReadTables(const std::vector<uint8_t>& bytes, std::string* error) {
    const uint64_t size = bytes.size();
    const uint8_t* b = bytes.data();
    // Comes first, because the header fields below are read at fixed offsets without further
    // checks.
    if (size < kPackHeaderSize) return Fail(error, "shorter than its header");
    if (!HasMagic(b, size)) return Fail(error, "no pack magic");
    if (U16(b + 4) != kPackVersion) return Fail(error, "unsupported version " + std::to_string(U16(b + 4)));
    if (U16(b + 6) != kPackHeaderSize) return Fail(error, "bad header size");
    uint32_t typeCount = U32(b + 8);
    uint32_t entryCount = U32(b + 12);
    // Catches a file that was cut short or has something appended.
    if (U32(b + 16) != size)
        return Fail(error, "file size " + std::to_string(size) + " is not the recorded " + std::to_string(U32(b + 16)));
    if (U32(b + 20) != 0) return Fail(error, "reserved header field not 0");
    if (typeCount > kPackMaxTypes) return Fail(error, "too many types");
    if (entryCount > kPackMaxEntries) return Fail(error, "too many entries");
    const uint64_t typesStart = kPackHeaderSize;
    // The products are formed in 64 bits, so a large count cannot wrap round and pass the check
    // against the file size.
    const uint64_t entriesStart = typesStart + (uint64_t)typeCount * kPackTypeRecordSize;
    const uint64_t tablesEnd = entriesStart + (uint64_t)entryCount * kPackEntryRecordSize;
    if (tablesEnd > size) return Fail(error, "tables run past the end of the file");

    _types.resize(typeCount);
    for (uint32_t i = 0; i < typeCount; ++i) {
        if (!ReadType(b + typesStart + (uint64_t)i * kPackTypeRecordSize, i, &_types[i], error)) return false;
        // Compares with each earlier type; the limit on the type count keeps this small. A
        // repeated type would make FindType ambiguous.
        for (uint32_t j = 0; j < i; ++j)
            if (_types[i].number == _types[j].number && SameName(_types[i].name, _types[j].name))
                return Fail(error, "type " + std::to_string(i) + " repeats type " + std::to_string(j));
    }

    _entries.resize(entryCount);
    for (uint32_t i = 0; i < entryCount; ++i) {
        const uint8_t* p = b + entriesStart + (uint64_t)i * kPackEntryRecordSize;
        uint32_t type = U32(p), id = U32(p + 4), offset = U32(p + 8), length = U32(p + 12);
        std::string where = "entry " + std::to_string(i) + ": ";
        if (type >= typeCount) return Fail(error, where + "type index out of range");
        if (id == 0 || id > 0xFFFF) return Fail(error, where + "id out of range");
        // The sum is taken in 64 bits: offset 0xFFFFFFF0 with length 0x20 gives 0x100000010, where
        // 32 bits would wrap to 0x10 and pass. Data may not overlap the tables.
        if (offset < tablesEnd || (uint64_t)offset + length > size) return Fail(error, where + "data out of bounds");
        _entries[i] = PackEntry{type, (uint16_t)id, offset, length};
        // Strictly rising order is what lets Find use a binary search, and it rules out
        // duplicates: (0,5) then (1,1) passes, (0,5) twice does not.
        if (i > 0 && std::tie(_entries[i - 1].type, _entries[i - 1].id) >= std::tie(type, _entries[i].id))
            return Fail(error, where + "out of order or repeated");
    }
    return true;
}

int ResourcePack::FindType(uint16_t number) const {
    // Named types are stored with number 0, so without this the first of them would be returned.
    if (number == 0) return -1;
    for (size_t i = 0; i < _types.size(); ++i)
        if (_types[i].number == number) return (int)i;
    return -1;
}

int ResourcePack::FindType(std::string_view name) const {
    for (size_t i = 0; i < _types.size(); ++i)
        if (_types[i].number == 0 && SameName(_types[i].name, name)) return (int)i;
    return -1;
}

const PackEntry* ResourcePack::Find(int type, uint16_t id) const {
    // Takes the -1 of a failed FindType, so the two calls can be chained without a check between
    // them.
    if (type < 0) return nullptr;
    auto key = std::make_tuple((uint32_t)type, id);
    auto it = std::lower_bound(_entries.begin(), _entries.end(), key,
                               [](const PackEntry& e, const auto& k) { return std::tie(e.type, e.id) < k; });
    // The search yields the first entry not below the key, which may be a different one: with
    // (0,1) and (0,5), looking for (0,3) lands on (0,5). The returned pointer lives as long as the
    // pack.
    if (it == _entries.end() || it->type != (uint32_t)type || it->id != id) return nullptr;
    return &*it;
}

bool ResourcePack::Owns(const void* entry) const {
    if (_entries.empty()) return false;
    // Compares addresses as integers, since the pointer may belong to something else entirely; it
    // is not dereferenced. The remainder test turns away an address in the middle of an entry.
    auto p = reinterpret_cast<uintptr_t>(entry);
    auto first = reinterpret_cast<uintptr_t>(_entries.data());
    auto end = reinterpret_cast<uintptr_t>(_entries.data() + _entries.size());
    return p >= first && p < end && (p - first) % sizeof(PackEntry) == 0;
}

// ---- writing ----

bool PackWriter::AddItem(PackType type, uint16_t id, std::string bytes) {
    if (id == 0 || bytes.size() > 0xFFFFFFF0u) return false;
    // Uses the same notion of equal types as ReadTables, so an accepted item cannot become a
    // repeated entry in the built pack.
    for (const Item& item : _items)
        if (item.id == id && item.type.number == type.number && SameName(item.type.name, type.name)) return false;
    _items.push_back(Item{std::move(type), id, std::move(bytes)});
    return true;
}

bool PackWriter::Add(uint16_t numericType, uint16_t id, std::string bytes) {
    if (numericType == 0) return false;
    return AddItem(PackType{numericType, {}}, id, std::move(bytes));
}

bool PackWriter::Add(const std::string& namedType, uint16_t id, std::string bytes) {
    if (!IsPackTypeName(namedType)) return false;
    return AddItem(PackType{0, namedType}, id, std::move(bytes));
}

bool PackWriter::AddStrings(const std::vector<std::pair<uint32_t, std::wstring>>& strings) {
    std::vector<std::pair<uint32_t, std::array<std::wstring, kStringsPerBlock>>> blocks;
    for (const auto& [id, text] : strings) {
        // The length is measured in UTF-16 units because EncodeStringBlock stores it in 16 bits.
        if (id > 0xFFFF || ToUtf16(text).size() > 0xFFFF) return false;
        // Blocks count from 1, as id 0 is not allowed for an entry. With 16 strings to a block, id
        // 17 goes to block 2, slot 1.
        uint32_t block = id / kStringsPerBlock + 1;
        auto it = std::find_if(blocks.begin(), blocks.end(), [&](const auto& b) { return b.first == block; });
        if (it == blocks.end()) it = blocks.insert(blocks.end(), {block, {}});
        std::wstring& slot = it->second[id % kStringsPerBlock];
        if (!slot.empty()) return false;
        slot = text;
    }
    // Add refuses a block the writer already holds, and the blocks before it stay added. Strings
    // that share a block therefore have to come in one call.
    for (const auto& [block, texts] : blocks)
        if (!Add(kPackStringType, (uint16_t)block, EncodeStringBlock(texts))) return false;
    return true;
}

std::string PackWriter::Build() const {
    std::vector<PackType> types;
    // Gives each distinct type an index in order of first use; a type that differs only in case
    // shares the index and keeps the first spelling.
    auto typeIndex = [&](const PackType& t) {
        for (size_t i = 0; i < types.size(); ++i)
            if (types[i].number == t.number && SameName(types[i].name, t.name)) return (uint32_t)i;
        types.push_back(t);
        return (uint32_t)(types.size() - 1);
    };
    struct Placed {
        uint32_t type;
        uint16_t id;
        // Points into _items, so the data is not copied until it is written out.
        const std::string* bytes;
    };
    std::vector<Placed> placed;
    for (const Item& item : _items) placed.push_back(Placed{typeIndex(item.type), item.id, &item.bytes});
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return std::tie(a.type, a.id) < std::tie(b.type, b.id); });

    // Offsets are worked out before anything is written, because the entry records that hold them
    // precede the data.
    uint64_t offset = kPackHeaderSize + (uint64_t)types.size() * kPackTypeRecordSize +
                      (uint64_t)placed.size() * kPackEntryRecordSize;
    std::vector<uint32_t> offsets;
    for (const Placed& p : placed) {
        // Rounds up to a multiple of 4: 45 becomes 48, and 48 stays.
        offset = (offset + 3) & ~(uint64_t)3;
        offsets.push_back((uint32_t)offset);
        offset += p.bytes->size();
    }
    const uint64_t fileSize = offset;

    std::string out;
    out.reserve((size_t)fileSize);
    out.append(kPackMagic, sizeof kPackMagic);
    PutU16(out, kPackVersion);
    PutU16(out, (uint16_t)kPackHeaderSize);
    PutU32(out, (uint32_t)types.size());
    PutU32(out, (uint32_t)placed.size());
    PutU32(out, (uint32_t)fileSize);
    PutU32(out, 0);
    for (const PackType& t : types) {
        PutU16(out, t.number);
        PutU16(out, (uint16_t)t.name.size());
        std::string name = t.name;
        name.resize(kPackMaxTypeName, '\0');
        out += name;
    }
    for (size_t i = 0; i < placed.size(); ++i) {
        PutU32(out, placed[i].type);
        PutU32(out, placed[i].id);
        PutU32(out, offsets[i]);
        PutU32(out, (uint32_t)placed[i].bytes->size());
    }
    for (size_t i = 0; i < placed.size(); ++i) {
        // Fills the alignment gap with zeros. This relies on the tables taking exactly the space
        // computed above; if they were longer, resize would cut them off.
        out.resize(offsets[i], '\0');
        out += *placed[i].bytes;
    }
    return out;
}

// ---- string-table blocks ----

std::string EncodeStringBlock(const std::array<std::wstring, kStringsPerBlock>& strings) {
    std::string out;
    for (const std::wstring& s : strings) {
        std::string units = ToUtf16LE(s);
        // The count is in units, not bytes: "Hi" is stored as 02 00 48 00 69 00, and an empty
        // string as 00 00.
        PutU16(out, (uint16_t)(units.size() / 2));
        out += units;
    }
    return out;
}

bool DecodeStringBlock(const uint8_t* data, size_t size, std::array<std::wstring, kStringsPerBlock>* strings,
                       std::string* error) {
    for (std::wstring& s : *strings) s.clear();
    size_t at = 0;
    for (int i = 0; i < kStringsPerBlock; ++i) {
        // The subtraction cannot wrap, because at moves forward only over bytes already checked to
        // be there.
        if (size - at < 2) return Fail(error, "string " + std::to_string(i) + " of a block has no length");
        size_t bytes = (size_t)U16(data + at) * 2;
        at += 2;
        if (size - at < bytes) return Fail(error, "string " + std::to_string(i) + " runs past its block");
        (*strings)[i] = FromUtf16LE(std::string_view((const char*)data + at, bytes));
        at += bytes;
    }
    // Bytes after the last string are ignored.
    return true;
}

}  // namespace plat
