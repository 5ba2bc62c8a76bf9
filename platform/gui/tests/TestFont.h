// A font file made for tests: a TrueType face of a family no system carries
// (or of the family and weight given), whose "A" is a solid block 1 em wide
// and 0.7 em high sitting on the baseline, so that a test can tell where its
// glyphs came from; and a collection of such faces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gditest {

constexpr const char* kTestFamily = "Velmora Test Block";

// Builds each table as a run of big-endian bytes, then writes the table directory and the tables
// behind it. The result is binary data in a std::string and holds zero bytes, so it has to be
// written by its size. The family goes into the name table and the weight into OS/2; the outline
// stays the same.
inline std::string MakeTestFont(const std::string& family = kTestFamily, int weight = 400) {
    using Bytes = std::vector<uint8_t>;
    // Takes an int so that negative values can be passed: -200 is stored as its two's complement,
    // FF 38.
    auto u16 = [](Bytes& b, int v) {
        b.push_back((uint8_t)(v >> 8));
        b.push_back((uint8_t)v);
    };
    auto u32 = [](Bytes& b, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) b.push_back((uint8_t)(v >> s));
    };
    const int upem = 1000, ascent = 800, descent = 200;

    Bytes head;
    u32(head, 0x00010000);
    u32(head, 0x00010000);
    u32(head, 0);  // checksum adjustment: not checked by readers
    u32(head, 0x5F0F3CF5);
    u16(head, 0x000B);
    u16(head, upem);
    for (int i = 0; i < 4; ++i) u32(head, 0);  // created, modified
    u16(head, 0);
    u16(head, 0);
    u16(head, 1000);
    u16(head, 700);  // bounding box
    u16(head, 0);  // mac style
    u16(head, 8);
    u16(head, 2);
    u16(head, 0);  // short loca
    u16(head, 0);

    Bytes hhea;
    u32(hhea, 0x00010000);
    u16(hhea, ascent);
    u16(hhea, -descent);
    u16(hhea, 0);
    u16(hhea, 1000);
    u16(hhea, 0);
    u16(hhea, 0);
    u16(hhea, 1000);
    u16(hhea, 1);
    u16(hhea, 0);
    u16(hhea, 0);
    for (int i = 0; i < 4; ++i) u16(hhea, 0);
    u16(hhea, 0);
    u16(hhea, 2);  // horizontal metrics

    Bytes maxp;
    u32(maxp, 0x00010000);
    u16(maxp, 2);  // glyphs
    u16(maxp, 4);
    u16(maxp, 1);
    for (int i = 0; i < 2; ++i) u16(maxp, 0);
    u16(maxp, 2);
    for (int i = 0; i < 8; ++i) u16(maxp, 0);

    Bytes os2;
    u16(os2, 1);
    u16(os2, 750);
    u16(os2, weight);
    u16(os2, 5);
    u16(os2, 0);
    for (int i = 0; i < 10; ++i) u16(os2, 100);  // sub- and superscripts, strike-out
    u16(os2, 0);
    for (int i = 0; i < 10; ++i) os2.push_back(0);  // panose
    u32(os2, 1);
    for (int i = 0; i < 3; ++i) u32(os2, 0);
    for (char c : std::string("VLMR")) os2.push_back((uint8_t)c);
    u16(os2, 0x40);
    u16(os2, 0x41);
    u16(os2, 0x41);
    u16(os2, ascent);
    u16(os2, -descent);
    u16(os2, 0);
    u16(os2, ascent);
    // This descent counts downwards and is positive, unlike the signed -descent above.
    u16(os2, descent);
    u32(os2, 1);
    u32(os2, 0);

    Bytes name;
    {
        std::vector<std::pair<int, std::string>> names = {
            {1, family}, {2, "Regular"}, {4, family}, {6, "VelmoraTestBlock"}};
        Bytes strings;
        u16(name, 0);
        u16(name, (int)names.size());
        // The strings start after the 6-byte header and 12 bytes for each record: at 54 for the
        // four names.
        u16(name, 6 + 12 * (int)names.size());
        for (auto& [id, text] : names) {
            u16(name, 3);
            u16(name, 1);
            u16(name, 0x409);
            u16(name, id);
            // Length and offset are in bytes, two for each character, and the offset is taken
            // before the text is appended. The widening below suits plain ASCII names.
            u16(name, (int)text.size() * 2);
            u16(name, (int)strings.size());
            for (char c : text) u16(strings, (uint8_t)c);
        }
        name.insert(name.end(), strings.begin(), strings.end());
    }

    Bytes cmap;
    u16(cmap, 0);
    u16(cmap, 1);
    u16(cmap, 3);
    u16(cmap, 1);
    u32(cmap, 12);
    u16(cmap, 4);  // format 4, two segments: 'A' and the end marker
    u16(cmap, 32);
    u16(cmap, 0);
    u16(cmap, 4);
    u16(cmap, 4);
    u16(cmap, 1);
    u16(cmap, 0);
    u16(cmap, 0x41);
    u16(cmap, 0xFFFF);
    u16(cmap, 0);
    u16(cmap, 0x41);
    u16(cmap, 0xFFFF);
    // The delta is added to the code modulo 65536: 0x41 maps to glyph 1, and in the end segment
    // 0xFFFF + 1 wraps to 0, the missing glyph.
    u16(cmap, 1 - 0x41);
    u16(cmap, 1);
    u16(cmap, 0);
    u16(cmap, 0);

    // Glyph 0 advances 500 units and the block 1000, a full em: 20 pixels at an em of 20.
    Bytes hmtx;
    u16(hmtx, 500);
    u16(hmtx, 0);
    u16(hmtx, 1000);
    u16(hmtx, 0);

    Bytes glyf;  // glyph 1: the block, clockwise
    u16(glyf, 1);
    u16(glyf, 0);
    u16(glyf, 0);
    u16(glyf, 1000);
    u16(glyf, 700);
    u16(glyf, 3);
    u16(glyf, 0);
    for (int i = 0; i < 4; ++i) glyf.push_back(0x01);
    // The steps from point to point trace (0, 0), (0, 700), (1000, 700), (1000, 0).
    for (int dx : {0, 0, 1000, 0}) u16(glyf, dx);
    for (int dy : {0, 700, 0, -700}) u16(glyf, dy);
    while (glyf.size() % 4) glyf.push_back(0);

    // Short offsets count in units of 2 bytes, so glyf has to be padded first: its 34 bytes grow
    // to 36 and the last entry is 18. Glyph 0 starts and ends at 0 and is empty.
    Bytes loca;
    u16(loca, 0);
    u16(loca, 0);
    u16(loca, (int)glyf.size() / 2);

    Bytes post;
    u32(post, 0x00030000);
    u32(post, 0);
    u16(post, -100);
    u16(post, 50);
    for (int i = 0; i < 5; ++i) u32(post, 0);

    // Tables in tag order.
    std::vector<std::pair<std::string, Bytes*>> tables = {{"OS/2", &os2}, {"cmap", &cmap}, {"glyf", &glyf},
                                                          {"head", &head}, {"hhea", &hhea}, {"hmtx", &hmtx},
                                                          {"loca", &loca}, {"maxp", &maxp}, {"name", &name},
                                                          {"post", &post}};
    Bytes file;
    u32(file, 0x00010000);
    u16(file, (int)tables.size());
    // Search hints for ten tables: 8 is the largest power of two that fits, 8 * 16 is 128, its
    // exponent is 3, and 160 - 128 leaves 32. They hold for 8 to 15 tables.
    u16(file, 128);
    u16(file, 3);
    u16(file, (int)tables.size() * 16 - 128);
    // The tables begin after the 12-byte header and ten 16-byte records, at 172.
    uint32_t offset = 12 + 16 * (uint32_t)tables.size();
    Bytes body;
    for (auto& [tag, data] : tables) {
        while (data->size() % 4) data->push_back(0);
        // The padding above lets the sum take whole 32-bit words; it wraps modulo 2^32, as the
        // format defines.
        uint32_t sum = 0;
        for (size_t i = 0; i < data->size(); i += 4)
            sum += ((uint32_t)(*data)[i] << 24) | ((uint32_t)(*data)[i + 1] << 16) | ((uint32_t)(*data)[i + 2] << 8) |
                   (*data)[i + 3];
        for (char c : tag) file.push_back((uint8_t)c);
        u32(file, sum);
        u32(file, offset + (uint32_t)body.size());
        u32(file, (uint32_t)data->size());
        body.insert(body.end(), data->begin(), data->end());
    }
    file.insert(file.end(), body.begin(), body.end());
    return std::string(file.begin(), file.end());
}

