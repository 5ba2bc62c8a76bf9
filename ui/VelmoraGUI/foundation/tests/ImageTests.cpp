// Images and the image cache: decoding from an image library into DIB
// sections, exact colours and the key colour through decoding and drawing,
// the stretched picture kept for a size, the cache's sharing and its empty
// images, its byte budget, file images and their files changing.
#include "FoundationTestSupport.h"
#include "PngSamples.h"
#include "foundation/DibImageSink.h"
#include "foundation/Image.h"
#include "foundation/ImageCacheBudget.h"
#include "foundation/MemoryDC.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using foundationtest::Surface;
using namespace pngtest;

namespace {

// Builds small PNGs in memory, packs them as PNG_IMAGES resources of a library in a temporary
// device root, and reads back the bitmaps and drawn pixels that the image classes make of them.
// One fixture serves a handful of good and damaged pictures, the other ten equal ones under a
// small byte budget; the last test drives the decoding sink by hand, with no PNG. The image cache
// and its budget are process-wide, so both fixtures empty the cache before freeing the library,
// and the second also restores the old budget. Most surfaces start filled with kBackground, so an
// untouched pixel can be told from a drawn one.
constexpr COLORREF kBackground = RGB(1, 2, 3);
constexpr COLORREF kRed = RGB(200, 10, 20);
constexpr COLORREF kGreen = RGB(5, 250, 6);

// kMissing is never added to the pack, so asking for it exercises a lookup that finds nothing.
enum Ids { kRgb = 101, kPalette = 102, kAlpha = 103, kTruncated = 104, kNotPng = 105, kMissing = 106, kBadCrc = 107 };

// Row 0 of the RGB picture: key, red, key, green; row 1 all red. gAMA and
// sRGB chunks are there to tempt a decoder into correcting colours.
std::string RgbPicture() { return MakeRgbPng(4, 2, {KEY_COLOR, kRed, KEY_COLOR, kGreen, kRed, kRed, kRed, kRed}, true); }

std::string PalettePicture() {
    PngShape s;
    s.width = 3;
    s.height = 1;
    s.colorType = PNG_COLOR_TYPE_PALETTE;
    s.bitDepth = 4;
    s.palette = {{200, 10, 20}, {0x11, 0, 0x11}, {5, 250, 6}};
    // Two samples share a byte, high half first: 0x01 0x20 reads as the indices 0, 1, 2, and the
    // last half byte only fills up the row.
    s.samples = {0x01, 0x20};  // red, key, green
    return MakePng(s);
}

// The picture with the byte at `at` changed.
std::string Flipped(std::string png, size_t at) {
    // One bit changes and the length stays, so the chunks still parse and only a checksum can
    // tell.
    png[at] = (char)(png[at] ^ 0x01);
    return png;
}

// The last byte of the RGB picture's pixel data (before IDAT's CRC and the
// 12 bytes of IEND).
size_t LastPixelByte(const std::string& png) { return png.size() - 12 - 4 - 1; }

std::string AlphaPicture() {
    PngShape s;
    s.width = 2;
    s.height = 1;
    s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    s.samples = {200, 10, 20, 0, 5, 250, 6, 128};  // alpha 0 and 128: neither is blended
    return MakePng(s);
}

class ImageTest : public ::testing::Test {
protected:
    // Members are destroyed after the destructor's body, so the device root is still there when
    // the library is freed.
    testsupport::TempDeviceRoot root;
    HMODULE module = nullptr;

    ImageTest() {
        plat::PackWriter pack;
        pack.Add("PNG_IMAGES", kRgb, RgbPicture());
        pack.Add("PNG_IMAGES", kPalette, PalettePicture());
        pack.Add("PNG_IMAGES", kAlpha, AlphaPicture());
        // 60 bytes reach past the signature and IHDR (8 + 25 = 33), so the header with the size is
        // whole and the cut comes later.
        pack.Add("PNG_IMAGES", kTruncated, RgbPicture().substr(0, 60));
        pack.Add("PNG_IMAGES", kNotPng, "GIF89a, not a PNG at all");
        pack.Add("PNG_IMAGES", kBadCrc, Flipped(RgbPicture(), LastPixelByte(RgbPicture())));
        module = foundationtest::InstallPack(root, "VelmoraImages.dll", pack);
    }
    // The cache finds pictures by id and outlives the fixture: an entry left behind would be
    // handed to the next test after its library had gone.
    ~ImageTest() override {
        FreeImageCache();
        FreeLibrary(module);
    }

