// Kept pictures: a window that keeps its picture is copied back when it and
// its subtree paint whole what they drew last time, and painted when
// anything they draw with changed.
#include "GdiTestUtil.h"
#include "GuiTestFixture.h"
#include "gui/GdiText.h"
#include "gui/internal/WindowSystem.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

using namespace guitest;

namespace {

constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);
constexpr COLORREF kGrey = RGB(90, 90, 90);

class KeptPictureTest : public GuiTestFixture {
protected:
    KeptPictureTest() : GuiTestFixture(400, 300) {}
    ~KeptPictureTest() override { plat::SetKeptPictureCheck(_checking); }

    // A page (blue) over the screen's left part with two children.
    void MakePage() {
        page.Create(nullptr, {0, 0, 300, 300}, 0);
        left.Create(page, {20, 20, 120, 120});
        right.Create(page, {150, 20, 250, 120});
        ASSERT_TRUE(PlatformGui_KeepWindowPicture(page, TRUE));
        ShowWindow(page, SW_SHOW);
        Pump();
    }
    void Reshow() {
        ShowWindow(page, SW_HIDE);
        Pump();
        ShowWindow(page, SW_SHOW);
        Pump();
    }
    plat::KeptPictureCounts Counts() const { return plat::KeptPictureCountsNow(); }

    TestWindow page{kBlue}, left{kRed}, right{kGreen};
    const bool _checking = std::getenv("VELMORA_CHECK_KEPT_PICTURES") != nullptr;
};

TEST_F(KeptPictureTest, APageShownAgainUnchangedIsCopiedBackAndAChangeIsPainted) {
    plat::SetKeptPictureCheck(false);  // the copy itself, not the check
    MakePage();
    const plat::KeptPictureCounts first = Counts();
    EXPECT_TRUE(AreaIs({20, 20, 120, 120}, kRed));

    // Shown again as it was: copied back. The probe runs each paint once
    // without drawing: the screen under the page is black while hidden.
    Reshow();
    EXPECT_EQ(Counts().hits, first.hits + 1);
    EXPECT_TRUE(AreaIs({0, 0, 300, 20}, kBlue));
    EXPECT_TRUE(AreaIs({20, 20, 120, 120}, kRed));
    EXPECT_TRUE(AreaIs({150, 20, 250, 120}, kGreen));
    EXPECT_TRUE(AreaIs({300, 0, 400, 300}, RGB(0, 0, 0)));

    // A child's colour changed while hidden: painted, and kept anew.
    ShowWindow(page, SW_HIDE);
    Pump();
    right.SetColour(kGrey);
    ShowWindow(page, SW_SHOW);
    Pump();
    EXPECT_EQ(Counts().hits, first.hits + 1);
    EXPECT_EQ(Counts().kept, first.kept + 1);
    EXPECT_TRUE(AreaIs({150, 20, 250, 120}, kGrey));
    Reshow();
    EXPECT_EQ(Counts().hits, first.hits + 2);
    EXPECT_TRUE(AreaIs({150, 20, 250, 120}, kGrey));

    // A child hidden: the page's area differs, so it is painted.
    ShowWindow(page, SW_HIDE);
    ShowWindow(left, SW_HIDE);
    ShowWindow(page, SW_SHOW);
    Pump();
    EXPECT_EQ(Counts().hits, first.hits + 2);
    EXPECT_TRUE(AreaIs({20, 20, 120, 120}, kBlue));
}

// A page over the whole screen is copied back as one block: on a screen
// whose rows of 3-byte pixels end between cache lines (333 pixels, 999
// bytes), every row, its last pixel and the last row come back as painted.
class WholeScreenPictureTest : public GuiTestFixture {
protected:
    WholeScreenPictureTest() : GuiTestFixture(333, 101) {}
    ~WholeScreenPictureTest() override { plat::SetKeptPictureCheck(_checking); }
    const bool _checking = std::getenv("VELMORA_CHECK_KEPT_PICTURES") != nullptr;
};

