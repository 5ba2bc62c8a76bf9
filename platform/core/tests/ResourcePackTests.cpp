// The resource pack format: what the writer lays out reads back, and every
// kind of damage to the header or the tables is refused with a reason.
#include "core/internal/ResourcePack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace plat;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A missing entry becomes a text that no sample holds, so the comparison fails with a readable
// message instead of a null dereference.
std::string Text(const ResourcePack& pack, const PackEntry* e) {
    return e ? std::string((const char*)pack.Data(*e), e->size) : std::string("<missing>");
}

// Overwrites four bytes in place, lowest byte first, whatever the host's byte order: 0x10065
// becomes 65 00 01 00. The range from at to at + 3 must lie within b.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
}
void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = (uint8_t)v;
    b[at + 1] = (uint8_t)(v >> 8);
}

// Two types ("PNG_IMAGES" named, 6 numeric), three entries.
std::string SamplePack() {
    // 102 is added before 101, but the entries are laid out by id, so the first entry record is
    // 101. The damage cases for order and repetition count on that.
    PackWriter w;
    EXPECT_TRUE(w.Add("PNG_IMAGES", 102, "second"));
    EXPECT_TRUE(w.Add("PNG_IMAGES", 101, "first!"));
    EXPECT_TRUE(w.Add(6, 1, "xyz"));
    return w.Build();
}

// Positions inside SamplePack's output: the header, two type records, then the entry records. They
// hold for exactly two types, so adding one there moves the entries. Within an entry record the
// damage cases use the type index at 0, the id at 4, the offset at 8 and the size at 12.
constexpr size_t kTypes = kPackHeaderSize;
constexpr size_t kEntries = kTypes + 2 * kPackTypeRecordSize;
constexpr size_t kEntry1 = kEntries + kPackEntryRecordSize;

TEST(ResourcePack, WhatTheWriterLaysOutReadsBack) {
    std::string error;
    auto pack = ResourcePack::Parse(Bytes(SamplePack()), &error);
    ASSERT_TRUE(pack) << error;
    int images = pack->FindType("png_images");  // names ignore case
    ASSERT_GE(images, 0);
    // One letter short of the real name, so a prefix must not be taken as a match.
    EXPECT_EQ(pack->FindType("PNG_IMAGE"), -1);
    EXPECT_EQ(pack->FindType(7), -1);
    EXPECT_EQ(Text(*pack, pack->Find(images, 101)), "first!");
    EXPECT_EQ(Text(*pack, pack->Find(images, 102)), "second");
    EXPECT_EQ(Text(*pack, pack->Find(pack->FindType(6), 1)), "xyz");
    EXPECT_EQ(pack->Find(images, 103), nullptr);
    // Find accepts the -1 that FindType gives for an unknown type, so the two can be chained
    // without a check between them.
    EXPECT_EQ(pack->Find(-1, 101), nullptr);
    for (const PackEntry& e : pack->Entries()) {
        EXPECT_EQ(e.offset % 4, 0u);
        EXPECT_TRUE(pack->Owns(&e));
    }
    // An address inside the entry table is not enough; it has to be the start of an entry.
    EXPECT_FALSE(pack->Owns(reinterpret_cast<const char*>(&pack->Entries()[0]) + 1));
}

TEST(ResourcePack, WriterRefusesWhatTheFormatCannotHold) {
    PackWriter w;
    EXPECT_TRUE(w.Add("TERMS", 521, "a"));
    EXPECT_FALSE(w.Add("terms", 521, "b"));  // the same type in another case
    EXPECT_FALSE(w.Add("TERMS", 0, "c"));
    EXPECT_FALSE(w.Add("BAD NAME", 1, "d"));
    // One character over the limit of 32.
    EXPECT_FALSE(w.Add(std::string(33, 'A'), 1, "e"));
    EXPECT_FALSE(w.Add((uint16_t)0, 1, "f"));
    EXPECT_FALSE(w.AddStrings({{5, L"one"}, {5, L"two"}}));
}

