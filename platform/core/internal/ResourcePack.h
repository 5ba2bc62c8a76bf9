// Resource packs: the file format of the resource-only modules (the image and
// language libraries), read by LoadLibraryW and written by tools/PackBuilder.
//
// A pack holds resources by type and numeric id. All numbers are
// little-endian and read field by field; every offset and count is checked
// against the file before anything is used (platform/core/README.md):
//
//   header, 24 bytes
//     0  "VPAK"            magic
//     4  u16 version       1
//     6  u16 header size   24
//     8  u32 type count    at most kPackMaxTypes
//    12  u32 entry count   at most kPackMaxEntries
//    16  u32 file size     the whole file, in bytes
//    20  u32 reserved      0
//   type table, type count records of 36 bytes
//     0  u16 number        an integer type (RT_STRING = 6 ...), or 0 for a named one
//     2  u16 name length   0 for an integer type; else 1 to 32
//     4  32 bytes name     ASCII letters, digits and '_', zero-padded
//   entry table, entry count records of 16 bytes, ascending by (type, id)
//     0  u32 type          index into the type table
//     4  u32 id            1 to 65535, once per type
//     8  u32 offset        from the start of the file, at or after the tables
//    12  u32 size          offset + size within the file
//   resource bytes
//
// String tables are stored as Win32 stores them: type 6, the block with id
// n holds strings 16 (n - 1) to 16 n - 1, each a u16 length in UTF-16 units
// followed by that many UTF-16LE units (length 0: no string).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

constexpr char kPackMagic[4] = {'V', 'P', 'A', 'K'};
constexpr uint16_t kPackVersion = 1;
constexpr uint32_t kPackHeaderSize = 24;
constexpr uint32_t kPackTypeRecordSize = 36;
constexpr uint32_t kPackEntryRecordSize = 16;
constexpr uint32_t kPackMaxTypes = 256;
constexpr uint32_t kPackMaxEntries = 1u << 20;
constexpr size_t kPackMaxTypeName = 32;
constexpr uint16_t kPackStringType = 6;  // RT_STRING
constexpr int kStringsPerBlock = 16;

// A resource type: an integer (number != 0) or a name (number 0).
struct PackType {
    uint16_t number = 0;
    std::string name;
};

struct PackEntry {
    uint32_t type;  // index into Types()
    uint16_t id;
    uint32_t offset;
    uint32_t size;
};

// A pack checked in full, over the bytes it keeps. Immutable, so any thread
// may read it.
class ResourcePack {
public:
    // Null, with the reason in *error, when anything in the header or the
    // tables is out of bounds, out of order or not as described above.
    static std::shared_ptr<const ResourcePack> Parse(std::vector<uint8_t> bytes, std::string* error);
    // The first bytes of a file are a pack's magic (anything else: not a pack).
    static bool HasMagic(const void* head, size_t size);

    const std::vector<PackType>& Types() const { return _types; }
    const std::vector<PackEntry>& Entries() const { return _entries; }
    // The type's index, or -1. Names compare without regard to ASCII case.
    int FindType(uint16_t number) const;
    int FindType(std::string_view name) const;
    // The entry of (type index, id), or null.
    const PackEntry* Find(int type, uint16_t id) const;
    const uint8_t* Data(const PackEntry& entry) const { return _bytes.data() + entry.offset; }
    // True when `entry` points at one of this pack's entries.
    bool Owns(const void* entry) const;

private:
    ResourcePack() = default;
    bool ReadTables(const std::vector<uint8_t>& bytes, std::string* error);

    std::vector<uint8_t> _bytes;
    std::vector<PackType> _types;
    std::vector<PackEntry> _entries;
};

// Collects resources and lays out a pack.
class PackWriter {
public:
    // False when the type or id is not allowed or the resource is already there.
    bool Add(uint16_t numericType, uint16_t id, std::string bytes);
    bool Add(const std::string& namedType, uint16_t id, std::string bytes);
    // String-table blocks for every id set; ids 0 to 65535.
    bool AddStrings(const std::vector<std::pair<uint32_t, std::wstring>>& strings);
    // The whole file. Resources start on 4-byte boundaries.
    std::string Build() const;

private:
    struct Item {
        PackType type;
        uint16_t id;
        std::string bytes;
    };
    bool AddItem(PackType type, uint16_t id, std::string bytes);
    std::vector<Item> _items;
};

// A string-table block: 16 strings (an empty one is absent) and its bytes.
std::string EncodeStringBlock(const std::array<std::wstring, kStringsPerBlock>& strings);
// False, with the reason, when a length runs past the block's end. Strings
// decoded before the fault are kept; invalid UTF-16 becomes U+FFFD.
bool DecodeStringBlock(const uint8_t* data, size_t size, std::array<std::wstring, kStringsPerBlock>* strings,
                       std::string* error);

// Valid type names: 1 to 32 ASCII letters, digits and '_'.
bool IsPackTypeName(std::string_view name);

}  // namespace plat
