// The fast paths of drawing give the pixels of the plain ones, byte for byte:
// transparent copies of immutable bitmaps (their opaque runs kept) and text
// lines drawn again (their ink kept by the font).
#include "GdiTestUtil.h"
#include "gui/internal/Screen.h"
#include "gui/internal/Surface.h"
#include "gui/GdiText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

using namespace gditest;

namespace {

// Red and blue are equal, so the key is the same three bytes in RGB and in BGR order.
constexpr COLORREF kKey = RGB(0x11, 0x00, 0x11);

int DibStride(int width, int bpp) { return plat::DibStride(width, bpp); }

// Raw bytes of a DIB canvas (32-bit padding bytes included).
std::vector<BYTE> Bytes(const Canvas& c, int bpp) {
    // Stride times height takes in the bytes that pad each row, so a copy that writes past the end
    // of a row shows up as a difference too.
    const size_t size = (size_t)DibStride(c.Width(), bpp) * (size_t)c.Height();
    return std::vector<BYTE>(c.Bits(), c.Bits() + size);
}

// Where two byte strings first differ (-1: nowhere), for short failure messages.
long FirstDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    // Strings of different length differ at the shorter length at the latest, even when one starts
    // with the other. Returning here also keeps std::mismatch below from reading past the end of
    // b.
    if (a.size() != b.size()) return (long)std::min(a.size(), b.size());
    auto m = std::mismatch(a.begin(), a.end(), b.begin());
    return m.first == a.end() ? -1 : (long)(m.first - a.begin());
}

// Every byte of a DIB canvas set from its position, so that copies and blends
// show where each pixel came from.
void Pattern(const Canvas& c, int bpp, int seed) {
    const size_t size = (size_t)DibStride(c.Width(), bpp) * (size_t)c.Height();
    // Since 512 * 7 is a multiple of 256, the first term alone would repeat every 512 bytes; i >>
    // 9 moves each such block on by one. With seed 3, byte 0 is 3 and byte 512 is 4.
    for (size_t i = 0; i < size; ++i) c.Bits()[i] = (BYTE)(i * 7 + seed + (i >> 9));
}

// A button picture: rounded key-colour corners, a key-colour border and hole,
// one-pixel key specks, a patterned face; `alpha` bytes of 32-bit pixels
// vary too (a transparent copy ignores them for the key and copies them).
void PaintButton(const Canvas& c, int bpp, COLORREF key) {
    // Writes straight to the DIB's memory, so the canvas must be a 24- or 32-bit bottom-up DIB of
    // at least 13 x 13 pixels; below that the clamp ranges turn inside out.
    const int w = c.Width(), h = c.Height(), step = bpp / 8, stride = DibStride(w, bpp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // (cx, cy) is the nearest point at least six pixels inside the picture; more than 5
            // away from it counts as corner. (2, 2) gives 16 + 16 = 32, key; (3, 3) gives 18,
            // face. Column 0 gives at least 36, so the outermost pixels on all four sides are key
            // colour as well.
            const int cx = std::clamp(x, 6, w - 7), cy = std::clamp(y, 6, h - 7);
            const bool corner = (x - cx) * (x - cx) + (y - cy) * (y - cy) > 25;
            // In a 60 x 40 picture the hole covers columns 27 to 33 and rows 18 to 22, which
            // splits those rows into two opaque stretches.
            const bool hole = x > w / 2 - 4 && x < w / 2 + 4 && y > h / 2 - 3 && y < h / 2 + 3;
            // As 97 is prime and no divisor of 31, a row has at most one speck in any 97 columns;
            // each one cuts an opaque run at a single pixel.
            const bool speck = (x * 31 + y * 17) % 97 == 0;
            const bool isKey = corner || x == 1 || y == h - 2 || hole || speck;
            // Bottom-up DIB rows.
            BYTE* p = c.Bits() + (size_t)(h - 1 - y) * stride + (size_t)x * step;
            // Bytes go blue, green, red. At 60 pixels wide the face's red runs from 200 down to
            // 141, so no face pixel equals either key used here by accident.
            p[0] = isKey ? GetBValue(key) : (BYTE)(x * 5 + y);
            p[1] = isKey ? GetGValue(key) : (BYTE)(y * 3);
            p[2] = isKey ? GetRValue(key) : (BYTE)(200 - x);
            // Key pixels get a varying fourth byte too, so a key test that compared all 32 bits
            // would miss them.
            if (step == 4) p[3] = (BYTE)(x + y * 11);
        }
}

