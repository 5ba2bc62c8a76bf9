// The pictures that the build drew into the resource folder: every image id
// of the census exists for both screens, decodes, has its table size, never
// holds the video colour key, and holds the key colour exactly where the
// picture's kind says (nowhere, outside its shape, or wherever nothing is
// drawn). Also the PNG encoding (exact bytes, no alpha, no gamma) and the beep.
#include "Beep.h"
#include "Canvas.h"
#include "ImageTable.h"
#include "Png.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <queue>
#include <set>
#include <string>
#include <vector>

using namespace art;

namespace {

// The ids are compiled in as a list, so the table and the files on disk are both held against the
// same numbers.
const std::vector<int> kCensusIds = {
#include "ResourceImageIds.inc"
};

const Screen kScreens[] = {Screen::Large, Screen::TenInch};

std::string PicturePath(Screen screen, int id) {
    return std::string(VELMORA_RESOURCE_DIR) + "/" + LibraryName(screen) + "/" + std::to_string(id) + ".png";
}

std::string Name(Screen screen, int id) { return std::string(LibraryName(screen)) + "/" + std::to_string(id); }

// Every shipped picture, decoded once for the whole program.
class Pictures : public ::testing::Test {
protected:
    // desc is null for an id that FindImage does not know, which the first test asserts against.
    struct Entry {
        const ImageSpec* desc;
        Screen screen;
        RgbImage image;
    };

    // Runs once before the first test of the fixture. A picture that cannot be read is noted
    // instead of failing here, so that the first test can report each one by name; the other tests
    // then see just the decoded ones.
    static void SetUpTestSuite() {
        for (int id : kCensusIds)
            for (Screen screen : kScreens) {
                Entry e{FindImage(id), screen, {}};
                std::string error;
                if (!ReadRgbPng(PicturePath(screen, id), e.image, &error))
                    _failures.push_back(Name(screen, id) + ": " + error);
                else _entries.push_back(std::move(e));
            }
    }
    // A run again (--gtest_repeat) reads them afresh.
    static void TearDownTestSuite() {
        // Setup appends, so a second run without this would find 1152 entries instead of 576.
        _entries.clear();
        _failures.clear();
    }

    static std::vector<Entry> _entries;
    static std::vector<std::string> _failures;
};

std::vector<Pictures::Entry> Pictures::_entries;
std::vector<std::string> Pictures::_failures;

// Key pixels that a flood fill from the border does not reach.
std::vector<std::pair<int, int>> EnclosedKeyPixels(const RgbImage& img, const std::vector<PixelRect>& windows) {
    // One byte a pixel, row after row; 1 marks a key pixel that the fill has reached.
    std::vector<uint8_t> seen(size_t(img.width) * img.height, 0);
    std::queue<std::pair<int, int>> todo;
    // Drops points outside the image, points already seen and points that are not key, so callers
    // can pass neighbours unchecked. A pixel is marked when it is queued, not when it is taken
    // out, so it enters the queue at most once.
    auto push = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
        uint8_t& s = seen[size_t(y) * img.width + x];
        if (s || !img.IsKey(x, y)) return;
        s = 1;
        todo.push({x, y});
    };
    // The fill starts from all four edges, since a shape that touches the border can cut the
    // outside into separate parts.
    for (int x = 0; x < img.width; ++x) push(x, 0), push(x, img.height - 1);
    for (int y = 0; y < img.height; ++y) push(0, y), push(img.width - 1, y);
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop();
        // Four neighbours, no diagonals: a key pixel that meets the outside just at a corner
        // counts as enclosed.
        push(x + 1, y), push(x - 1, y), push(x, y + 1), push(x, y - 1);
    }
    std::vector<std::pair<int, int>> enclosed;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (!img.IsKey(x, y) || seen[size_t(y) * img.width + x]) continue;
            bool inWindow = false;
            for (const PixelRect& w : windows) inWindow = inWindow || w.Contains(x, y);
            if (!inWindow) enclosed.push_back({x, y});
        }
    return enclosed;
}

}  // namespace

TEST_F(Pictures, EveryCensusIdExistsForBothScreensWithItsTableSize) {
    // A guard on the list itself: a shortened census would otherwise pass the checks below with
    // fewer pictures.
    EXPECT_EQ(kCensusIds.size(), 288u);
    for (const std::string& f : _failures) ADD_FAILURE() << f;
    for (int id : kCensusIds) EXPECT_NE(FindImage(id), nullptr) << "no table row for image " << id;
    for (const Entry& e : _entries) {
        ASSERT_NE(e.desc, nullptr);
        const Size size = e.desc->SizeFor(e.screen);
        EXPECT_EQ(e.image.width, size.w) << Name(e.screen, e.desc->id);
        EXPECT_EQ(e.image.height, size.h) << Name(e.screen, e.desc->id);
    }
    // Two screens for each id, so 288 ids must give 576 decoded pictures.
    EXPECT_EQ(_entries.size(), kCensusIds.size() * 2);
}

