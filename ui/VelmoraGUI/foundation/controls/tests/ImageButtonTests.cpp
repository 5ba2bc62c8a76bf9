// Image and toggle buttons: touch sequences and what they post, sizes
// without images, where the images and captions land, the faded draw, and
// captions that are missing, too long or owned.
#include "ControlsTestSupport.h"
#include "foundation/TextElement.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/ImageButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace controlstest;

namespace {

// The plate's colour is given to Ink as one to ignore, so what is left on the plate is the
// caption.
constexpr COLORREF kGrey = RGB(90, 90, 90);

// Normal 40 x 30 red with a key column at x 0-5; pressed 20 x 20 green;
// a 120 x 60 grey plate for captions.
enum Ids { kNormal = 600, kPressed = 601, kPlate = 602, kMissing = 9999 };
// Columns 0 to 5 hold the key colour, so x 6 is the first red column: a button at x 100 turns red
// at 106.
constexpr int kKeyColumn = 6;

// A positive lfHeight asks for the height of the character cell, so Font(20) gives lines about 20
// pixels high. The caption tests tell one line from several by this.
LOGFONTW Font(int height) {
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = FW_BOLD;
    wcscpy(font.lfFaceName, L"Avenir LT 65 Medium");
    return font;
}

// The page and the two styles are members while the tests' buttons are locals, so each button is
// gone before the page and the styles it points to.
class ButtonTest : public controlstest::WindowTest {
protected:
    CBaseWnd page;
    CTextStyle white, yellow;

    // The images must be in place before a button is created, because the normal image gives the
    // button its size. The page is painted blue before a test starts, so a blue pixel means that
    // the page shows through.
    ButtonTest() {
        plat::PackWriter pack;
        pack.Add("PNG_IMAGES", kNormal, Picture(40, 30, kRed, RECT{0, 0, kKeyColumn, 30}));
        pack.Add("PNG_IMAGES", kPressed, Picture(20, 20, kGreen));
        pack.Add("PNG_IMAGES", kPlate, Picture(120, 60, kGrey));
        UseImages(pack);
        white.SetFont(Font(20), RGB(255, 255, 255));
        yellow.SetFont(Font(20), RGB(255, 255, 0));
        page.Create(Main(), 0, 0, ScreenWidth(), ScreenHeight());
        page.SetBackgroundColor(kBlue);
        page.Show();
        Pump();
    }

    // The index given to Create comes back as the lParam of the button's messages, which Posted
    // checks. AddButton puts the button in the page's list, and the final Pump lets it paint
    // before pixels are read.
    void Place(CImageButton& button, int normalId, int pressedId, int x, int y, int index) {
        button.Create(&page, g_imageModule, normalId, pressedId, x, y, index);
        page.AddButton(&button);
        button.Show();
        Pump();
    }

    // Messages of one number that reached the page from `button`.
    int Posted(UINT message, const CImageButton& button, int index) {
        // A message counts when it went to the page and its wParam is the button's address, so
        // another button's messages don't add to the number. A wrong index fails the test but is
        // still counted.
        int n = 0;
        for (const guitest::Dispatched& d : LogOf(message))
            if (d.hwnd == page.m_hWnd && d.wParam == (WPARAM)&button) {
                EXPECT_EQ(d.lParam, index);
                ++n;
            }
        return n;
    }