    // GetBitmap decodes on demand, so this also works on an image not drawn yet. With no bitmap
    // the zeroed header comes back.
    static BITMAP Header(CImage* image) {
        BITMAP bm{};
        GetObjectW(image->GetBitmap(), sizeof bm, &bm);
        return bm;
    }
};

TEST_F(ImageTest, KeyColourSurvivesDecodingAndIsSeeThroughOnlyInTransparentDraws) {
    ASSERT_NE(module, nullptr);
    CImage* image = GetImage(module, kRgb);
    ASSERT_EQ(image->GetWidth(), 4);
    ASSERT_EQ(image->GetHeight(), 2);
    BITMAP bm = Header(image);
    EXPECT_EQ(bm.bmBitsPixel, 24);
    const BYTE* key = static_cast<const BYTE*>(bm.bmBits);  // row 0 is the top
    // A 24-bit DIB stores blue, green, red, but the key reads the same both ways: this checks
    // exact values, not the channel order.
    EXPECT_EQ((std::vector<BYTE>{key[0], key[1], key[2]}), (std::vector<BYTE>{0x11, 0x00, 0x11}));

    Surface target(6, 3, kBackground);
    image->Draw(target.Dc(), 1, 1, true);
    // The 4 x 2 picture sits at (1, 1) of a 6 x 3 surface: columns 1 and 3 are see-through key
    // pixels, columns 0 and 5 lie outside the picture.
    EXPECT_EQ(target.Row(1, 0, 6), (std::vector<COLORREF>{kBackground, kBackground, kRed, kBackground, kGreen, kBackground}));
    EXPECT_EQ(target.Row(2, 1, 4), std::vector<COLORREF>(4, kRed));
    image->Draw(target.Dc(), 1, 1, false);
    EXPECT_EQ(target.Row(1, 1, 4), (std::vector<COLORREF>{KEY_COLOR, kRed, KEY_COLOR, kGreen}));
}

TEST_F(ImageTest, IndexedPngBecomesAnIndexedDibWithItsPalette) {
    CImage* image = GetImage(module, kPalette);
    BITMAP bm = Header(image);
    EXPECT_EQ(bm.bmBitsPixel, 4);
    // GetDIBColorTable reads the table of the DIB selected into a DC, so the bitmap is borrowed
    // into a temporary one.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, image->GetBitmap());
    RGBQUAD table[16] = {};
    EXPECT_EQ(GetDIBColorTable(dc, 0, 16, table), 16u);
    // The image still owns its bitmap, and a bitmap can be selected into only one DC at a time:
    // left selected here, it could not be drawn below.
    SelectObject(dc, previous);
    DeleteDC(dc);
    // Entry 1 is the key colour. Its reserved byte comes out as 0xFF, where a plain GDI table has
    // 0.
    EXPECT_EQ((std::vector<BYTE>{table[1].rgbRed, table[1].rgbGreen, table[1].rgbBlue, table[1].rgbReserved}),
              (std::vector<BYTE>{0x11, 0, 0x11, 0xFF}));

    Surface target(3, 1, kBackground);
    image->Draw(target.Dc(), 0, 0, true);
    EXPECT_EQ(target.Row(0, 0, 3), (std::vector<COLORREF>{kRed, kBackground, kGreen}));
}

TEST_F(ImageTest, AlphaChannelGivesArgbDibWhoseAlphaIsNeverBlended) {
    CImage* image = GetImage(module, kAlpha);
    EXPECT_EQ(Header(image).bmBitsPixel, 32);
    Surface target(2, 1, kBackground);
    image->Draw(target.Dc(), 0, 0, true);
    // With blending, the first pixel (alpha 0) would stay background and the second (alpha 128)
    // would be about half green; both arrive at full strength.
    EXPECT_EQ(target.Row(0, 0, 2), (std::vector<COLORREF>{kRed, kGreen}));
}

TEST_F(ImageTest, CacheSharesOneImagePerIdWhateverTheModule) {
    CImage* first = GetImage(module, kRgb);
    // The id alone is looked up, so a null module still finds the picture, and two libraries must
    // not use one id for different pictures.
    EXPECT_EQ(GetImage(nullptr, kRgb), first);
    EXPECT_EQ(g_imageCache.size(), 1u);
    FreeImageCache();
    EXPECT_TRUE(g_imageCache.empty());
    CImage* again = GetImage(module, kRgb);  // decoded anew
    EXPECT_EQ(again->GetWidth(), 4);
    EXPECT_NE(again->GetBitmap(), nullptr);
}

TEST_F(ImageTest, MissingOrDamagedPicturesGiveEmptyCachedImagesThatDrawNothing) {
    for (int id : {kMissing, kTruncated, kNotPng, kBadCrc}) {
        SCOPED_TRACE(id);
        PlatformDebug_BeginCapture();
        CImage* image = GetImage(module, id);
        // The first capture covers only GetImage, the second the first size query, which is where
        // the decoder gets to complain.
        EXPECT_TRUE(PlatformDebug_EndCapture().empty());  // nothing is decoded before first use
        ASSERT_NE(image, nullptr);
        PlatformDebug_BeginCapture();
        EXPECT_EQ(image->GetWidth(), 0);
        std::wstring log = PlatformDebug_EndCapture();
        EXPECT_EQ(GetImage(module, id), image);
        EXPECT_EQ(image->GetBitmap(), nullptr);
        EXPECT_EQ(image->GetWidth(), 0);
        EXPECT_EQ(image->GetHeight(), 0);
        // Filled with 9s so that a GetRect that left the rectangle alone would be noticed.
        RECT r{9, 9, 9, 9};
        EXPECT_EQ(*image->GetRect(&r), (RECT{0, 0, 0, 0}));
        Surface target(4, 4, kBackground);
        image->Draw(target.Dc(), 0, 0, false);
        image->DrawPart(target.Dc(), 0, 0, 4, 4);
        image->DrawStretched(target.Dc(), 0, 0, 4, 4, 0, 0, 1, 1, true);
        EXPECT_EQ(target.Ink(kBackground), (RECT{0, 0, 0, 0}));
        // A missing resource never reaches the decoder, so its log is not checked either way.
        if (id != kMissing) {
            EXPECT_FALSE(log.empty());  // the decoder says what was wrong
        }
    }
    EXPECT_EQ(GetImage(nullptr, 999)->GetWidth(), 0);  // no module at all
}

// Tells whether the picture has been decoded.
class ProbeImage : public CPngResourceImage {
public:
    using CPngResourceImage::CPngResourceImage;
    // Looks at the member itself, because GetBitmap would decode the picture and so change the
    // answer.
    bool Decoded() const { return _bitmap != nullptr; }
};

TEST_F(ImageTest, SizeOfAWholePictureIsReadWithoutDecodingAndIsTheDecodedSize) {
    for (int id : {kRgb, kPalette, kAlpha}) {
        SCOPED_TRACE(id);
        // Built outside the cache, so it starts undecoded whatever was asked of the cache before.
        ProbeImage image(module, id);
        RECT peeked{};
        image.GetRect(&peeked);
        EXPECT_EQ(peeked.right, image.GetWidth());
        EXPECT_EQ(peeked.bottom, image.GetHeight());
        EXPECT_FALSE(image.Decoded());
        Surface target(4, 2, kBackground);
        image.Draw(target.Dc(), 0, 0, false);
        ASSERT_TRUE(image.Decoded());
        BITMAP bm{};
        GetObjectW(image.GetBitmap(), sizeof bm, &bm);
        EXPECT_EQ((RECT{0, 0, bm.bmWidth, std::abs(bm.bmHeight)}), peeked);
        // Without this, sizes that were all 0 would agree with each other and pass.
        EXPECT_GT(peeked.right, 0);
    }
    ProbeImage damaged(module, kBadCrc);  // the size of a picture that will not decode is not guessed
    // The header of this picture still says 4 x 2, yet the damage in its last data byte makes the
    // size 0: a readable header alone is not enough.
    EXPECT_EQ(damaged.GetWidth(), 0);
}

TEST_F(ImageTest, DrawPartAndDrawStretched) {
    CImage* image = GetImage(module, kRgb);
    Surface target(8, 4, kBackground);
    image->DrawPart(target.Dc(), 1, 0, 4, 1);  // red, key, green at (0, 0)
    EXPECT_EQ(target.Row(0, 0, 4), (std::vector<COLORREF>{kRed, kBackground, kGreen, kBackground}));

    target.Fill(kBackground);
    image->DrawStretched(target.Dc(), 0, 0, 4, 2, 0, 0, 4, 2, true);  // equal sizes: pixel for pixel
    EXPECT_EQ(target.Row(0, 0, 4), (std::vector<COLORREF>{kBackground, kRed, kBackground, kGreen}));
    target.Fill(kBackground);
    image->DrawStretched(target.Dc(), 0, 0, 8, 4, 0, 0, 4, 2, true);  // doubled
    // Target row 3 comes from source row 1, which is all red. In row 0 each source pixel covers
    // two columns, so the key leaves two background pixels, followed by two red ones.
    EXPECT_EQ(target.Row(3, 0, 8), std::vector<COLORREF>(8, kRed));
    EXPECT_EQ(target.Row(0, 0, 4), (std::vector<COLORREF>{kBackground, kBackground, kRed, kRed}));
    target.Fill(kBackground);
    // The source rectangle is six wide and runs past the picture, but only the destination's 3 x 1
    // pixels are taken, starting at (1, 0): red, key, green. The key is painted because the draw
    // is opaque.
    image->DrawStretched(target.Dc(), 2, 0, 5, 1, 1, 0, 7, 2, false);  // opaque: destination size, no stretching
    EXPECT_EQ(target.Row(0, 1, 5), (std::vector<COLORREF>{kBackground, kRed, KEY_COLOR, kGreen, kBackground}));
}

TEST_F(ImageTest, DrawScaledGivesThePixelsOfTheStretchedDrawAtEverySize) {
    // Enlarged twice running (the second from the kept picture), shrunk,
    // partly outside the target, unstretched, then the first size again.
    const RECT places[] = {{1, 1, 10, 6}, {1, 1, 10, 6}, {0, 0, 3, 1}, {-3, -2, 8, 7}, {2, 1, 6, 3}, {1, 1, 10, 6}};
    for (int id : {kRgb, kAlpha, kPalette}) {
        CImage* image = GetImage(module, id);
        const int w = image->GetWidth(), h = image->GetHeight();
        for (const RECT& place : places) {
            SCOPED_TRACE(::testing::Message() << id << " onto " << ::testing::PrintToString(place));
            // Both surfaces are new for each place, so pixels of an earlier draw cannot hide a
            // difference.
            Surface stretched(10, 7, kBackground), scaled(10, 7, kBackground);
            image->DrawStretched(stretched.Dc(), place.left, place.top, place.right, place.bottom, 0, 0, w, h, true);
            image->DrawScaled(scaled.Dc(), place);
            for (int y = 0; y < 7; ++y) EXPECT_EQ(scaled.Row(y, 0, 10), stretched.Row(y, 0, 10)) << "row " << y;
        }
    }
}

TEST_F(ImageTest, AFileImageIsReadAgainOnlyOnceItsFileChanged) {
    namespace fs = std::filesystem;
    const std::string file = "Nand Flash/course.png";
    // The times are set by hand, so the test depends neither on its own speed nor on how finely
    // the file system stores times.
    const fs::file_time_type written = fs::file_time_type::clock::now() - std::chrono::hours(1);
    auto put = [&](const std::string& png, fs::file_time_type time) {
        root.WriteHostFile(file, png);
        // Set after the write, which itself stamps the file with the current time.
        fs::last_write_time(root.HostPath(file), time);
    };
    auto colour = [](CImage* image) {
        Surface target(1, 1, kBackground);
        image->Draw(target.Dc(), 0, 0, false);
        return target.At(0, 0);
    };
    const std::string red = MakeRgbPng(4, 2, std::vector<uint32_t>(8, kRed));
    const std::string green = MakeRgbPng(4, 2, std::vector<uint32_t>(8, kGreen));
    // Equal lengths leave the time as the only sign when green replaces red below.
    ASSERT_EQ(red.size(), green.size());

    CFileImage* image = GetFileImage(L"\\nand flash\\course.png");
    EXPECT_EQ(GetFileImage(L"\\nand flash\\course.png"), image);
    EXPECT_EQ(image->GetWidth(), 0);  // no file yet
    put(red, written);
    // The width query above already found no file; that empty result has to be dropped too once
    // the file appears.
    image->UnloadIfChanged();
    EXPECT_EQ(colour(image), kRed);
    const HBITMAP first = image->GetBitmap();
    image->UnloadIfChanged();
    EXPECT_EQ(image->GetBitmap(), first) << "an unchanged file is not read again";

    put(green, written + std::chrono::seconds(1));  // the same size, written later
    image->UnloadIfChanged();
    EXPECT_EQ(colour(image), kGreen);
    // The time stays that of the green file, so comparing times alone would miss this change.
    put(MakeRgbPng(8, 2, std::vector<uint32_t>(16, kRed)), written + std::chrono::seconds(1));  // another size only
    image->UnloadIfChanged();
    EXPECT_EQ(image->GetWidth(), 8);
    // A file that has gone counts as changed, and the image becomes empty instead of keeping its
    // old pixels.
    std::remove(root.HostPath(file).c_str());
    image->UnloadIfChanged();
    EXPECT_EQ(image->GetBitmap(), nullptr);
}

TEST_F(ImageTest, FileImagesLoadOnFirstUseAndShareTheSurface) {
    root.WriteHostFile("Nand Flash/course.png", RgbPicture());
    // The count covers the whole process, so this holds only if earlier tests left no image
    // behind.
    EXPECT_EQ(CImage::LiveImages(), 0);
    CImage* file = new CFileImage;
    EXPECT_EQ(CImage::LiveImages(), 1);
    EXPECT_EQ(file->GetWidth(), 0);  // no path yet
    static_cast<CFileImage*>(file)->SetPath(L"\\nand flash\\COURSE.png");
    EXPECT_EQ(file->GetWidth(), 4);
    CFileImage missing;
    missing.SetPath(L"\\nand flash\\none.png");
    EXPECT_EQ(missing.GetWidth(), 0);
    EXPECT_EQ(CImage::LiveImages(), 2);
    delete file;  // through CImage*: the whole object goes
    EXPECT_EQ(CImage::LiveImages(), 1);
}

// Ten 16 x 16 pictures of their own colours in a cache that holds three.
class ImageCacheBudget : public ::testing::Test {
protected:
    static constexpr int kSide = 16, kFirst = 201, kCount = 10;
    // A row takes 16 * 3 = 48 bytes, already a multiple of 4, so there is no padding: 768 bytes a
    // picture and 2304 for the budget of three.
    static constexpr size_t kPictureBytes = kSide * 3 * kSide;