TEST_F(Pictures, TableHoldsNoIdOutsideTheCensus) {
    const std::set<int> census(kCensusIds.begin(), kCensusIds.end());
    for (const ImageSpec& desc : ImageTable())
        EXPECT_TRUE(census.count(desc.id)) << "image " << desc.id << " is not an image id of the console";
    // The first test finds a row for each census id, so equal sizes here also rule out two rows
    // for one id.
    EXPECT_EQ(ImageTable().size(), census.size());
}

TEST_F(Pictures, NoPixelIsTheVideoColourKey) {
    for (const Entry& e : _entries) {
        int found = 0;
        // IsVideoKey adds 0 or 1, so a failure shows how many pixels are wrong.
        for (int y = 0; y < e.image.height; ++y)
            for (int x = 0; x < e.image.width; ++x) found += e.image.IsVideoKey(x, y);
        EXPECT_EQ(found, 0) << Name(e.screen, e.desc->id);
    }
}

TEST_F(Pictures, KeyColourOnlyWhereTheKindAllowsIt) {
    for (const Entry& e : _entries) {
        const std::string name = Name(e.screen, e.desc->id);
        const RgbImage& img = e.image;
        // Counted over the whole picture; each kind below sets its own bounds on the number.
        int keys = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) keys += img.IsKey(x, y);
        switch (e.desc->kind) {
        case Kind::Opaque: EXPECT_EQ(keys, 0) << name << " is opaque"; break;
        case Kind::Shaped: {
            // Transparent around the shape (its corners at least), never in holes
            // inside it except in the declared windows, which are all key.
            EXPECT_TRUE(img.IsKey(0, 0) && img.IsKey(img.width - 1, img.height - 1)) << name << ": corners";
            const std::vector<PixelRect> windows = KeyWindows(*e.desc, e.screen);
            // Key pixels in the declared windows are left out here, because they are checked on
            // their own below.
            const auto enclosed = EnclosedKeyPixels(img, windows);
            // The message is built only when the check fails, so front() is not called on an empty
            // list.
            EXPECT_TRUE(enclosed.empty()) << name << ": key pixel inside the shape at " << enclosed.front().first << ","
                                          << enclosed.front().second;
            // right and bottom are exclusive. The ASSERT ends the test at the first wrong pixel,
            // where an EXPECT could print one failure for each pixel of a window.
            for (const PixelRect& w : windows)
                for (int y = w.top; y < w.bottom; ++y)
                    for (int x = w.left; x < w.right; ++x)
                        ASSERT_TRUE(img.IsKey(x, y)) << name << ": window pixel " << x << "," << y;
            // A picture that is all key passes the corner test and has nothing enclosed, so this
            // is what catches it.
            EXPECT_LT(keys, img.width * img.height) << name << " draws nothing";
            break;
        }
        case Kind::Overlay:
            EXPECT_GT(keys, 0) << name;
            EXPECT_LT(keys, img.width * img.height) << name << " draws nothing";
            EXPECT_TRUE(img.IsKey(0, 0) && img.IsKey(img.width - 1, 0)) << name << ": an overlay's border is clear";
            break;
        }
    }
}

// The console fades disabled buttons to 0.4 and dims whole screens by 0.5
// and 0.2; no picture pixel may turn into either key on the way.
TEST_F(Pictures, FadingAndDimmingNeverProduceAKey) {
    const double factors[] = {0.4, 0.5, 0.2};
    for (const Entry& e : _entries) {
        int bad = 0;
        // A row with a bad pixel ends the scan after that row, so bad says that there is one, not
        // how many the picture holds.
        for (int y = 0; y < e.image.height && !bad; ++y)
            for (int x = 0; x < e.image.width; ++x) {
                // Pixels that are the key already are not part of this check.
                if (e.image.IsKey(x, y)) continue;
                const uint8_t* p = e.image.At(x, y);
                for (double f : factors)
                    for (bool round : {false, true}) {
                        auto scale = [&](uint8_t v) { return round ? int(std::lround(v * f)) : int(v * f); };
                        const int r = scale(p[0]), g = scale(p[1]), b = scale(p[2]);
                        // With the key 0x110011, the channels of a pixel (34, 0, 34) at 0.5 become
                        // 17, 0, 17, which is the key. At 0.4 the pixel (43, 0, 43) gives 17.2 and
                        // lands there too, so dark purples are the colours to keep out of the
                        // pictures.
                        if (g == 0 && ((r == kKeyR && b == kKeyB) || (r == kVideoR && b == kVideoB))) ++bad;
                    }
            }
        EXPECT_EQ(bad, 0) << Name(e.screen, e.desc->id);
    }
}