TEST_F(WholeScreenPictureTest, AWholeScreenPageComesBackPixelForPixel) {
    plat::SetKeptPictureCheck(false);  // the copy itself, not the check
    TestWindow page{kBlue}, corner{kRed}, edge{kGreen};
    page.Create(nullptr, {0, 0, 333, 101}, 0);
    corner.Create(page, {332, 100, 333, 101});  // the screen's last pixel
    edge.Create(page, {0, 50, 1, 51});          // the first pixel of a row in the middle
    ASSERT_TRUE(PlatformGui_KeepWindowPicture(page, TRUE));
    ShowWindow(page, SW_SHOW);
    Pump();
    const plat::KeptPictureCounts first = plat::KeptPictureCountsNow();
    ShowWindow(page, SW_HIDE);
    Pump();
    EXPECT_TRUE(AreaIs({0, 0, 333, 101}, RGB(0, 0, 0)));
    ShowWindow(page, SW_SHOW);
    Pump();
    EXPECT_EQ(plat::KeptPictureCountsNow().hits, first.hits + 1);
    EXPECT_TRUE(AreaIs({0, 0, 333, 50}, kBlue));
    EXPECT_TRUE(AreaIs({1, 50, 333, 51}, kBlue));
    EXPECT_TRUE(AreaIs({0, 51, 333, 100}, kBlue));
    EXPECT_TRUE(AreaIs({0, 100, 332, 101}, kBlue));
    EXPECT_TRUE(AreaIs({332, 100, 333, 101}, kRed));
    EXPECT_TRUE(AreaIs({0, 50, 1, 51}, kGreen));
}

TEST_F(KeptPictureTest, APartOfThePageToPaintIsPaintedAsAlways) {
    MakePage();
    ClearPaintOrder();
    const plat::KeptPictureCounts before = Counts();
    right.SetColour(kGrey);
    InvalidateRect(right, nullptr, FALSE);
    Pump();
    EXPECT_EQ(PaintOrder(), std::vector<HWND>{right.Hwnd()});
    EXPECT_EQ(Counts().hits, before.hits);
    EXPECT_EQ(Counts().kept, before.kept);
    EXPECT_TRUE(AreaIs({150, 20, 250, 120}, kGrey));
}

// Fills the window's 100 x 100 client area.
void FillClient(HDC dc) {
    HBRUSH brush = CreateSolidBrush(kGrey);
    RECT client{0, 0, 100, 100};
    FillRect(dc, &client, brush);
    DeleteObject(brush);
}

// Makes `w` paint with `paint` on its paint DC instead of its colour.
void PaintWith(TestWindow& w, std::function<void(HDC)> paint) {
    w.onMessage = [paint](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message != WM_PAINT) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        paint(dc);
        EndPaint(hwnd, &ps);
        return true;
    };
}