    testsupport::TempDeviceRoot root;
    HMODULE module = nullptr;
    size_t previousBudget;

    ImageCacheBudget() {
        plat::PackWriter pack;
        // The id is the red value and the position gives green and blue, so no two pictures share
        // a pixel. The largest values, 210 and 15 * 15 = 225, still fit a byte.
        for (int id = kFirst; id < kFirst + kCount; ++id) {
            std::vector<uint32_t> colours;
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) colours.push_back(RGB(id, x * 15, y * 15));
            pack.Add("PNG_IMAGES", id, MakeRgbPng(kSide, kSide, colours));
        }
        module = foundationtest::InstallPack(root, "VelmoraImages.dll", pack);
        previousBudget = SetImageCacheBudget(3 * kPictureBytes);
    }
    ~ImageCacheBudget() override {
        FreeImageCache();
        SetImageCacheBudget(previousBudget);
        FreeLibrary(module);
    }

    // Asks GetImage each time instead of keeping a pointer, so every call counts as a use and
    // decodes a picture that was given back.
    std::vector<COLORREF> Drawn(int id) {
        Surface target(kSide, kSide, kBackground);
        GetImage(module, id)->Draw(target.Dc(), 0, 0, false);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kSide; ++y)
            for (COLORREF c : target.Row(y, 0, kSide)) pixels.push_back(c);
        return pixels;
    }
    static bool Alive(HBITMAP bitmap) {
        BITMAP bm{};
        // GetObjectW returns 0 once the bitmap is deleted, so an old handle can be asked about.
        return GetObjectW(bitmap, sizeof bm, &bm) != 0;
    }
};