// A file of the test's own in the temporary folder, removed when it goes.
struct TempFile {
    explicit TempFile(const std::string& name) : path(::testing::TempDir() + "/" + name) {}
    // Also runs when an ASSERT leaves the test early.
    ~TempFile() { std::remove(path.c_str()); }
    const std::string path;
};

TEST(PngFiles, KeepExactBytesWithoutAlphaOrGamma) {
    RgbImage image(3, 2);
    // Six pixels of three bytes fill the 3 by 2 image exactly. They include the key colour, black,
    // and a neighbour of the key that differs in green by one, which a small colour shift would
    // change.
    const uint8_t pixels[] = {kKeyR, kKeyG, kKeyB, 1, 2, 3, 255, 254, 253, 0, 0, 0, 0x11, 0x01, 0x11, 200, 100, 50};
    std::memcpy(image.rgb.data(), pixels, sizeof pixels);
    // Declared before the stream that reads the file, so the stream is destroyed, and the file
    // closed, before it is removed.
    const TempFile file("roundtrip.png");
    const std::string& path = file.path;
    WriteRgbPng(path, image);

    RgbImage back;
    ASSERT_TRUE(ReadRgbPng(path, back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgb, image.rgb);

    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The signature takes 8 bytes, the IHDR length and name 8 more, and width and height another
    // 8, which puts the bit depth at 24 and the colour type at 25.
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(uint8_t(bytes[24]), 8) << "bit depth";
    EXPECT_EQ(uint8_t(bytes[25]), 2) << "colour type RGB, no alpha";
    for (const char* chunk : {"gAMA", "sRGB", "iCCP", "cHRM", "tRNS"})
        EXPECT_EQ(bytes.find(chunk), std::string::npos) << chunk;
}

TEST(PngFiles, ReadRefusesWhatIsNotAPng) {
    const TempFile file("not.png");
    const std::string& path = file.path;
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // read.
    std::ofstream(path) << "plain text, not a picture";
    RgbImage image;
    std::string error;
    EXPECT_FALSE(ReadRgbPng(path, image, &error));
    EXPECT_FALSE(error.empty());
    // Also covers a call without an error string.
    EXPECT_FALSE(ReadRgbPng(path + ".missing", image));
}

TEST(KeyBeep, IsAShortFadedTwoKilohertzTone) {
    const std::string path = std::string(VELMORA_RESOURCE_DIR) + "/sounds/beep.wav";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 44 bytes is the size of a plain WAV header with the samples right behind it; the fixed
    // offsets below depend on that layout.
    ASSERT_GE(bytes.size(), 44u);
    // WAV numbers are little-endian: the bytes 0x80 0xBB read as 0xBB80, which is 48000. The casts
    // to uint8_t keep a signed char from spreading its sign bit over the result.
    auto u16 = [&](size_t at) { return unsigned(uint8_t(bytes[at])) | unsigned(uint8_t(bytes[at + 1])) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1u) << "PCM";
    EXPECT_EQ(u16(22), 1u) << "mono";
    EXPECT_EQ(u16(34), 16u) << "bits";
    const unsigned rate = u32(24);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    // One 16-bit channel takes two bytes a sample.
    const unsigned count = u32(40) / 2;
    EXPECT_EQ(bytes.size(), 44 + size_t(count) * 2);
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
    EXPECT_EQ(u32(4), 36 + count * 2);
    const double ms = 1000.0 * count / rate;
    EXPECT_NEAR(ms, 80.0, 10.0);

    std::vector<int> s(count);
    // The cast brings back the sign: 0xFFFF is read as 65535 and becomes -1.
    for (unsigned i = 0; i < count; ++i) s[i] = int16_t(u16(44 + 2 * i));
    // Fades: silent at both ends, loud in the middle, never clipped.
    EXPECT_LE(std::abs(s.front()), 300);
    EXPECT_LE(std::abs(s.back()), 300);
    int peak = 0;
    for (int v : s) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 8000);
    // 32767 is the top of the 16-bit range, so a peak below it was not cut off.
    EXPECT_LT(peak, 32767);
    // Pitch from the rising zero crossings of the middle half.
    int crossings = 0;
    // A tone rises through zero once a period. The middle half of 80 ms lasts 40 ms, so 2000 Hz
    // gives about 80 crossings, and one more or less moves the result by 25 Hz, well inside the
    // tolerance.
    for (unsigned i = count / 4; i + 1 < 3 * count / 4; ++i) crossings += s[i] < 0 && s[i + 1] >= 0;
    const double hz = crossings / ((count / 2.0) / rate);
    EXPECT_NEAR(hz, 2000.0, 150.0);
}