TEST(ResourcePack, EmptyPackIsValid) {
    std::string error;
    auto pack = ResourcePack::Parse(Bytes(PackWriter().Build()), &error);
    ASSERT_TRUE(pack) << error;
    EXPECT_TRUE(pack->Entries().empty());
    EXPECT_FALSE(pack->Owns(nullptr));
}

TEST(ResourcePack, DamagedHeadersAndTablesAreRefused) {
    struct Case {
        const char* what;
        // Gets a fresh copy of a valid pack and breaks one thing in it.
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* reason;
    };
    // Some numbers are chosen to slip past a careless check. The id 0x10065 cut to 16 bits is
    // 0x65, the 101 that stood there before. A size of 0xFFFFFFF0 added to an offset of 100 in 32
    // bits wraps to 84, which would look in bounds. Type index 2 is the first one past the two
    // types.
    const Case cases[] = {
        {"magic", [](auto& b) { b[0] = 'X'; }, "no pack magic"},
        {"version 2", [](auto& b) { PutU16(b, 4, 2); }, "unsupported version 2"},
        {"header size", [](auto& b) { PutU16(b, 6, 28); }, "bad header size"},
        {"bytes appended", [](auto& b) { b.push_back(0); }, "is not the recorded"},
        {"reserved field", [](auto& b) { PutU32(b, 20, 1); }, "reserved"},
        {"type count beyond the limit", [](auto& b) { PutU32(b, 8, kPackMaxTypes + 1); }, "too many types"},
        {"entry count beyond the file", [](auto& b) { PutU32(b, 12, 1000); }, "tables run past"},
        {"entry count beyond the limit", [](auto& b) { PutU32(b, 12, 0xFFFFFFFF); }, "too many entries"},
        {"integer type with a name", [](auto& b) { PutU16(b, kTypes, 7); }, "integer type with a name"},
        {"name too long", [](auto& b) { PutU16(b, kTypes + 2, 33); }, "bad name length"},
        {"name with a blank", [](auto& b) { b[kTypes + 4] = ' '; }, "bad name"},
        {"name not padded", [](auto& b) { b[kTypes + 4 + 31] = 'Z'; }, "not zero-padded"},
        {"types repeated", [](auto& b) { std::memcpy(&b[kTypes + kPackTypeRecordSize], &b[kTypes], kPackTypeRecordSize); },
         "repeats type"},
        {"type index", [](auto& b) { PutU32(b, kEntries, 2); }, "type index out of range"},
        {"id 0", [](auto& b) { PutU32(b, kEntries + 4, 0); }, "id out of range"},
        {"id above 65535", [](auto& b) { PutU32(b, kEntries + 4, 0x10065); }, "id out of range"},
        {"data inside the tables", [](auto& b) { PutU32(b, kEntries + 8, 8); }, "data out of bounds"},
        {"data past the end", [](auto& b) { PutU32(b, kEntries + 12, (uint32_t)b.size()); }, "data out of bounds"},
        {"offset and size wrap", [](auto& b) { PutU32(b, kEntries + 12, 0xFFFFFFF0); }, "data out of bounds"},
        {"entries out of order", [](auto& b) { PutU32(b, kEntry1 + 4, 100); }, "out of order"},
        {"entry repeated", [](auto& b) { PutU32(b, kEntry1 + 4, 101); }, "out of order or repeated"},
    };
    const std::vector<uint8_t> good = Bytes(SamplePack());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        std::string error;
        EXPECT_EQ(ResourcePack::Parse(bytes, &error), nullptr);
        // Matching the reason shows that the intended check refused the pack and not some other
        // one.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(ResourcePack, EveryTruncationIsRefused) {
    const std::vector<uint8_t> good = Bytes(SamplePack());
    // Starts at 0, so empty input is covered, and stops one byte short of the whole pack.
    for (size_t n = 0; n < good.size(); ++n) {
        std::string error;
        EXPECT_EQ(ResourcePack::Parse(std::vector<uint8_t>(good.begin(), good.begin() + (long)n), &error), nullptr)
            << n;
        EXPECT_FALSE(error.empty());
    }
}