// A paint whose drawing the key cannot tell, or that leaves pixels as they
// were, is painted every time, and its picture is not kept.
TEST_F(KeptPictureTest, APaintThatReadsTheScreenOrARawPictureIsNeverCopiedBack) {
    struct Case {
        const char* name;
        std::function<void(HDC, HDC)> paint;  // (paint DC, memory DC holding a raw DIB)
    };
    BYTE* bits = nullptr;
    HBITMAP raw = gditest::CreateDib(10, 10, gditest::Dib(24, true), &bits);
    HDC memory = CreateCompatibleDC(nullptr);
    SelectObject(memory, raw);
    // An immutable picture, grey with a black (see-through) corner.
    HDC screen = GetDC(nullptr);
    HBITMAP holed = CreateCompatibleBitmap(screen, 10, 10);
    ReleaseDC(nullptr, screen);
    HDC seeThrough = CreateCompatibleDC(nullptr);
    SelectObject(seeThrough, holed);
    FillClient(seeThrough);
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    RECT corner{0, 0, 2, 2};
    FillRect(seeThrough, &corner, black);
    DeleteObject(black);
    ASSERT_TRUE(PlatformGdi_SetBitmapImmutable(holed));
    const Case cases[] = {
        {"reads a pixel",
         [](HDC dc, HDC) {
             FillClient(dc);
             GetPixel(dc, 5, 5);
         }},
        {"copies the screen onto itself",
         [](HDC dc, HDC) {
             FillClient(dc);
             BitBlt(dc, 0, 0, 10, 10, dc, 20, 20, SRCCOPY);
         }},
        {"copies a picture written through its pointer",
         [](HDC dc, HDC m) {
             FillClient(dc);
             BitBlt(dc, 0, 0, 10, 10, m, 0, 0, SRCCOPY);
         }},
        {"leaves a corner as it was",
         [](HDC dc, HDC) {
             HBRUSH brush = CreateSolidBrush(kGrey);
             RECT most{0, 0, 100, 99};
             FillRect(dc, &most, brush);
             DeleteObject(brush);
         }},
        {"copies a picture with see-through pixels onto all of it",
         [&](HDC dc, HDC) { TransparentImage(dc, 0, 0, 100, 100, seeThrough, 0, 0, 10, 10, RGB(0, 0, 0)); }},
    };
    // A window of 100 x 100 that keeps its picture, shown and hidden twice:
    // the pictures kept and copied back meanwhile.
    auto showTwice = [&](const std::function<void(HDC)>& paint) {
        TestWindow root(kBlue);
        PaintWith(root, paint);
        root.Create(nullptr, {0, 0, 100, 100}, 0);
        PlatformGui_KeepWindowPicture(root, TRUE);
        const plat::KeptPictureCounts before = Counts();
        for (int i = 0; i < 2; ++i) {
            ShowWindow(root, SW_SHOW);
            Pump();
            ShowWindow(root, SW_HIDE);
            Pump();
        }
        return std::make_pair(Counts().kept - before.kept, Counts().hits - before.hits);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(showTwice([&](HDC dc) { c.paint(dc, memory); }), std::make_pair(uint64_t{0}, uint64_t{0}));
    }
    // Made immutable, the picture's version names its pixels again.
    ASSERT_TRUE(PlatformGdi_SetBitmapImmutable(raw));
    EXPECT_EQ(showTwice([&](HDC dc) {
                  FillClient(dc);
                  BitBlt(dc, 0, 0, 10, 10, memory, 0, 0, SRCCOPY);
              }),
              std::make_pair(uint64_t{1}, uint64_t{1}));
    DeleteDC(memory);
    DeleteObject(raw);
    DeleteDC(seeThrough);
    DeleteObject(holed);
}