// Puts a key pixel in every third column, starting one column later on each row, which leaves
// opaque runs of two pixels at most.
void FineKeyPattern(const Canvas& c, int bpp, COLORREF key) {
    PaintButton(c, bpp, key);
    for (int y = 0; y < c.Height(); ++y)
        for (int x = (y % 3); x < c.Width(); x += 3) SetPixel(c.Dc(), x, y, key);
}

// A copy stretches where w differs from sw or h from sh; negative or large positions run off an
// edge of the 90 x 70 target.
struct Placement {
    const char* name;
    int x, y, w, h;        // destination
    int sx, sy, sw, sh;    // source
};

// The same pixels in a bitmap marked immutable and in one that is not, copied
// onto like targets: the bytes must agree.
class TwinImages {
public:
    // Both pictures come from the same paint function, so they start out equal. The mark comes
    // last because paint writes through the raw pixel pointer, which GDI has no way to notice.
    TwinImages(int w, int h, int bpp, void (*paint)(const Canvas&, int, COLORREF), COLORREF key)
        : _bpp(bpp), _plain(w, h, Dib(bpp)), _fast(w, h, Dib(bpp)) {
        paint(_plain, bpp, key);
        paint(_fast, bpp, key);
        EXPECT_TRUE(PlatformGdi_SetBitmapImmutable(_fast.Bitmap()));
    }
    const Canvas& Plain() const { return _plain; }
    const Canvas& Fast() const { return _fast; }

    // Copies both with `transparent` onto fresh targets of `targetBpp`.
    void ExpectSameCopies(const Placement& p, int targetBpp, COLORREF transparent) const {
        // Both targets start with the same pattern, so see-through pixels and those outside the
        // copy must agree as well. A failing ASSERT here leaves only this method, and the calling
        // test goes on.
        Canvas a(90, 70, Dib(targetBpp)), b(90, 70, Dib(targetBpp));
        Pattern(a, targetBpp, 3);
        Pattern(b, targetBpp, 3);
        ASSERT_TRUE(TransparentImage(a.Dc(), p.x, p.y, p.w, p.h, _plain.Dc(), p.sx, p.sy, p.sw, p.sh, transparent));
        ASSERT_TRUE(TransparentImage(b.Dc(), p.x, p.y, p.w, p.h, _fast.Dc(), p.sx, p.sy, p.sw, p.sh, transparent));
        EXPECT_EQ(FirstDifference(Bytes(a, targetBpp), Bytes(b, targetBpp)), -1)
            << p.name << ", onto " << targetBpp << " bits";
        // Holds the target as it is after the copy. Canvas a then gets its starting pattern back
        // and must differ from it; otherwise two copies that both drew nothing would count as
        // equal.
        std::vector<BYTE> untouched = Bytes(a, targetBpp);
        Pattern(a, targetBpp, 3);
        EXPECT_NE(FirstDifference(Bytes(a, targetBpp), untouched), -1) << p.name << ": the copy drew nothing";
    }

private:
    int _bpp;
    Canvas _plain;
    Canvas _fast;
};

