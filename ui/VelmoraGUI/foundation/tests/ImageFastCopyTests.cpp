// Every picture of both image libraries the build makes draws with its key
// colour see-through exactly as a plain transparent copy of the same pixels
// does: decoded images are immutable, and their copies go through the kept
// opaque runs.
#include "FoundationTestSupport.h"
#include "foundation/Image.h"
#include "core/Resources.h"
#include "foundation/MemoryDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Bytes set from their position, made once: the surfaces copy them in (a
// sanitizer's checks of every byte written would outlast the copies tested).
const BYTE* Pattern(size_t size) {
    static std::vector<BYTE> pattern;
    for (size_t i = pattern.size(); i < size; ++i) pattern.push_back((BYTE)(i * 13 + (i >> 11)));
    return pattern.data();
}

// A top-down 24-bit surface whose every byte is set from its position.
class PatternSurface {
public:
    PatternSurface(int width, int height) : _width(width), _height(height) {
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        _bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        _bits = static_cast<BYTE*>(bits);
        _dc = CreateCompatibleDC(nullptr);
        _previous = SelectObject(_dc, _bitmap);
        std::memcpy(_bits, Pattern(Size()), Size());
    }
    ~PatternSurface() {
        SelectObject(_dc, _previous);
        DeleteDC(_dc);
        DeleteObject(_bitmap);
    }
    PatternSurface(const PatternSurface&) = delete;
    PatternSurface& operator=(const PatternSurface&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    HDC Dc() const { return _dc; }
    // The first byte where the two surfaces of one size differ; -1 for none.
    long FirstDifference(const PatternSurface& other) const {
        if (std::memcmp(_bits, other._bits, Size()) == 0) return -1;
        return (long)(std::mismatch(_bits, _bits + Size(), other._bits).first - _bits);
    }

private:
    size_t Size() const { return (size_t)((_width * 3 + 3) & ~3) * (size_t)_height; }
    int _width, _height;
    HBITMAP _bitmap;
    BYTE* _bits;
    HDC _dc;
    HGDIOBJ _previous;
};

// The picture's pixels in a DIB section of the same format that is not
// marked immutable, so its transparent copy compares every pixel.
HBITMAP PlainCopy(HBITMAP picture) {
    DIBSECTION ds{};
    if (GetObjectW(picture, sizeof ds, &ds) != (int)sizeof ds) return nullptr;
    std::vector<BYTE> storage(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(storage.data());
    info->bmiHeader = ds.dsBmih;
    HDC from = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, picture);
    if (ds.dsBmih.biBitCount <= 8)
        GetDIBColorTable(from, 0, 1u << ds.dsBmih.biBitCount, reinterpret_cast<RGBQUAD*>(&info->bmiColors[0]));
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldTo = SelectObject(to, copy);
    BitBlt(to, 0, 0, ds.dsBm.bmWidth, ds.dsBm.bmHeight, from, 0, 0, SRCCOPY);
    SelectObject(to, oldTo);
    SelectObject(from, oldFrom);
    DeleteDC(to);
    DeleteDC(from);
    return copy;
}

class ImageFastCopy : public ::testing::Test {
protected:
    testsupport::TempDeviceRoot root;

    ImageFastCopy() {
        fs::create_directories(root.HostPath("Nand Flash"));
        for (const char* pack : {"VelmoraImages.dll", "VelmoraImages10Inch.dll"})
            fs::copy_file(fs::path(VELMORA_PACK_DIR) / pack, root.HostPath(std::string("Nand Flash/") + pack));
    }
    ~ImageFastCopy() override { FreeImageCache(); }
};

TEST_F(ImageFastCopy, EveryPictureOfBothPacksCopiesAsThePlainCopyDoes) {
    int pictures = 0, keyed = 0;
    for (const wchar_t* library : {L"\\Nand Flash\\VelmoraImages.dll", L"\\Nand Flash\\VelmoraImages10Inch.dll"}) {
        HMODULE module = LoadLibraryW(library);
        ASSERT_NE(module, nullptr);
        for (int id = 1; id <= 0xFFFF; ++id) {
            if (!FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG_IMAGES")) continue;
            CPngResourceImage image(module, id);
            image.Load();
            ASSERT_NE(image.GetBitmap(), nullptr) << id;
            HBITMAP copy = PlainCopy(image.GetBitmap());
            ASSERT_NE(copy, nullptr) << id;
            const int w = image.GetWidth(), h = image.GetHeight();
            // Whole, and cut by the surface's right and bottom edges.
            const POINT places[] = {{7, 5}, {w / 2 + 9, h / 3 + 11}};
            for (const POINT& at : places) {
                PatternSurface fast(w + 16, h + 16), plain(w + 16, h + 16);
                image.Draw(fast.Dc(), at.x, at.y, true);
                HDC source = CreateCompatibleDC(nullptr);
                HGDIOBJ old = SelectObject(source, copy);
                TransparentImage(plain.Dc(), at.x, at.y, w, h, source, 0, 0, w, h, KEY_COLOR);
                SelectObject(source, old);
                DeleteDC(source);
                EXPECT_EQ(fast.FirstDifference(plain), -1)
                    << "picture " << id << " of " << plat::ToUtf8(library) << " at " << at.x << "," << at.y;
            }
            DeleteObject(copy);
            ++pictures;
            COLORREF corner = 0;
            {
                HDC dc = CreateCompatibleDC(nullptr);
                HGDIOBJ old = SelectObject(dc, image.GetBitmap());
                corner = GetPixel(dc, 0, 0);
                SelectObject(dc, old);
                DeleteDC(dc);
            }
            keyed += corner == KEY_COLOR;
        }
        FreeLibrary(module);
    }
    EXPECT_GT(pictures, 500);
    EXPECT_GT(keyed, 50);  // the buttons' key-colour corners are among them
}

}  // namespace