// What the key follows: a text's string, a picture redrawn through GDI, the
// DC's colours. Each change paints anew; each return to a drawn state is
// copied back only when it is the state last kept.
TEST_F(KeptPictureTest, TextsPicturesAndColoursDrawnWithAreFollowed) {
    plat::SetKeptPictureCheck(false);
    HDC memory = CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(screen, 20, 20);  // written through GDI only
    ReleaseDC(nullptr, screen);
    SelectObject(memory, picture);
    HBRUSH green = CreateSolidBrush(kGreen);
    RECT all{0, 0, 20, 20};
    FillRect(memory, &all, green);
    std::wstring text = L"one";
    COLORREF ink = RGB(255, 255, 255);
    TestWindow root(kBlue);
    PaintWith(root, [&](HDC dc) {
        HBRUSH back = CreateSolidBrush(kBlue);
        RECT client{0, 0, 200, 100};
        FillRect(dc, &client, back);
        DeleteObject(back);
        BitBlt(dc, 150, 50, 20, 20, memory, 0, 0, SRCCOPY);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, ink);
        RECT box{0, 0, 140, 40};
        DrawTextW(dc, text.c_str(), (int)text.size(), &box, DT_LEFT | DT_SINGLELINE);
    });
    root.Create(nullptr, {0, 0, 200, 100}, 0);
    PlatformGui_KeepWindowPicture(root, TRUE);
    auto show = [&] {
        ShowWindow(root, SW_HIDE);
        Pump();
        ShowWindow(root, SW_SHOW);
        Pump();
    };
    show();
    const plat::KeptPictureCounts start = Counts();
    show();
    EXPECT_EQ(Counts().hits, start.hits + 1);
    const int inkOfOne = CountOther({0, 0, 140, 40}, kBlue);
    EXPECT_GT(inkOfOne, 0);

    text = L"two words";
    show();
    EXPECT_EQ(Counts().hits, start.hits + 1);
    EXPECT_NE(CountOther({0, 0, 140, 40}, kBlue), inkOfOne);

    ink = RGB(255, 255, 0);
    show();
    EXPECT_EQ(Counts().hits, start.hits + 1);
    EXPECT_GT(CountOther({0, 0, 140, 40}, kBlue), 0);

    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(memory, &all, red);
    show();
    EXPECT_EQ(Counts().hits, start.hits + 1);
    EXPECT_TRUE(AreaIs({150, 50, 170, 70}, kRed));
    show();
    EXPECT_EQ(Counts().hits, start.hits + 2);
    EXPECT_TRUE(AreaIs({150, 50, 170, 70}, kRed));
    DeleteObject(red);
    DeleteObject(green);
    DeleteDC(memory);
    DeleteObject(picture);
}

// A paint that moves an animation on does it once per pass: the probe moves
// it, the paint that repeats the probe draws the same frame.
TEST_F(KeptPictureTest, AnAnimationMovesOnOncePerPaint) {
    int frame = 0;
    const COLORREF frames[3] = {kRed, kGreen, kGrey};
    TestWindow root(kBlue);
    PaintWith(root, [&](HDC dc) {
        if (!PlatformGui_PaintRepeats(dc)) frame = (frame + 1) % 3;
        HBRUSH brush = CreateSolidBrush(frames[frame]);
        RECT client{0, 0, 100, 100};
        FillRect(dc, &client, brush);
        DeleteObject(brush);
    });
    root.Create(nullptr, {0, 0, 100, 100}, 0);
    PlatformGui_KeepWindowPicture(root, TRUE);
    for (int shows = 1; shows <= 4; ++shows) {
        ShowWindow(root, SW_SHOW);
        Pump();
        EXPECT_EQ(frame, shows % 3);
        EXPECT_TRUE(AreaIs({0, 0, 100, 100}, frames[shows % 3]));
        ShowWindow(root, SW_HIDE);
        Pump();
    }
}

TEST_F(KeptPictureTest, OnlyTheLastFewPicturesAreKept) {
    plat::SetKeptPictureCheck(false);
    TestWindow pages[4] = {TestWindow(kRed), TestWindow(kGreen), TestWindow(kBlue), TestWindow(kGrey)};
    for (TestWindow& p : pages) {
        p.Create(nullptr, {0, 0, 100, 100}, 0);
        PlatformGui_KeepWindowPicture(p, TRUE);
    }
    auto show = [&](TestWindow& p) {
        ShowWindow(p, SW_SHOW);
        Pump();
        ShowWindow(p, SW_HIDE);
        Pump();
    };
    for (TestWindow& p : pages) show(p);  // the first one's picture went with the fourth
    const plat::KeptPictureCounts before = Counts();
    show(pages[3]);
    show(pages[1]);
    EXPECT_EQ(Counts().hits, before.hits + 2);
    show(pages[0]);
    EXPECT_EQ(Counts().hits, before.hits + 2);
    EXPECT_EQ(Counts().kept, before.kept + 1);
}

}  // namespace