TEST_F(ImageCacheBudget, ManyPicturesStayWithinTheBudgetAndOneGivenBackDrawsTheSamePixelsAgain) {
    std::vector<std::vector<COLORREF>> first;
    for (int id = kFirst; id < kFirst + kCount; ++id) {
        first.push_back(Drawn(id));
        // Index 17 is row 1, column 1, hence 15 for both green and blue.
        EXPECT_EQ(first.back()[kSide + 1], RGB(id, 15, 15));
        EXPECT_LE(ImageCacheBytes(), 3 * kPictureBytes) << id;
    }
    EXPECT_EQ(ImageCacheBytes(), 3 * kPictureBytes);
    // The first round leaves 208, 209 and 210. Drawing 201 pushes out 208, 202 pushes out 209 and
    // so on, so each picture is gone before its turn comes.
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(Drawn(kFirst + i), first[i]) << kFirst + i;  // all decoded again
    EXPECT_LE(ImageCacheBytes(), 3 * kPictureBytes);
    FreeImageCache();
    EXPECT_EQ(ImageCacheBytes(), 0u);
}

TEST_F(ImageCacheBudget, ThePictureUsedLongestAgoGoesFirst) {
    // GetBitmap decodes and counts as a use. The handles still belong to the images and are only
    // compared or asked about later.
    HBITMAP a = GetImage(module, kFirst)->GetBitmap();
    HBITMAP b = GetImage(module, kFirst + 1)->GetBitmap();
    Drawn(kFirst + 2);
    Drawn(kFirst);  // used again: now the second picture is the oldest
    // The order of use is now 202, 203, 201, so the fourth picture pushes out 202.
    Drawn(kFirst + 3);
    EXPECT_TRUE(Alive(a));
    EXPECT_FALSE(Alive(b));
    EXPECT_EQ(GetImage(module, kFirst)->GetBitmap(), a);
}