// Each row strains another edge: the fifth reads columns 30 to 79 of a source 60 wide, and the
// last two change only the height (40 rows to 47, 36 to 33) while the columns stay one to one.
const Placement kPlacements[] = {
    {"whole", 10, 8, 60, 40, 0, 0, 60, 40},
    {"part of the source", 3, 4, 30, 20, 5, 7, 30, 20},
    {"off the target's top left", -12, -9, 60, 40, 0, 0, 60, 40},
    {"off the target's bottom right", 55, 45, 60, 40, 0, 0, 60, 40},
    {"source rectangle past the source", 20, 20, 50, 30, 30, 25, 50, 30},
    {"stretched", 2, 2, 85, 30, 0, 0, 60, 40},
    {"taller, columns one to one", 5, 3, 60, 47, 0, 0, 60, 40},
    {"shorter, part of the source", -4, 6, 50, 33, 6, 2, 50, 36},
};

TEST(OpaqueRuns, TransparentCopiesOfImmutableBitmapsMatchThePlainCopy) {
    for (int bpp : {24, 32}) {
        // One pair serves all placements and both target depths, so the copies after the first one
        // work on a bitmap that has already been copied with this key.
        TwinImages images(60, 40, bpp, PaintButton, kKey);
        for (const Placement& p : kPlacements)
            for (int targetBpp : {24, 32}) images.ExpectSameCopies(p, targetBpp, kKey);
    }
    // Runs too short to pay (a fine pattern of key colour) and another key.
    TwinImages fine(60, 40, 24, FineKeyPattern, kKey);
    fine.ExpectSameCopies(kPlacements[0], 24, kKey);
    TwinImages otherKey(60, 40, 24, PaintButton, RGB(0, 200, 0));
    otherKey.ExpectSameCopies(kPlacements[0], 24, RGB(0, 200, 0));
    // This picture has no pixel of kKey, so the whole rectangle is opaque here, green corners
    // included; runs found for the green key would leave holes.
    otherKey.ExpectSameCopies(kPlacements[0], 24, kKey);  // the first key's runs are not reused
    otherKey.ExpectSameCopies(kPlacements[1], 24, RGB(0, 200, 0));
}

TEST(OpaqueRuns, DrawingIntoAnImmutableBitmapThroughGdiIsSeenByTheNextCopy) {
    TwinImages images(60, 40, 24, PaintButton, kKey);
    images.ExpectSameCopies(kPlacements[0], 24, kKey);  // the runs are made here
    // Both twins get the same drawing, so the plain one stays a valid reference. The fill turns
    // opaque pixels into key colour and SetPixel does the reverse, so runs kept from the first
    // copy would be wrong both ways.
    for (const Canvas* c : {&images.Plain(), &images.Fast()}) {
        RECT hole{20, 10, 40, 20};
        HBRUSH key = CreateSolidBrush(kKey);
        FillRect(c->Dc(), &hole, key);
        DeleteObject(key);
        SetPixel(c->Dc(), 0, 0, RGB(1, 2, 3));  // a corner that was key colour
    }
    images.ExpectSameCopies(kPlacements[0], 24, kKey);
    images.ExpectSameCopies(kPlacements[2], 24, kKey);
}

TEST(OpaqueRuns, ClippedWindowDcsGetThePlainCopysPixels) {
    TwinImages images(60, 40, 24, PaintButton, kKey);
    // The two rectangles lie apart but share rows 12 to 29, so a single row can be cut into two
    // visible pieces with a gap between them.
    plat::Region clip(RECT{15, 12, 50, 30});
    clip.Union(RECT{60, 5, 75, 60});
    std::vector<std::vector<BYTE>> shots;
    for (const Canvas* source : {&images.Plain(), &images.Fast()}) {
        // Each round sets up the screen and lays the same pattern on it, so the only thing that
        // differs between the two shots is the source bitmap.
        plat::ConfigureScreen(100, 70);
        HDC screen = GetDC(nullptr);
        Canvas pattern(100, 70, Dib(24, true));
        Pattern(pattern, 24, 9);
        BitBlt(screen, 0, 0, 100, 70, pattern.Dc(), 0, 0, SRCCOPY);
        ReleaseDC(nullptr, screen);
        HDC dc = plat::CreateWindowDc(POINT{5, 3}, &clip);
        ASSERT_NE(dc, nullptr);
        ASSERT_TRUE(TransparentImage(dc, 4, 2, 60, 40, source->Dc(), 0, 0, 60, 40, kKey));
        ReleaseDC(nullptr, dc);
        // The screen is read back through GDI into a DIB of known layout. A row is 100 * 3 = 300
        // bytes, a multiple of four, so no padding enters the comparison.
        Canvas shot(100, 70, Dib(24));
        screen = GetDC(nullptr);
        BitBlt(shot.Dc(), 0, 0, 100, 70, screen, 0, 0, SRCCOPY);
        ReleaseDC(nullptr, screen);
        shots.push_back(Bytes(shot, 24));
    }
    EXPECT_EQ(FirstDifference(shots[0], shots[1]), -1);
}