TEST(ResourcePack, StringBlocksHoldSixteenStringsEach) {
    PackWriter w;
    // A string goes to block id / 16 + 1, slot id % 16. So 15 is the last slot of block 1, 16 is
    // slot 0 of block 2, and 65535 is slot 15 of block 4096. Three blocks are used, hence three
    // entries.
    ASSERT_TRUE(w.AddStrings({{1, L"Guest"}, {15, L"last of block 1"}, {16, L"first of block 2"},
                              {65535, L"\U0001F600 \u00e9\u4e2d"}}));
    std::string error;
    auto pack = ResourcePack::Parse(Bytes(w.Build()), &error);
    ASSERT_TRUE(pack) << error;
    int strings = pack->FindType(kPackStringType);
    ASSERT_EQ(pack->Entries().size(), 3u);

    std::array<std::wstring, kStringsPerBlock> texts;
    const PackEntry* block1 = pack->Find(strings, 1);
    ASSERT_TRUE(block1);
    ASSERT_TRUE(DecodeStringBlock(pack->Data(*block1), block1->size, &texts, &error)) << error;
    // No string has id 0, and an unused slot reads as empty.
    EXPECT_EQ(texts[0], L"");
    EXPECT_EQ(texts[1], L"Guest");
    EXPECT_EQ(texts[15], L"last of block 1");
    const PackEntry* block2 = pack->Find(strings, 2);
    ASSERT_TRUE(block2);
    ASSERT_TRUE(DecodeStringBlock(pack->Data(*block2), block2->size, &texts, &error));
    EXPECT_EQ(texts[0], L"first of block 2");
    const PackEntry* last = pack->Find(strings, 4096);
    ASSERT_TRUE(last);
    ASSERT_TRUE(DecodeStringBlock(pack->Data(*last), last->size, &texts, &error));
    EXPECT_EQ(texts[15], L"\U0001F600 \u00e9\u4e2d");  // a surrogate pair in the pack, one character here
}

TEST(ResourcePack, DamagedStringBlockKeepsWhatCameBefore) {
    std::array<std::wstring, kStringsPerBlock> in;
    in[0] = L"kept";
    in[3] = L"cut off";
    std::string block = EncodeStringBlock(in);
    std::array<std::wstring, kStringsPerBlock> out;
    std::string error;
    // Lengths take 2 bytes and characters 2 each: "kept" needs 2 + 8, the empty strings 1 and 2
    // need 2 each, then come the length of string 3 and 4 of its 14 bytes. The cut at 20 bytes
    // therefore falls inside string 3, which must come out empty and not in part.
    EXPECT_FALSE(DecodeStringBlock((const uint8_t*)block.data(), 2 + 8 + 2 + 2 + 2 + 4, &out, &error));
    EXPECT_NE(error.find("string 3"), std::string::npos) << error;
    EXPECT_EQ(out[0], L"kept");
    EXPECT_EQ(out[3], L"");
    // One byte cannot hold even the first length.
    EXPECT_FALSE(DecodeStringBlock((const uint8_t*)block.data(), 1, &out, &error));

    const uint8_t lone[] = {1, 0, 0x00, 0xD8};  // a high surrogate with nothing after it
    std::string padded((const char*)lone, sizeof lone);
    // Fifteen zero lengths complete the block of 16, so the surrogate is the one oddity left. It
    // is replaced by U+FFFD and the block still decodes.
    padded.append(15 * 2, '\0');
    ASSERT_TRUE(DecodeStringBlock((const uint8_t*)padded.data(), padded.size(), &out, &error)) << error;
    EXPECT_EQ(out[0], L"\uFFFD");
}

}  // namespace
