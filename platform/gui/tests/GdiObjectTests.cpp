/*
 * Checks the rules GDI objects live by: how long a handle is valid, what selecting returns and
 * locks, what GetObjectW reports, and which requests are refused. The tests go through the public
 * GDI calls and judge mainly by return values and by reading pixels or structures back. Order
 * matters in their clean-up: an object refuses deletion while a DC holds it, so it is swapped out
 * or its DC is deleted first. The last test draws from several threads into one shared canvas.
 */
#include "GdiTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace gditest;

namespace {

TEST(GdiHandles, AreNeverReusedAndFailOnceDeleted) {
    HBRUSH first = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(DeleteObject(first));
    std::vector<HBRUSH> later;
    // A hundred brushes made right after the deletion would soon receive the old value if freed
    // handles were handed out again.
    for (int i = 0; i < 100; ++i) later.push_back(CreateSolidBrush(RGB(i, 0, 0)));
    for (HBRUSH b : later) EXPECT_NE(b, first);

    LOGBRUSH lb{};
    EXPECT_EQ(GetObjectW(first, sizeof lb, &lb), 0);
    EXPECT_FALSE(DeleteObject(first));
    // The error code is read straight after the failing call, before another GDI call can replace
    // it.
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(dc, first), nullptr);
    RECT r{0, 0, 1, 1};
    EXPECT_EQ(FillRect(dc, &r, first), 0);
    for (HBRUSH b : later) DeleteObject(b);
    DeleteDC(dc);
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(MemoryDc, StartsWithAOneByOneMonochromeBitmapAndStockObjects) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    // Needed only for its DC, which is offered to SelectObject further down as an object of the
    // wrong kind.
    Canvas holder(2, 2, Dib(24));
    BYTE* bits = nullptr;
    HBITMAP dib = CreateDib(5, 3, Dib(24), &bits);

    // SelectObject returns what it replaces, which is the way to get hold of the bitmap a new DC
    // starts with.
    HGDIOBJ original = SelectObject(dc, dib);
    ASSERT_NE(original, nullptr);
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(original, sizeof bm, &bm), (int)sizeof bm);
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(SelectObject(dc, original), dib);  // and back

    HPEN pen = CreatePen(PS_SOLID, 2, RGB(9, 9, 9));
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), GetStockObject(SYSTEM_FONT));
    // Hands back the pen chosen above, so the DC no longer holds it; the brush stays selected
    // until the DC goes.
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);

    // A DC of another kind is not selectable.
    EXPECT_EQ(SelectObject(dc, holder.Dc()), nullptr);
    // The DC must go before the brush, which it still holds and whose deletion would fail until
    // then.
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(dib));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST(MemoryDc, CompatibleBitmapFollowsWhatTheDcHolds) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP mono = CreateCompatibleBitmap(dc, 4, 4);  // dc still holds its 1x1 bitmap
    HBITMAP screenFormat = CreateCompatibleBitmap(screen, 4, 4);
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(mono, sizeof bm, &bm), (int)sizeof bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    ASSERT_EQ(GetObjectW(screenFormat, sizeof bm, &bm), (int)sizeof bm);
    EXPECT_EQ(bm.bmBitsPixel, GetDeviceCaps(screen, BITSPIXEL));
    EXPECT_EQ(bm.bmBits, nullptr);  // device bitmaps keep their pixels to themselves

    // With an indexed DIB section selected, the new bitmap is one of its kind.
    HBITMAP indexed = CreateDib(4, 4, Dib(8, true, {RGB(1, 1, 1), RGB(2, 2, 2)}));
    HGDIOBJ old = SelectObject(dc, indexed);
    HBITMAP alike = CreateCompatibleBitmap(dc, 7, 3);
    DIBSECTION ds{};
    // The buffer size asks for a DIBSECTION and not just a BITMAP; getting the full size back
    // shows that the new bitmap is a DIB section like the selected one.
    ASSERT_EQ(GetObjectW(alike, sizeof ds, &ds), (int)sizeof ds);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 8);
    // Negative means top-down, a trait taken from the selected DIB along with its depth; the size,
    // 7 x 3, comes from the call.
    EXPECT_EQ(ds.dsBmih.biHeight, -3);
    HDC alikeDc = CreateCompatibleDC(nullptr);
    SelectObject(alikeDc, alike);
    RGBQUAD table[2] = {};
    // The colours are copied along too: entry 1 is RGB(2, 2, 2), as in the palette given to the
    // first bitmap.
    EXPECT_EQ(GetDIBColorTable(alikeDc, 0, 2, table), 2u);
    EXPECT_EQ(table[1].rgbRed, 2);

    EXPECT_EQ(CreateCompatibleBitmap(screen, -1, 4), nullptr);
    // Puts the 1x1 bitmap back, which frees the indexed one for deletion; deleting alikeDc does
    // the same for the other.
    SelectObject(dc, old);
    DeleteDC(alikeDc);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    for (HBITMAP b : {mono, screenFormat, indexed, alike}) EXPECT_TRUE(DeleteObject(b));
}