TEST_F(ImageCacheBudget, AStretchedPictureCountsWithItsBitmapUntilReplacedOrGivenBack) {
    CImage* image = GetImage(module, kFirst);
    Surface target(2 * kSide, 2 * kSide, kBackground);
    // The 32 x 32 copy takes 96 * 32 = 3072 bytes, four pictures' worth; with the bitmap itself
    // that makes five, two above the budget.
    image->DrawScaled(target.Dc(), RECT{0, 0, 2 * kSide, 2 * kSide});
    EXPECT_EQ(ImageCacheBytes(), 5 * kPictureBytes);                   // over the budget: the picture drawn is kept
    image->DrawScaled(target.Dc(), RECT{0, 0, kSide / 2, kSide / 2});  // another size replaces it
    // The 8 x 8 copy takes 24 * 8 = 192 bytes, a quarter picture: 768 + 192 = 960.
    EXPECT_EQ(ImageCacheBytes(), kPictureBytes + kPictureBytes / 4);
    // Drawing 202 gives 1728 bytes and 203 gives 2496, over 2304, so the first image loses both
    // its bitmaps (960). 204 then fills the cache to exactly three.
    for (int id = kFirst + 1; id <= kFirst + 3; ++id) Drawn(id);
    EXPECT_EQ(ImageCacheBytes(), 3 * kPictureBytes) << "given back with its bitmap";
    FreeImageCache();
    EXPECT_EQ(ImageCacheBytes(), 0u);
}