// A TrueType collection of the fonts given, each whole after the header with
// its tables' offsets moved to where they now lie.
inline std::string MakeTestCollection(const std::vector<std::string>& fonts) {
    // Unlike the helpers in MakeTestFont, this one overwrites four bytes in place, so the space
    // must exist already.
    auto u32 = [](std::string& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = (char)(v >> (24 - 8 * i));
    };
    auto get32 = [](const std::string& b, size_t at) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | (uint8_t)b[at + i];
        return v;
    };
    std::string file = "ttcf" + std::string(8 + 4 * fonts.size(), '\0');
    u32(file, 4, 0x00010000);
    u32(file, 8, (uint32_t)fonts.size());
    for (size_t i = 0; i < fonts.size(); ++i) {
        const uint32_t start = (uint32_t)file.size();
        std::string font = fonts[i];
        const size_t tables = ((uint8_t)font[4] << 8) | (uint8_t)font[5];
        // Offsets in a collection count from the start of the whole file. With two fonts the
        // header takes 20 bytes, so the first font's table at 172 moves to 192. The font is a
        // copy, which leaves the caller's string alone.
        for (size_t t = 0; t < tables; ++t) u32(font, 12 + 16 * t + 8, get32(font, 12 + 16 * t + 8) + start);
        u32(file, 12 + 4 * i, start);
        file += font;
    }
    return file;
}

}  // namespace gditest