TEST(Bitmaps, SelectedBitmapCannotBeDeletedOrSelectedTwice) {
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDib(4, 4, Dib(24));
    ASSERT_NE(SelectObject(a, bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(SelectObject(b, bitmap), nullptr);  // one DC at a time
    BITMAP bm{};
    EXPECT_EQ(GetObjectW(bitmap, sizeof bm, &bm), (int)sizeof bm);  // still alive
    // Deleting a DC lets go of the bitmap it holds, so the other DC can take it now.
    ASSERT_TRUE(DeleteDC(a));
    EXPECT_NE(SelectObject(b, bitmap), nullptr);
    DeleteDC(b);
    EXPECT_TRUE(DeleteObject(bitmap));

    // Pens and brushes may sit in several DCs; deleting waits for all.
    HDC c = CreateCompatibleDC(nullptr);
    HDC d = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    SelectObject(c, pen);
    SelectObject(d, pen);
    SelectObject(c, GetStockObject(BLACK_PEN));
    // DC c has already swapped the pen out, but d still holds it, and one holder is enough to
    // refuse the deletion.
    EXPECT_FALSE(DeleteObject(pen));
    DeleteDC(d);
    EXPECT_TRUE(DeleteObject(pen));
    DeleteDC(c);
}

TEST(Bitmaps, StockObjectsSurviveDeleteObject) {
    HGDIOBJ black = GetStockObject(BLACK_BRUSH);
    // Deleting a stock object reports success yet does nothing; the brush can still be described
    // afterwards.
    EXPECT_TRUE(DeleteObject(black));
    LOGBRUSH lb{};
    ASSERT_EQ(GetObjectW(black, sizeof lb, &lb), (int)sizeof lb);
    EXPECT_EQ(lb.lbColor, RGB(0, 0, 0));
    EXPECT_EQ(GetStockObject(99), nullptr);
}

TEST(Bitmaps, GetObjectDescribesDibSections) {
    // Rows are rounded up to whole groups of four bytes: 5 pixels of 24 bits take 15 bytes, so 16;
    // 33 pixels of 1 bit take 5 bytes, so 8. A negative height asks for a top-down DIB.
    struct Case {
        int width, height, bpp;
        LONG widthBytes;
    } cases[] = {
        {5, 3, 24, 16}, {1, 2, 24, 4}, {4, -2, 24, 12}, {3, 3, 32, 12}, {9, 1, 1, 4}, {33, 1, 1, 8}, {3, 2, 4, 4},
        {5, 2, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bpp);
        BYTE* bits = nullptr;
        Format f = Dib(c.bpp, c.height < 0);
        HBITMAP bitmap = CreateDib(c.width, c.height < 0 ? -c.height : c.height, f, &bits);
        ASSERT_NE(bitmap, nullptr);
        ASSERT_NE(bits, nullptr);
        // Without a buffer the call returns the size needed for the fullest description, which for
        // a DIB section is the DIBSECTION.
        EXPECT_EQ(GetObjectW(bitmap, 0, nullptr), (int)sizeof(DIBSECTION));
        DIBSECTION ds{};
        ASSERT_EQ(GetObjectW(bitmap, sizeof ds, &ds), (int)sizeof ds);
        EXPECT_EQ(ds.dsBm.bmWidth, c.width);
        EXPECT_EQ(ds.dsBm.bmHeight, c.height < 0 ? -c.height : c.height);
        EXPECT_EQ(ds.dsBm.bmWidthBytes, c.widthBytes);
        EXPECT_EQ(ds.dsBm.bmBitsPixel, c.bpp);
        EXPECT_EQ(ds.dsBm.bmPlanes, 1);
        EXPECT_EQ(ds.dsBm.bmBits, bits);
        EXPECT_EQ(ds.dsBmih.biHeight, c.height);
        EXPECT_EQ(ds.dsBmih.biSizeImage, (DWORD)(c.widthBytes * (c.height < 0 ? -c.height : c.height)));
        BITMAP bm{};
        ASSERT_EQ(GetObjectW(bitmap, sizeof bm, &bm), (int)sizeof bm);
        EXPECT_EQ(bm.bmBits, bits);
        EXPECT_EQ(GetObjectW(bitmap, 4, &bm), 0);  // too small
        EXPECT_TRUE(DeleteObject(bitmap));
    }
}

TEST(Bitmaps, CreateDibSectionRefusesWhatItCannotHold) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 4;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Every case spoils one thing in a copy of a header that is valid, as the last creation below
    // proves. The huge one would need 100000 * 100000 * 3 bytes, far more than 32 bits can count.
    struct Case {
        const char* name;
        void (*change)(BITMAPINFO&);
    } cases[] = {
        {"16 bits", [](BITMAPINFO& i) { i.bmiHeader.biBitCount = 16; }},
        {"zero width", [](BITMAPINFO& i) { i.bmiHeader.biWidth = 0; }},
        {"zero height", [](BITMAPINFO& i) { i.bmiHeader.biHeight = 0; }},
        {"compressed", [](BITMAPINFO& i) { i.bmiHeader.biCompression = 1; }},
        {"short header", [](BITMAPINFO& i) { i.bmiHeader.biSize = 12; }},
        {"huge", [](BITMAPINFO& i) { i.bmiHeader.biWidth = i.bmiHeader.biHeight = 100000; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BITMAPINFO changed = info;
        c.change(changed);
        // Starts as a non-null pointer, so finding null afterwards proves that the failing call
        // cleared it.
        void* bits = &changed;
        EXPECT_EQ(CreateDIBSection(nullptr, &changed, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
        EXPECT_EQ(bits, nullptr);
    }
    void* bits = nullptr;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_PAL_COLORS, &bits, nullptr, 0), nullptr);
    HBITMAP ok = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(ok, nullptr);
    // Four pixels of 3 bytes make rows of 12 bytes, and four rows make 48, so index 47 is the very
    // last byte.
    EXPECT_EQ(static_cast<BYTE*>(bits)[47], 0);  // pixels start black
    DeleteObject(ok);
}

TEST(Bitmaps, ColourTableOfTheSelectedDibChangesItsColours) {
    Canvas c(2, 1, Dib(8, true, {RGB(1, 1, 1), RGB(2, 2, 2)}));
    c.Bits()[0] = 0;
    c.Bits()[1] = 1;
    RGBQUAD table[3] = {Quad(RGB(10, 20, 30)), Quad(RGB(40, 50, 60)), Quad(RGB(70, 80, 90))};
    // Writes entries 1 to 3, although the DIB was made with two colours: an 8-bit table has 256
    // entries. Pixel 1 holds index 1 and so turns into RGB(10, 20, 30) with its own byte
    // unchanged.
    EXPECT_EQ(SetDIBColorTable(c.Dc(), 1, 3, table), 3u);
    // Starting at 254 leaves room for entries 254 and 255 only, hence 2; starting at 256 leaves
    // none.
    EXPECT_EQ(SetDIBColorTable(c.Dc(), 254, 3, table), 2u);  // cut at the end of the table
    EXPECT_EQ(SetDIBColorTable(c.Dc(), 256, 1, table), 0u);
    EXPECT_EQ(c.Pixels(), (std::vector<COLORREF>{RGB(1, 1, 1), RGB(10, 20, 30)}));
    RGBQUAD back[2] = {};
    EXPECT_EQ(GetDIBColorTable(c.Dc(), 1, 2, back), 2u);
    EXPECT_EQ(back[1].rgbBlue, 60);

    Canvas rgb(2, 1, Dib(24));
    // A 24-bit DIB has no colour table, so both calls handle zero entries.
    EXPECT_EQ(SetDIBColorTable(rgb.Dc(), 0, 1, table), 0u);
    EXPECT_EQ(GetDIBColorTable(rgb.Dc(), 0, 1, back), 0u);
}

TEST(DcState, SettersReturnThePreviousValues) {
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(GetTextColor(dc), RGB(4, 5, 6));
    EXPECT_EQ(SetBkColor(dc, RGB(7, 8, 9)), RGB(255, 255, 255));
    EXPECT_EQ(GetBkColor(dc), RGB(7, 8, 9));
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    // 7 is neither OPAQUE nor TRANSPARENT: the call returns 0 and the mode set before stays.
    EXPECT_EQ(SetBkMode(dc, 7), 0);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    POINT previous{-1, -1};
    EXPECT_TRUE(MoveToEx(dc, 3, 4, &previous));
    EXPECT_EQ(previous.x, 0);
    EXPECT_TRUE(MoveToEx(dc, 0, 0, &previous));
    EXPECT_EQ(previous.y, 4);
    DeleteDC(dc);
    // On a deleted DC each setter returns its failure value, CLR_INVALID for colours and 0 for the
    // mode.
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), 0);
}

TEST(GdiThreads, DrawingFromSeveralThreadsAtOnce) {
    // All threads draw through this one DC, each in its own strip of 16 columns: thread 2 writes
    // columns 32 to 47. Results cannot overlap, so a wrong pixel means the calls disturbed each
    // other.
    Canvas shared(64, 64, Dib(24));
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Differs from thread to thread, and its blue of 7 keeps it from matching the key
            // 0x110011, so the transparent copy below is fully opaque.
            COLORREF colour = RGB(50 * (t + 1), t, 7);
            for (int i = 0; i < 50; ++i) {
                // Alternates between a 32-bit top-down source and an 8-bit one whose palette holds
                // just this colour.
                Canvas own(16, 16, i % 2 ? Dib(32, true) : Dib(8, false, {colour}));
                HBRUSH brush = CreateSolidBrush(colour);
                RECT r{0, 0, 16, 16};
                FillRect(own.Dc(), &r, brush);
                DeleteObject(brush);
                if (!BitBlt(shared.Dc(), t * 16, 0, 16, 16, own.Dc(), 0, 0, SRCCOPY)) ++failures;
                if (!TransparentImage(shared.Dc(), t * 16, 16, 16, 16, own.Dc(), 0, 0, 8, 8, 0x110011)) ++failures;
                // Row 20 lies in the lower block, rows 16 to 31, so this reads what the stretched
                // copy from 8 x 8 to 16 x 16 wrote.
                if (GetPixel(shared.Dc(), t * 16 + 3, 20) != colour) ++failures;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
}

}  // namespace