TEST(OpaqueRuns, OnlyBitmapsCanBeMarked) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(kKey);
    // The brush and the DC are both alive, so the refusal must come from the kind of object and
    // not from a dead handle.
    EXPECT_FALSE(PlatformGdi_SetBitmapImmutable((HBITMAP)brush));
    EXPECT_FALSE(PlatformGdi_SetBitmapImmutable((HBITMAP)dc));
    EXPECT_FALSE(PlatformGdi_SetBitmapImmutable(nullptr));
    DeleteObject(brush);
    DeleteDC(dc);
}

// ---- kept text lines ----

LOGFONTW Font(const wchar_t* face, LONG height, LONG weight, BYTE quality) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfQuality = quality;
    // At most LF_FACESIZE - 1 characters are copied into a zeroed structure, so the name stays
    // terminated even when it is cut.
    std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

struct LineCase {
    const char* name;
    LOGFONTW font;
    std::wstring text;
    int bpp;
    int bkMode;
    UINT format;
    RECT rect;
};

// Draws the case on a fresh patterned canvas and returns its bytes.
std::vector<BYTE> DrawCase(const LineCase& k) {
    Canvas c(160, 90, Dib(k.bpp));
    Pattern(c, k.bpp, 5);
    // Every call makes and deletes its own font handle, so ink that is to serve a later call has
    // to outlive the handle it was drawn with.
    HFONT font = CreateFontIndirectW(&k.font);
    HGDIOBJ old = SelectObject(c.Dc(), font);
    SetBkMode(c.Dc(), k.bkMode);
    SetBkColor(c.Dc(), RGB(250, 240, 200));
    SetTextColor(c.Dc(), RGB(220, 30, 30));
    // DrawTextW takes a rectangle it may change, so it gets a copy and the case stays the same for
    // the next drawing.
    RECT r = k.rect;
    DrawTextW(c.Dc(), k.text.c_str(), (int)k.text.size(), &r, k.format);
    // The old font goes back first, because an object still selected into a DC cannot be deleted.
    SelectObject(c.Dc(), old);
    DeleteObject(font);
    return Bytes(c, k.bpp);
}