    // The smallest screen rectangle inside `area` of pixels that are none of `others`.
    RECT Ink(const RECT& area, std::initializer_list<COLORREF> others) {
        // Starts inside out, with left at the area's right edge and right at its left edge. If no
        // pixel qualifies it stays that way, so left < right tells whether anything was found.
        RECT r{area.right, area.bottom, area.left, area.top};
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                COLORREF p = Pixel(x, y);
                // Colours are compared exactly, so the blended edge pixels of smoothed text count
                // as ink too.
                if (std::find(others.begin(), others.end(), p) != others.end()) continue;
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                // Right and bottom are one past the last ink pixel, as in any RECT, so right -
                // left is the width.
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
        return r;
    }
};

// Positions are screen coordinates; a Lock step ignores them.
struct Step {
    enum { Down, Move, Up, Lock } phase;  // Lock: the page locks its buttons
    int x, y;
};

// A plain button that the touch has left does not click, even if the touch comes back; a selected
// toggle does click after coming back. In each case the press is posted at touch down, so it
// counts 1 even when no click follows, and a button locked from the start posts neither.
TEST_F(ButtonTest, TouchSequencesPostPressAndClickAndLeaveNoPressStuck) {
    // Buttons at (100, 100): the normal image's bounds are (0, 0)-(40, 30)
    // in button coordinates, edges inside; without images (0, 0)-(50, 20).
    struct Case {
        const char* name;
        bool toggle, selected, locked;
        int normalId;
        std::vector<Step> steps;
        int presses, clicks;
        bool pressedAfter;
    } cases[] = {
        // clang-format off
        {"plain tap", false, false, false, kNormal, {{Step::Down, 110, 110}, {Step::Up, 110, 110}}, 1, 1, false},
        {"plain: out and back", false, false, false, kNormal,
         {{Step::Down, 110, 110}, {Step::Move, 300, 300}, {Step::Move, 110, 110}, {Step::Up, 110, 110}}, 1, 0, false},
        {"plain: the far edges count as inside", false, false, false, kNormal,
         {{Step::Down, 110, 110}, {Step::Move, 140, 130}, {Step::Up, 140, 130}}, 1, 1, false},
        {"plain: one pixel past the edge", false, false, false, kNormal,
         {{Step::Down, 110, 110}, {Step::Move, 141, 130}, {Step::Up, 110, 110}}, 1, 0, false},
        {"plain: released on another button", false, false, false, kNormal,
         {{Step::Down, 110, 110}, {Step::Move, 210, 110}, {Step::Up, 210, 110}}, 1, 0, false},
        {"plain, locked", false, false, true, kNormal, {{Step::Down, 110, 110}, {Step::Up, 110, 110}}, 0, 0, false},
        {"no image: its 50 x 20 is the hit test", false, false, false, 0,
         {{Step::Down, 110, 110}, {Step::Move, 150, 120}, {Step::Up, 150, 120}}, 1, 1, false},
        {"no image: past 50 x 20", false, false, false, 0,
         {{Step::Down, 110, 110}, {Step::Move, 151, 110}, {Step::Up, 151, 110}}, 1, 0, false},
        {"toggle, not selected: tap keeps the pressed look", true, false, false, kNormal,
         {{Step::Down, 110, 110}, {Step::Up, 110, 110}}, 1, 1, true},
        {"toggle, not selected: out and back", true, false, false, kNormal,
         {{Step::Down, 110, 110}, {Step::Move, 300, 300}, {Step::Move, 110, 110}, {Step::Up, 110, 110}}, 1, 0, false},
        {"toggle, selected: out and back re-arms", true, true, false, kNormal,
         {{Step::Down, 110, 110}, {Step::Move, 300, 300}, {Step::Move, 110, 110}, {Step::Up, 110, 110}}, 1, 1, true},
        {"toggle, selected: released outside", true, true, false, kNormal,
         {{Step::Down, 110, 110}, {Step::Move, 300, 300}, {Step::Up, 300, 300}}, 1, 0, true},
        {"toggle, locked", true, false, true, kNormal, {{Step::Down, 110, 110}, {Step::Up, 110, 110}}, 0, 0, false},
        {"plain, locked while held: the capture goes, no click", false, false, false, kNormal,
         {{Step::Down, 110, 110}, {Step::Lock, 0, 0}, {Step::Up, 110, 110}}, 1, 0, false},
        {"toggle, locked while held", true, false, false, kNormal,
         {{Step::Down, 110, 110}, {Step::Lock, 0, 0}, {Step::Up, 110, 110}}, 1, 0, false},
        {"toggle, selected, locked while held stays selected", true, true, false, kNormal,
         {{Step::Down, 110, 110}, {Step::Lock, 0, 0}, {Step::Up, 110, 110}}, 1, 0, true},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CImageButton> button(c.toggle ? new CToggleButton : new CImageButton);
        CImageButton neighbour;
        Place(*button, c.normalId, kPressed, 100, 100, 4);
        // Covers x 200 to 240, so the case that lets go at (210, 110) ends on a real button. That
        // one must neither click nor look pressed.
        Place(neighbour, kNormal, 0, 200, 100, 5);
        if (c.toggle) static_cast<CToggleButton&>(*button).SetSelected(c.selected);
        button->SetLocked(c.locked);
        // Drops what creating and showing the buttons logged, so the counts below come from the
        // steps alone.
        ClearLog();
        for (const Step& s : c.steps) {
            if (s.phase == Step::Down) {
                TouchDown(s.x, s.y);
                // An unlocked button takes the mouse capture on touch down, which is how it still
                // hears of moves and the release outside its window. A locked one must not take
                // it.
                EXPECT_EQ(GetCapture(), c.locked ? nullptr : button->m_hWnd);
            } else if (s.phase == Step::Move) {
                TouchMove(s.x, s.y);
            } else if (s.phase == Step::Lock) {
                // Locks the button between two touch events while it holds the capture. The Up
                // that follows must find the capture released and post no click.
                button->SetLocked(true);
            } else {
                TouchUp(s.x, s.y);
            }
        }
        EXPECT_EQ(Posted(WM_BUTTON_PRESS, *button, 4), c.presses);
        EXPECT_EQ(Posted(WM_BUTTON_CLICK, *button, 4), c.clicks);
        // For a toggle this is also its selected state: a completed tap leaves it true, and an
        // abandoned one goes back to what it was before the touch.
        EXPECT_EQ(button->IsPressed(), c.pressedAfter);
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(LogOf(WM_BUTTON_PRESS).size(), (size_t)c.presses);  // the neighbour posted nothing
        EXPECT_FALSE(neighbour.IsPressed());
    }
}

// Three ways to have no normal image: id 0, an id that is not in the pack, and a pressed image
// alone. The 20 x 20 pressed image does not size the button, so all three are 50 x 20.
TEST_F(ButtonTest, WithoutAUsableNormalImageAButtonIs50By20) {
    CImageButton none, missing, pressedOnly;
    Place(none, 0, 0, 10, 10, 0);
    Place(missing, kMissing, kMissing, 100, 10, 1);
    Place(pressedOnly, 0, kPressed, 200, 10, 2);
    EXPECT_TRUE(SameRect(none.GetRect(), RECT{10, 10, 60, 30}));
    EXPECT_TRUE(SameRect(missing.GetRect(), RECT{100, 10, 150, 30}));
    EXPECT_TRUE(SameRect(pressedOnly.GetRect(), RECT{200, 10, 250, 30}));
    RECT screen;
    none.GetWindowRect(&screen);
    EXPECT_TRUE(SameRect(screen, RECT{10, 10, 60, 30}));

    // Images given later size the window.
    none.SetImages(g_imageModule, kNormal, kPressed);
    // The corner stays at (10, 10) and the size becomes the normal image's 40 x 30, which gives
    // right 50 and bottom 40.
    EXPECT_TRUE(SameRect(none.GetRect(), RECT{10, 10, 50, 40}));
    EXPECT_EQ(none.GetBackgroundImage(), none.GetNormalImage());
    none.MoveTo(300, 200);
    none.GetWindowRect(&screen);
    EXPECT_TRUE(SameRect(screen, RECT{300, 200, 340, 230}));
}

// The 20 x 20 pressed image in a 40 x 30 button starts at x 100 + (40 - 20) / 2 = 110 and ends at
// the bottom, y 130, so its top is at 110.
TEST_F(ButtonTest, ANarrowerPressedImageSitsCentredAndBottomAligned) {
    CImageButton button;
    Place(button, kNormal, kPressed, 100, 100, 0);
    EXPECT_EQ(Pixel(100 + kKeyColumn, 100), kRed);
    EXPECT_EQ(Pixel(100, 100), kBlue);  // the key column shows the page

    TouchDown(120, 120);
    EXPECT_TRUE(AreaIs(RECT{110, 110, 130, 130}, kGreen));
    // The strips above, left and right of the smaller image must show the page. Red here would
    // mean that the normal image was left standing under the pressed one.
    EXPECT_TRUE(AreaIs(RECT{100, 100, 140, 110}, kBlue));
    EXPECT_TRUE(AreaIs(RECT{100, 110, 110, 130}, kBlue));
    EXPECT_TRUE(AreaIs(RECT{130, 110, 140, 130}, kBlue));
    TouchUp(120, 120);

    // Without a pressed image the normal one is drawn pressed.
    button.SetImagePointers(GetImage(g_imageModule, kNormal), nullptr);
    EXPECT_EQ(button.GetPressedImage(), button.GetNormalImage());
    TouchDown(120, 120);
    EXPECT_TRUE(AreaIs(RECT{100 + kKeyColumn, 100, 140, 130}, kRed));
    TouchUp(120, 120);
}

// Fading scales the image's colour towards black and mixes in nothing of the page: at 0.5 the red
// (230, 20, 10) becomes (115, 10, 5). The key column must still be recognised as the key after
// that scaling.
TEST_F(ButtonTest, AFadedImageKeepsItsKeySeeThroughAndTheInsideCaptionItsStrength) {
    for (double alpha : {0.3, 0.4, 0.5}) {
        SCOPED_TRACE(alpha);
        CImageButton button;
        // Created before the button is placed, so the caption is part of what the button itself
        // paints.
        button.CreateCaptionText(L"I", &white, kCaptionInside, 0, 0);
        Place(button, kNormal, 0, 100, 100, 0);
        button.SetAlpha(alpha);
        button.Invalidate();
        Pump();
        // The fill behind the image scales to exactly KEY_COLOR: the page shows.
        EXPECT_TRUE(AreaIs(RECT{100, 100, 100 + kKeyColumn, 130}, kBlue));
        auto faded = [alpha](int c) { return (int)(c * alpha + 0.5); };
        EXPECT_EQ(Pixel(100 + kKeyColumn, 100), RGB(faded(230), faded(20), faded(10)));
        EXPECT_EQ(Pixel(139, 129), RGB(faded(230), faded(20), faded(10)));
        // Counts pure white pixels only. A caption faded with the image would reach at most 128
        // per channel at 0.5 and leave none.
        int fullWhite = 0;
        for (int y = 100; y < 130; ++y)
            for (int x = 100; x < 140; ++x) fullWhite += Pixel(x, y) == RGB(255, 255, 255);
        EXPECT_GT(fullWhite, 10);
    }
}

TEST_F(ButtonTest, BackgroundDimScalesWhatLiesBehindTheButton) {
    CImageButton button;
    Place(button, kNormal, 0, 100, 100, 0);
    button.SetBackgroundDim(0.5);
    button.Invalidate();
    Pump();
    EXPECT_EQ(Pixel(100, 100), RGB(10, 20, 100));  // the page's blue, halved, in the key column
    EXPECT_EQ(Pixel(120, 120), kRed);  // the image is not dimmed
}

// The button covers (300, 300) to (340, 330), so its centre is (320, 315). Captions above and
// below must be centred on x 320, and those at the sides must cross y 315, each with its gap from
// the button.
TEST_F(ButtonTest, OutsideCaptionsStandWhereThePlacementSays) {
    struct Case {
        int placement;
        bool (*where)(const RECT& ink);
    } cases[] = {
        {kCaptionAbove,
         [](const RECT& ink) { return ink.bottom <= 300 - 5 && std::abs((ink.left + ink.right) / 2 - 320) <= 2; }},
        {kCaptionLeft, [](const RECT& ink) { return ink.right <= 300 - 5 && ink.top < 315 && ink.bottom > 315; }},
        {kCaptionRight, [](const RECT& ink) { return ink.left >= 340 + 5 && ink.top < 315 && ink.bottom > 315; }},
        {kCaptionBelow,
         [](const RECT& ink) { return ink.top >= 330 + 7 && std::abs((ink.left + ink.right) / 2 - 320) <= 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        CImageButton button;
        Place(button, kNormal, 0, 300, 300, 0);
        button.CreateCaptionText(L"Hill", &white, c.placement, 0, 0);
        HDC screen = GetDC(page.m_hWnd);
        // The caption is drawn straight onto the page's DC, outside the button's own window, so
        // the test calls for it and then reads the screen.
        button.DrawOutsideCaption(screen, 0, 0);
        ReleaseDC(page.m_hWnd, screen);
        RECT ink = Ink(RECT{150, 150, 500, 450}, {kBlue, kRed, KEY_COLOR});
        ASSERT_LT(ink.left, ink.right);
        EXPECT_TRUE(c.where(ink)) << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
        // Paints the page again so that this caption's pixels are not measured as part of the next
        // case's.
        page.Invalidate();
        Pump();
    }
}

// A caption below a button at the page's edge would be cut there (a long
// translation under the first or last program category): it moves inside.
TEST_F(ButtonTest, AnOutsideCaptionPastThePageEdgeMovesInside) {
    const int w = ScreenWidth();
    // Places a button at x, draws its caption, measures the ink below y 330 where the button ends,
    // and repaints the page for the next call.
    auto captionInk = [&](int x) {
        CImageButton button;
        Place(button, kNormal, 0, x, 300, 0);
        button.CreateCaptionText(L"Klassische Programme", &white, kCaptionBelow, 0, 0);
        HDC screen = GetDC(page.m_hWnd);
        button.DrawOutsideCaption(screen, 0, 0);
        ReleaseDC(page.m_hWnd, screen);
        RECT ink = Ink(RECT{0, 330, w, 400}, {kBlue, kRed, KEY_COLOR});
        page.Invalidate();
        Pump();
        return ink;
    };
    const RECT middle = captionInk(300);
    // The width matters for what follows: the button at x 2 has its centre at 22, so a centred
    // caption over 100 wide would start left of -28 and be cut.
    ASSERT_GT(middle.right - middle.left, 100);
    EXPECT_LE(std::abs((middle.left + middle.right) / 2 - 320), 2);
    const int width = middle.right - middle.left;
    // At w - 42 the 40 pixel wide button ends 2 pixels before the right edge, the mirror image of
    // the one at x 2. The widths are compared with the middle one, so a caption that was cut
    // instead of moved fails.
    const RECT left = captionInk(2), right = captionInk(w - 42);
    // It keeps 12 pixels from the edge, clear of a frame drawn along it.
    EXPECT_NEAR(left.right - left.left, width, 1);
    EXPECT_NEAR(left.left, 12, 2);
    EXPECT_NEAR(right.right - right.left, width, 1);
    EXPECT_NEAR(right.right, w - 12, 2);
}

TEST_F(ButtonTest, ALongInsideCaptionWrapsWithinTheButtonAndIsClippedThere) {
    CImageButton button;
    Place(button, kPlate, 0, 300, 300, 0);
    button.CreateCaptionText(L"Sets && repetitions for the whole training week ahead", &white, kCaptionInside, 0, 0);
    Pump();
    // The area searched is much larger than the plate, (300, 300) to (420, 360), so text that
    // spills over any side is found.
    RECT ink = Ink(RECT{200, 200, 520, 460}, {kBlue, kGrey});
    EXPECT_GE(ink.left, 300);
    EXPECT_GE(ink.top, 300);
    EXPECT_LE(ink.right, 420);
    EXPECT_LE(ink.bottom, 360);
    EXPECT_GT(ink.bottom - ink.top, 30);  // more than one line of a 20-pixel font

    // Placement 6 on one line starts at the left inset.
    CImageButton line;
    // Set before there is a caption, and it must still hold for the one created next, unlike the
    // styles, which are not remembered.
    line.SetCaptionSingleLine(true);
    line.CreateCaptionText(L"Sets && reps", &white, kCaptionInsideLeft, 0, 0);
    Place(line, kPlate, 0, 300, 500, 1);
    RECT lineInk = Ink(RECT{300, 500, 420, 560}, {kGrey});
    // The range allows an inset of 5 pixels and a few more for the blank space before the first
    // letter.
    EXPECT_GE(lineInk.left, 305);
    EXPECT_LE(lineInk.left, 308);
    EXPECT_LT(lineInk.bottom - lineInk.top, 25);
}

// With no caption the setters do nothing, and a style given then must not turn up later. Once
// there is a caption, SetSelected switches between the two styles of SetCaptionStyles.
TEST_F(ButtonTest, CaptionSettersWithoutACaptionChangeAndRememberNothing) {
    CToggleButton toggle;
    Place(toggle, kNormal, 0, 100, 100, 0);
    toggle.SetCaptionId(12);
    toggle.SetCaptionText(L"text");
    toggle.SetCaption(L"string");
    toggle.SetCaptionStyle(&white);
    toggle.SetCaptionStyles(&white, &yellow);
    EXPECT_EQ(toggle.GetCaption(), nullptr);

    toggle.CreateCaptionString(L"Go", &white, kCaptionInside, 0, 0);
    ASSERT_NE(toggle.GetCaption(), nullptr);
    EXPECT_EQ(toggle.GetCaption()->GetTextStyle(), &white);
    toggle.SetSelected(true);  // the selected style given earlier was not kept
    EXPECT_EQ(toggle.GetCaption()->GetTextStyle(), &white);
    // The toggle is selected at this point, so the second style must show at once, without another
    // SetSelected.
    toggle.SetCaptionStyles(&white, &yellow);
    EXPECT_EQ(toggle.GetCaption()->GetTextStyle(), &yellow);
    toggle.SetSelected(false);
    EXPECT_EQ(toggle.GetCaption()->GetTextStyle(), &white);

    // A second create replaces only the text.
    CTextElement* caption = toggle.GetCaption();
    toggle.CreateCaptionString(L"Stop", &yellow, kCaptionInside, 0, 0);
    EXPECT_EQ(toggle.GetCaption(), caption);
    EXPECT_EQ(caption->GetText(), L"Stop");
}

TEST_F(ButtonTest, AnOwnedCaptionLeavesTheTextRegistryWithItsButton) {
    // The registry is global and may already hold other texts, so the test compares with the count
    // at the start, not with a fixed number.
    const size_t before = g_textElements.size();
    {
        CImageButton button;
        button.CreateCaptionText(L"Go", &white, kCaptionInside, 0, 0);
        EXPECT_EQ(g_textElements.size(), before + 1);
    }
    EXPECT_EQ(g_textElements.size(), before);
    // Runs with the button gone, when an entry left in the registry would point to a destroyed
    // caption.
    ReloadAllTexts();
}

// The caption is created from string id 100, not from a text, so it can be looked up again in the
// new language. RedrawButtons reaches the button through the page's list, which Place put it in.
TEST_F(ButtonTest, RedrawReloadsTheCaptionAfterALanguageChange) {
    for (const char* code : {"en", "gr"}) {
        plat::PackWriter strings;
        // Both packs use the same id with different texts, so the caption's text alone shows which
        // language was read: index 0 gives "Go" from the en pack and index 1 "Los" from the gr
        // pack.
        strings.AddStrings({{100, std::string(code) == "en" ? L"Go" : L"Los"}});
        DeviceRoot().WriteHostFile(std::string("Nand Flash/VelmoraStrings_") + code + ".dll", strings.Build());
    }
    SetUILanguage(0);
    CImageButton button;
    button.CreateCaption(100, &white, kCaptionInside, 0, 0);
    Place(button, kPlate, 0, 100, 100, 0);
    EXPECT_EQ(button.GetCaption()->GetText(), L"Go");
    SetUILanguage(1);
    page.RedrawButtons();
    EXPECT_EQ(button.GetCaption()->GetText(), L"Los");
}

}  // namespace