TEST_F(ImageCacheBudget, APictureOverTheWholeBudgetStillDrawsAndALowerBudgetGivesBackAtOnce) {
    Drawn(kFirst);
    Drawn(kFirst + 1);
    SetImageCacheBudget(kPictureBytes / 2);
    // Neither picture fits into 384 bytes, and no draw is needed to have them given back.
    EXPECT_EQ(ImageCacheBytes(), 0u);
    const std::vector<COLORREF> pixels = Drawn(kFirst + 2);
    EXPECT_EQ(pixels[0], RGB(kFirst + 2, 0, 0));
    EXPECT_EQ(pixels.back(), RGB(kFirst + 2, 225, 225));
    EXPECT_EQ(ImageCacheBytes(), kPictureBytes) << "the picture just decoded is kept for its draw";
}

TEST(DibImageSink, AnswersForATopDownFullWidthDibAndDropsItOnFailure) {
    auto* sink = new CDibImageSink;
    ImageInfo info{};
    info.Width = 3;
    info.Height = 2;
    info.PixelFormat = PixelFormat32bppRGB;  // not one it keeps: answered with ARGB
    info.Flags = 0x1;
    ASSERT_EQ(sink->BeginSink(&info, nullptr), S_OK);
    EXPECT_EQ(info.PixelFormat, PixelFormat32bppARGB);
    EXPECT_EQ(info.Flags, 0x50001u);
    EXPECT_EQ(info.RawDataFormat, ImageFormatMemoryBMP);

    BitmapData data{};
    // The first rectangle leaves out column 0, and the last reaches row 3 of a picture two rows
    // high. Only the full width within the picture is served, and only in the format BeginSink
    // answered with.
    RECT part{1, 0, 3, 1}, all{0, 0, 3, 2}, below{0, 1, 3, 3};
    EXPECT_EQ(sink->GetPixelDataBuffer(&part, PixelFormat32bppARGB, TRUE, &data), E_NOTIMPL);
    EXPECT_EQ(sink->GetPixelDataBuffer(&all, PixelFormat24bppRGB, TRUE, &data), E_NOTIMPL);
    EXPECT_EQ(sink->GetPixelDataBuffer(&below, PixelFormat32bppARGB, TRUE, &data), E_NOTIMPL);
    ASSERT_EQ(sink->GetPixelDataBuffer(&all, PixelFormat32bppARGB, TRUE, &data), S_OK);
    // Three pixels of 4 bytes, without padding.
    EXPECT_EQ(data.Stride, 12);

    // Pushed rows of another stride are copied row by row.
    uint32_t rows[2][4] = {{0xFF110011, 2, 3, 99}, {4, 5, 6, 99}};
    BitmapData pushed{3, 2, 16, PixelFormat32bppARGB, rows, 0};
    EXPECT_EQ(sink->PushPixelData(&all, &pushed, FALSE), S_OK);  // not the last pass: ignored
    EXPECT_EQ(static_cast<uint32_t*>(data.Scan0)[0], 0u);
    EXPECT_EQ(sink->PushPixelData(&all, &pushed, TRUE), S_OK);
    EXPECT_EQ(static_cast<uint32_t*>(data.Scan0)[0], 0xFF110011u);
    EXPECT_EQ(static_cast<uint32_t*>(data.Scan0)[3], 4u);

    // Kept from before EndSink, since the sink forgets the handle and only the handle can show
    // that the bitmap was deleted.
    HBITMAP dib = sink->GetBitmap();
    // S_OK only acknowledges the call; the E_FAIL passed in is the outcome of the decoding.
    EXPECT_EQ(sink->EndSink(E_FAIL), S_OK);
    EXPECT_EQ(sink->GetBitmap(), nullptr);
    BITMAP bm{};
    EXPECT_EQ(GetObjectW(dib, sizeof bm, &bm), 0);  // deleted
    void* unused = nullptr;
    EXPECT_EQ(sink->QueryInterface(IID_IImageSink, &unused), E_NOINTERFACE);
    // This was the only reference, so the sink must not be used after it.
    EXPECT_EQ(sink->Release(), 0u);
}

}  // namespace