TEST(KeptTextLines, ALineDrawnAgainGivesThePixelsOfItsFirstDrawing) {
    const LOGFONTW latin = Font(L"Avenir LT 65 Medium", 24, FW_NORMAL, CLEARTYPE_QUALITY);
    const LOGFONTW big = Font(L"Avenir LT 65 Medium", 48, FW_BOLD, CLEARTYPE_QUALITY);
    const LOGFONTW plain = Font(L"Avenir LT 65 Medium", 18, FW_NORMAL, NONANTIALIASED_QUALITY);
    const RECT box{4, 4, 150, 86};
    // Cases differ in what a replay could get wrong: depth, background, accents laid over each
    // other, line breaks and clipping. The centred one has its middle at x = (-60 + 100) / 2 = 20,
    // so a long line starts left of the canvas. In the last, & underlines the L and && draws one
    // ampersand.
    const LineCase cases[] = {
        {"transparent, 24 bits", latin, L"Lap 3 of 12", 24, TRANSPARENT, 0, box},
        {"transparent, 32 bits", latin, L"Lap 3 of 12", 32, TRANSPARENT, 0, box},
        {"opaque", latin, L"Incline 4.5%", 24, OPAQUE, 0, box},
        {"big and bold", big, L"Wg", 24, TRANSPARENT, 0, box},
        {"not anti-aliased", plain, L"Distance", 24, TRANSPARENT, 0, box},
        {"stacked accents overlap", big, L"a\u0301\u0301\u0301 e\u0300\u0301", 24, TRANSPARENT, 0, box},
        {"several lines", latin, L"Speed and incline follow the course", 24, TRANSPARENT, DT_WORDBREAK, box},
        {"cut by the rectangle", big, L"Calories", 24, OPAQUE, DT_SINGLELINE | DT_VCENTER, RECT{10, 10, 90, 30}},
        {"centred past the left edge", big, L"Heart rate zone", 24, TRANSPARENT, DT_CENTER | DT_NOCLIP,
         RECT{-60, 0, 100, 60}},
        {"prefix underline", latin, L"&Lap && pace", 24, TRANSPARENT, 0, box},
    };
    for (const LineCase& k : cases) {
        const std::vector<BYTE> first = DrawCase(k);
        const std::vector<BYTE> second = DrawCase(k);  // the font keeps the ink from here on
        const std::vector<BYTE> third = DrawCase(k);
        EXPECT_EQ(FirstDifference(first, second), -1) << k.name;
        EXPECT_EQ(FirstDifference(first, third), -1) << k.name;
        // A fresh canvas with DrawCase's seed stands for the state before drawing; three equal but
        // empty results would otherwise pass.
        Canvas untouched(160, 90, Dib(k.bpp));
        Pattern(untouched, k.bpp, 5);
        EXPECT_NE(FirstDifference(first, Bytes(untouched, k.bpp)), -1) << k.name << ": nothing was drawn";
    }
}

TEST(KeptTextLines, KeptLinesKeepToTheWindowClip) {
    plat::Region clip(RECT{40, 20, 100, 50});
    clip.Union(RECT{120, 20, 140, 50});
    // Top-down like the shots below, so the final byte comparison with the pattern sets the same
    // rows side by side.
    Canvas pattern(160, 80, Dib(24, true));
    Pattern(pattern, 24, 1);
    std::vector<std::vector<BYTE>> shots;
    for (int round = 0; round < 2; ++round) {  // the second round draws the kept line
        plat::ConfigureScreen(160, 80);
        HDC screen = GetDC(nullptr);
        BitBlt(screen, 0, 0, 160, 80, pattern.Dc(), 0, 0, SRCCOPY);
        ReleaseDC(nullptr, screen);
        HDC dc = plat::CreateWindowDc(POINT{30, 10}, &clip);
        ASSERT_NE(dc, nullptr);
        LOGFONTW lf = Font(L"Avenir LT 65 Medium", 48, FW_NORMAL, CLEARTYPE_QUALITY);
        HFONT font = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(10, 200, 90));
        RECT r{0, 0, 200, 70};
        // DT_NOCLIP lifts the clip to r, which leaves the DC's own clip to cut the line. The wide
        // letters at height 48 are there to reach across both clip rectangles.
        DrawTextW(dc, L"MMWWMMWW", -1, &r, DT_NOCLIP);
        SelectObject(dc, old);
        DeleteObject(font);
        ReleaseDC(nullptr, dc);
        Canvas shot(160, 80, Dib(24, true));
        screen = GetDC(nullptr);
        BitBlt(shot.Dc(), 0, 0, 160, 80, screen, 0, 0, SRCCOPY);
        ReleaseDC(nullptr, screen);
        shots.push_back(Bytes(shot, 24));
    }
    EXPECT_EQ(FirstDifference(shots[0], shots[1]), -1);
    // Equal shots prove little if no text reached the screen, so one must also differ from the
    // bare pattern.
    EXPECT_NE(FirstDifference(shots[0], Bytes(pattern, 24)), -1);
}

}  // namespace
