// The numeric keypad's parts on their own: the typed entry and its rules,
// the hold's repeat and the burst bound, the title's box, the key face's
// keys and the display's places, markers and layers.
#include "ControlsTestSupport.h"
#include "foundation/controls/values/KeypadDisplay.h"
#include "foundation/controls/values/KeypadEntry.h"
#include "foundation/controls/values/KeypadKeys.h"
#include "foundation/controls/values/KeypadRepeat.h"
#include "foundation/controls/values/KeypadTitle.h"

#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "foundation/layout/GaugeFaces.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace controlstest;

namespace {

// ---- the typed entry ----

struct TypedCase {
    const char* name;
    // An entry has no range or step of its own. The test passes these with each key, so one part
    // serves gauges of different rules.
    double step, minimum, maximum;
    bool halfMinute;
    // Digits and '.', '<' backspace, 'P' a pause (a touch of the gauge, the
    // time-out), 'C' clear, 'E' Enter.
    const char* keys;
    const char* text;           // the entry afterwards
    // A second Enter overwrites the first: "12EE" applies 12, then expects Nothing, since the
    // first Enter ended the entry.
    CKeypadEntry::Enter enter;  // what the last Enter did
    double number;              // with Apply
    // Counts what TypePoint reports, not the points typed: "12.3.E" has two points but expects 1,
    // because the entry is already void when the second one comes.
    int refusals;               // points refused into a whole number
};

using Enter = CKeypadEntry::Enter;

// Each row types its keys into a new entry and checks the text, the last Enter's answer and the
// refused points. A digit the step can't take is dropped and the text stays: in "1.745E" the 4 is
// dropped, the 5 is taken and 1.75 is applied. A digit too many empties the text instead, as in
// "1234" below 1000.
TEST(KeypadEntryPart, KeysFollowTheRuleOfTheStepAndEnterSaysWhatToDo) {
    const TypedCase cases[] = {
        {"whole: digits", 1, 0, 999, false, "125E", "125", Enter::Apply, 125, 0},
        {"whole: a fourth digit empties below 1000", 1, 0, 999, false, "1234", "", Enter::Nothing, 0, 0},
        {"whole: four digits below a maximum of 3000", 1, 0, 3000, false, "2500E", "2500", Enter::Apply, 2500, 0},
        {"five: rounded up to a multiple of 5", 5, 0, 200, false, "23E", "23", Enter::Apply, 25, 0},
        {"whole: a point voids the entry up to Enter, once refused", 1, 0, 999, false, "12.3.E", "", Enter::Nothing, 0,
         1},
        {"whole: after that Enter a new entry is taken", 1, 0, 999, false, "1.E4E", "4", Enter::Apply, 4, 1},
        {"quarters: .2 stands for .25", 0.25, 0, 15, false, "1.2E", "1.2", Enter::Apply, 1.25, 0},
        {"quarters: .7 then only 5", 0.25, 0, 15, false, "1.745E", "1.75", Enter::Apply, 1.75, 0},
        {"quarters: .5 then only 0", 0.25, 0, 15, false, "1.55", "1.5", Enter::Nothing, 0, 0},
        {"quarters: a third fraction digit empties", 0.25, 0, 15, false, "1.500", "", Enter::Nothing, 0, 0},
        {"halves: 0 or 5 after the point", 0.5, 0, 20, false, "12.7.5E", "12.5", Enter::Apply, 12.5, 0},
        {"tenths: one fraction digit, backspace takes it back", 0.1, 0, 20, false, "7.3<4E", "7.4", Enter::Apply, 7.4,
         0},
        {"half minutes: three whole digits", 0.5, 0, 999, true, "120.5E", "120.5", Enter::Apply, 120.5, 0},
        {"other steps take no digits", 2, 0, 20, false, "12E", "", Enter::Nothing, 0, 0},
        {"a pause keeps the text for Enter", 1, 0, 999, false, "12PE", "12", Enter::Apply, 12, 0},
        {"a digit after a pause starts anew", 1, 0, 999, false, "12P3E", "3", Enter::Apply, 3, 0},
        {"above the range", 0.5, 0, 20, false, "25E", "25", Enter::OutOfRange, 0, 0},
        {"below the range", 1, 10, 99, false, "5E", "5", Enter::OutOfRange, 0, 0},
        {"Enter ends the entry: a second one does nothing", 1, 0, 999, false, "12EE", "12", Enter::Nothing, 0, 0},
        {"clear forgets the entry", 1, 0, 999, false, "12CE", "", Enter::Nothing, 0, 0},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, because a pause, a voided entry or an ended one would otherwise
        // change how the next row's first key is taken.
        CKeypadEntry entry;
        Enter enter = Enter::Nothing;
        double number = 0;
        int refusals = 0;
        for (const char* k = c.keys; *k; ++k) {
            switch (*k) {
            // The result is added up as 0 or 1, so a row can tell one reported refusal from a
            // report at every point.
            case '.': refusals += entry.TypePoint(c.step); break;
            case '<': entry.Backspace(c.step); break;
            case 'P': entry.Pause(); break;
            case 'C': entry.Clear(); break;
            // Rounding and the range come in only here. "23E" with step 5 leaves the text at "23"
            // while number becomes 25, and "25E" with a maximum of 20 is typed in full before
            // Enter answers OutOfRange.
            case 'E': enter = entry.PressEnter(c.step, c.minimum, c.maximum, &number); break;
            // The maximum is needed while typing because it sets how many digits fit: the fourth
            // digit empties the entry at 999 but is kept at 3000. The half-minute flag likewise
            // lets "120.5" have three whole digits.
            default: entry.TypeDigit((wchar_t)*k, c.step, c.maximum, c.halfMinute); break;
            }
        }
        // Widens the row's plain characters one by one. This works because the keys leave only
        // digits and a point in the text.
        EXPECT_EQ(entry.Text(), std::wstring(c.text, c.text + std::strlen(c.text)));
        EXPECT_EQ(enter, c.enter);
        // The other answers carry no number, so the 0 in their rows is only a filler and is not
        // compared.
        if (c.enter == Enter::Apply) {
            EXPECT_DOUBLE_EQ(number, c.number);
        }
        EXPECT_EQ(refusals, c.refusals);
    }
}

// Busy and pending part at a pause: typing sets both, the pause ends only busy, and Enter ends
// pending. Code that asks IsBusy alone would miss a paused entry that Enter can still apply.
TEST(KeypadEntryPart, TheEntryIsBusyWhileTypedAndPendingUntilEnter) {
    CKeypadEntry entry;
    EXPECT_FALSE(entry.IsBusy());
    EXPECT_FALSE(entry.IsPending());
    entry.TypeDigit(L'4', 1, 99, false);
    EXPECT_TRUE(entry.IsBusy());
    EXPECT_TRUE(entry.IsPending());
    entry.Pause();
    EXPECT_FALSE(entry.IsBusy());
    EXPECT_TRUE(entry.IsPending());
    double number = 0;
    // The paused 4 is still applied, so a pause must not drop the text.
    EXPECT_EQ(entry.PressEnter(1, 0, 99, &number), Enter::Apply);
    EXPECT_FALSE(entry.IsPending());
}

// ---- the hold's repeat and the burst bound ----

TEST(KeypadRepeatPart, AHoldRepeatsAfterASecondThenTwiceSlowerThenFast) {
    CKeypadRepeat repeat(0);
    // Start takes the signed step and the value the hold begins at, and returns the wait before
    // the first repeat in milliseconds.
    EXPECT_EQ(repeat.Start(0.5, 1.0), 1000u);
    // What Next hands back after each of five repeats. With 0 read as no change, the waits are
    // 1000, 500, 500 and then 100 ms, which is the order the test's name gives.
    const UINT delays[] = {500, 0, 100, 0, 0};
    double value = 1.0;
    DWORD now = 0;
    for (UINT want : delays) {
        double next = 0;
        // Starts at 99, a value no repeat expects, so an expected 0 shows that Next really wrote
        // the delay.
        UINT delay = 99;
        // Time moves on evenly by 100 while the expected delays differ, so they go by the number
        // of repeats. A maxJump of 0 sets no bound: the value climbs from 1.0 to 3.5 in five
        // steps.
        ASSERT_TRUE(repeat.Next(now += 100, value, 0, 20, 0, &next, &delay));
        EXPECT_DOUBLE_EQ(next, value + 0.5);
        EXPECT_EQ(delay, want);
        value = next;
    }
}

struct HoldCase {
    const char* name;
    // The sign of step gives the hold's direction. A maxJump of 0 means that only the range stops
    // it.
    double step, start, minimum, maximum, maxJump;
    int repeats;  // how many repeats it makes before it stops
};

// The counts follow from the steps: 8.0 to 10 by 0.5 makes 4, 3 to 0 by 1 makes 3, and 3.0 with a
// maxJump of 2 ends at 5.0 after 4. The hold down from 9.0 makes all 18 half steps to 0 although
// its maxJump is 1.
TEST(KeypadRepeatPart, AHoldStopsAtTheRangeOrOnceItRoseByMaxJump) {
    const HoldCase cases[] = {
        {"up to the maximum", 0.5, 8.0, 0, 10, 0, 4},
        {"down to the minimum", -1, 3.0, 0, 10, 0, 3},
        {"maxJump from where the hold began", 0.5, 3.0, 0, 20, 2, 4},
        {"maxJump does not bound a hold down", -0.5, 9.0, 0, 20, 1, 18},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        CKeypadRepeat repeat(0);
        // The start value given here is the one maxJump is measured from. Measured from the
        // current value, the third case would run on to the maximum of 20.
        repeat.Start(c.step, c.start);
        double value = c.start, next = 0;
        UINT delay = 0;
        int repeats = 0;
        // The limit of 100 ends the loop if a hold never stops, and the count then fails the
        // check. When Next returns false its outputs are not used, so value stays at the last
        // repeat made.
        while (repeats < 100 && repeat.Next(repeats * 100, value, c.minimum, c.maximum, c.maxJump, &next, &delay)) {
            value = next;
            ++repeats;
        }
        EXPECT_EQ(repeats, c.repeats);
    }
}

// A burst remembers the value of its first press, and maxJump bounds the rise from there over all
// its presses. Without it, quick single presses could climb past the bound that a hold keeps to.
TEST(KeypadRepeatPart, PressesOfUpCloseTogetherShareOneBurstThatMaxJumpBounds) {
    CKeypadRepeat repeat(10000);
    // Without maxJump every press goes.
    EXPECT_TRUE(repeat.UpPressAllowed(10000, 50, 0));
    // The burst begins at 3: 5 is as far as it goes.
    EXPECT_TRUE(repeat.UpPressAllowed(20000, 3, 2));
    // A press exactly kKeypadBurstMs after the last one still belongs to the burst, and 4.5 is
    // below its bound of 3 + 2 = 5.
    EXPECT_TRUE(repeat.UpPressAllowed(20000 + kKeypadBurstMs, 4.5, 2));
    // Two burst times after the first press but only one after the last, so the pause is measured
    // from press to press. At 5 the bound is reached and the press is refused.
    EXPECT_FALSE(repeat.UpPressAllowed(20000 + 2 * kKeypadBurstMs, 5, 2));
    // A repeat of the hold keeps the burst going.
    double next = 0;
    UINT delay = 0;
    // The hold starts at 5, yet this must not move the burst's beginning away from 3.
    repeat.Start(0.5, 5);
    repeat.Next(30000, 5, 0, 20, 2, &next, &delay);
    // Refused because the burst still counts from 3. Had the hold begun a new burst at 5, the
    // bound would be 7 and this press would go.
    EXPECT_FALSE(repeat.UpPressAllowed(30000 + kKeypadBurstMs, 5, 2));
    // A press after a longer pause begins a new burst.
    EXPECT_TRUE(repeat.UpPressAllowed(30000 + 3 * kKeypadBurstMs, 5, 2));
}

// ---- the title ----

class KeypadTitlePart : public WindowTest {
protected:
    // The rectangles and style numbers below belong to pack 0, so it is chosen before a title is
    // made.
    KeypadTitlePart() { UseConsolePacks(0); }
    static bool Is(const RECT& r, int l, int t, int rt, int b) { return SameRect(r, RECT{l, t, rt, b}); }
};

// The offset flag acts on the next SetText and is used up by it: the box moves right by 20, from
// 5..181 to 25..201, and the SetText after that puts it back. Text() is null until the first
// SetText, so callers must check it before then.
TEST_F(KeypadTitlePart, TheTitlesBoxFollowsTheLayoutAndTheOffsetFlagPlacesOneTitle) {
    CKeypadTitle title;
    EXPECT_EQ(title.Text(), nullptr);
    title.SetText(L"Age", 0);
    EXPECT_TRUE(Is(title.Text()->GetBoundingRect(), 5, 8, 181, 50));
    title.SetLayoutFlags(true, false);
    title.SetText(L"Age", 0);
    EXPECT_TRUE(Is(title.Text()->GetBoundingRect(), 25, 8, 201, 50));
    // The offset went with that title.
    title.SetText(L"Age", 0);
    EXPECT_TRUE(Is(title.Text()->GetBoundingRect(), 5, 8, 181, 50));

    // A narrow layout has a box of its own, and a word too wide for it takes
    // the narrower style.
    const GaugeRect box = GaugeFaceOf(GaugeKind::Narrow, true).title;
    // Moves the title that already stands, without a new SetText, so a change of layout needs no
    // text passed again.
    title.LayoutChanged(4);
    EXPECT_TRUE(Is(title.Text()->GetBoundingRect(), box.left, box.top, box.right, box.bottom));
    EXPECT_EQ(title.Text()->GetTextStyle(), TextStyle(3));
    title.SetText(L"Geschwindigkeitsbegrenzung", 4);
    EXPECT_EQ(title.Text()->GetTextStyle(), TextStyle(40));
    // Back to a wide layout with a title that fits: the usual style again.
    title.SetText(L"Age", 1);
    // The style is chosen anew with each text. If the narrower one stuck, a short title after a
    // long word would stay small.
    EXPECT_EQ(title.Text()->GetTextStyle(), TextStyle(3));
}

TEST_F(KeypadTitlePart, AHiddenTitleDrawsNothing) {
    CMemoryDC surface;
    // Larger than the title's box in layout 0, which ends at 181, 50, so no part of the drawing is
    // cut off and left uncounted.
    surface.CreateForScreen(220, 60);
    // Draws over a plain fill and counts the pixels that no longer have its colour. The fill is
    // renewed on each call, so what an earlier call drew is not counted again.
    auto drawn = [&](CKeypadTitle& title) {
        FillRectColor(surface.GetHdc(), RECT{0, 0, 220, 60}, kBlue);
        title.Draw(surface.GetHdc());
        int changed = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 220; ++x) changed += GetPixel(surface.GetHdc(), x, y) != kBlue;
        return changed;
    };
    CKeypadTitle title;
    // A title that never had a text must take Draw as well, although Text() is still null then.
    EXPECT_EQ(drawn(title), 0);
    title.SetText(L"Age", 0);
    EXPECT_GT(drawn(title), 0);
    title.SetHidden(true);
    EXPECT_EQ(drawn(title), 0);
}

// ---- the key face's keys ----

class KeypadKeysPart : public WindowTest {
protected:
    CBaseWnd page;
    // The pack comes first because the page is made to the screen's size, and the page must exist
    // before a test can create its keypad on it.
    KeypadKeysPart() {
        UseConsolePacks(0);
        page.Create(Main(), 0, 0, ScreenWidth(), ScreenHeight());
        page.Show();
        Pump();
    }
};

// Gauges 605 and 700 put their keys in the same places but on different pictures; 606 has a third
// picture and stands every key 20 further right at the same height.
TEST_F(KeypadKeysPart, TheSpeedGaugesKeysStandFurtherRightOnAPictureOfTheirOwn) {
    std::vector<RECT> places[3];
    CImage* pictures[3] = {};
    const int gauges[] = {605, 606, 700};
    for (int g = 0; g < 3; ++g) {
        CBaseWnd keypad;
        keypad.Create(&page, 100, 100, 500, 500);
        CKeypadKeys keys(keypad, g_imageModule, gauges[g]);
        keys.Create(g_imageModule, g_layoutMetrics->numericKeypad);
        pictures[g] = keys.Picture();
        for (int i = 0; i < kKeypadButtonCount; ++i) {
            ASSERT_NE(keys.Button(i), nullptr) << i;
            // Create leaves the keys hidden, so making them does not bring up the key face.
            EXPECT_FALSE(keys.Button(i)->IsShown()) << i;
            // Kept by value, because the keypad and its keys go at the end of this round while the
            // places are compared after the loop.
            places[g].push_back(keys.Button(i)->GetRect());
        }
        // An index just outside either end gives null, not a neighbouring key.
        EXPECT_EQ(keys.Button(kKeypadButtonCount), nullptr);
        EXPECT_EQ(keys.Button(-1), nullptr);
    }
    // Pointers are compared, so the keys must use the very image that GetImage returns for that
    // number and not a copy of it.
    EXPECT_EQ(pictures[0], GetImage(g_imageModule, 682));
    EXPECT_EQ(pictures[1], GetImage(g_imageModule, 683));
    EXPECT_EQ(pictures[2], GetImage(g_imageModule, 684));
    for (int i = 0; i < kKeypadButtonCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(SameRect(places[0][i], places[2][i]));
        EXPECT_EQ(places[1][i].left, places[0][i].left + 20);
        EXPECT_EQ(places[1][i].top, places[0][i].top);
    }
}

TEST_F(KeypadKeysPart, TheRecallCaptionGetsSmallerAsTheValueGetsLonger) {
    CBaseWnd keypad;
    keypad.Create(&page, 100, 100, 500, 500);
    CKeypadKeys keys(keypad, g_imageModule, 605);
    keys.Create(g_imageModule, g_layoutMetrics->numericKeypad);
    // The large screen: five characters and more take the smaller style.
    const std::pair<const wchar_t*, int> cases[] = {{L"3.5", 88}, {L"12.5", 88}, {L"120.5", 89}, {L"20:30", 89}};
    for (const auto& [text, style] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
        // The same keys take all four texts in turn, so each call has to replace both the
        // caption's text and its style.
        keys.ShowRecall(text);
        CTextElement* caption = keys.Button(KEYPAD_RECALL)->GetCaption();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->GetText(), text);
        EXPECT_EQ(caption->GetTextStyle(), TextStyle(style));
    }
}

// ---- the display ----

class KeypadDisplayPart : public WindowTest {
protected:
    static constexpr int kMenuPicture = 104;
    // Members go in reverse order: the display before the keypad it was made over, and the keypad
    // before the page that is its parent. Keep this order when adding members.
    CBaseWnd page;
    CBaseWnd keypad;
    CKeypadTitle title;
    std::unique_ptr<CKeypadDisplay> display;

    KeypadDisplayPart() {
        UseConsolePacks(0);
        page.Create(Main(), 0, 0, ScreenWidth(), ScreenHeight());
        page.SetBackgroundImage(GetImage(g_imageModule, kMenuPicture));
        page.Show();
        // Made before the keypad has a window, because the window takes its size from the
        // display's background picture.
        display = Made();
        CImage* background = display->GaugeBackground();
        keypad.Create(&page, 100, 100, 100 + background->GetWidth(), 100 + background->GetHeight());
        keypad.SetBackgroundImage(background);
        Pump();
    }

    // The incline gauge of the workout page, layout 0.
    std::unique_ptr<CKeypadDisplay> Made() {
        // The texts are created before SetLayout, so that the layout has them to place.
        auto made = std::make_unique<CKeypadDisplay>(keypad, g_layoutMetrics, g_imageModule, 605, 218, 220, 219);
        made->CreateTexts();
        made->SetLayout(0);
        return made;
    }
    // A state on a scale that ends at 15: value 5 gives a fraction of 1/3 and previous 9 gives
    // 0.6. The text stays "5.0" for any value, so a test that changes the value afterwards changes
    // the bar and not the text.
    KeypadShown Shown(double value, double previous) const {
        KeypadShown shown;
        shown.bar = g_layoutMetrics->numericKeypad.barRects[0];
        shown.value = value;
        shown.fraction = value / 15;
        shown.previous = previous;
        shown.previousFraction = shown.previousAt = previous / 15;
        shown.step = 0.5;
        shown.text = L"5.0";
        return shown;
    }
    // Paints into a memory surface of the keypad's size and returns its pixels row by row, so two
    // results can be compared whole. The paint is also a step of its own where a test discards the
    // pixels.
    std::vector<COLORREF> Drawn(CKeypadDisplay& by, const KeypadShown& shown) {
        CMemoryDC surface;
        HDC screen = ::GetDC(nullptr);
        surface.Create(screen, keypad.GetWidth(), keypad.GetHeight());
        ::ReleaseDC(nullptr, screen);
        by.Draw(surface.GetHdc(), shown, title);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < keypad.GetHeight(); ++y)
            for (int x = 0; x < keypad.GetWidth(); ++x) pixels.push_back(GetPixel(surface.GetHdc(), x, y));
        return pixels;
    }
    // Without width or without height counts as empty, so a marker that was never placed and is
    // all zeros does too.
    static bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
};

TEST_F(KeypadDisplayPart, EachLayoutsPlacesAndMarkerSpansAreItsMetrics) {
    KeypadShown shown = Shown(5, 9);
    shown.showPrevious = true;
    const NumericKeypadMetrics& m = g_layoutMetrics->numericKeypad;
    for (int i = 0; i < kKeypadLayoutCount; ++i) {
        SCOPED_TRACE(i);
        // One display goes through all the layouts, so places left over from the layout before
        // would show up here.
        display->SetLayout(i);
        EXPECT_EQ(display->LayoutIndex(), i);
        const KeypadPlaces& p = display->Places();
        EXPECT_TRUE(SameRect(p.fill, m.fillRects[i]));
        EXPECT_TRUE(SameRect(p.info, m.titleRects[i]));
        EXPECT_TRUE(SameRect(p.up, m.topButtonRects[i]));
        EXPECT_TRUE(SameRect(p.down, m.bottomLeftButtonRects[i]));
        EXPECT_TRUE(SameRect(p.keyFaceButton, m.bottomMiddleButtonRects[i]));
        // The markers stand across their spans (only their left and right
        // count); a layout without a span draws no such marker.
        const KeypadMarkers markers = display->Markers(shown);
        const RECT &a = m.imageSpansA[i], &b = m.imageSpansB[i];
        EXPECT_EQ(markers.current.left, a.right > a.left ? a.left : 0);
        EXPECT_EQ(markers.current.right, a.right > a.left ? a.right : 0);
        EXPECT_EQ(markers.previous.left, b.right > b.left ? b.left : 0);
        EXPECT_EQ(markers.previous.right, b.right > b.left ? b.right : 0);
    }
    // On the key face there are no markers for the same values, so Markers depends on the face as
    // well as on the layout.
    shown.face = 1;
    const KeypadMarkers keyFace = display->Markers(shown);
    EXPECT_TRUE(Empty(keyFace.current));
    EXPECT_TRUE(Empty(keyFace.second));
}

TEST_F(KeypadDisplayPart, TheSecondMarkerIsThePreviousValuesOnlyWithoutATarget) {
    struct Case {
        const char* name;
        // previousMarker and secondValue differ in one row only: with a target shown, the second
        // marker and value are the target's, and the previous value's own marker is gone.
        bool showPrevious, showTarget;
        double previous;
        bool previousMarker, secondValue;
    };
    const Case cases[] = {
        {"previous shown", true, false, 9, true, true},
        {"previous equal to the value", true, false, 5, false, false},
        {"no previous value", true, false, -1, false, false},
        {"target shown", true, true, 9, false, true},
        {"previous not shown", false, false, 9, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeypadShown shown = Shown(5, c.previous);
        shown.showPrevious = c.showPrevious;
        shown.showTarget = c.showTarget;
        // Set in every row, so only showTarget decides whether the target appears.
        shown.target = 12;
        shown.targetAt = 12.0 / 15;
        // Painted for its effect on the display: SecondValueRect is read below, after a paint of
        // the same state.
        Drawn(*display, shown);
        const KeypadMarkers markers = display->Markers(shown);
        EXPECT_FALSE(Empty(markers.current));
        EXPECT_EQ(!Empty(markers.previous), c.previousMarker);
        EXPECT_EQ(!Empty(markers.second), c.secondValue);
        EXPECT_EQ(!Empty(display->SecondValueRect()), c.secondValue);
    }
}

// A paint from the layers shows what a paint of every part shows, and
// layers made for another state are not used.
TEST_F(KeypadDisplayPart, APaintFromTheLayersShowsWhatAPaintOfEveryPartShows) {
    KeypadShown shown = Shown(5, 9);
    shown.showPrevious = true;
    // Taken before Prepare, while the display has no layers yet, so it is the paint of every part
    // that the layers must match.
    const std::vector<COLORREF> whole = Drawn(*display, shown);
    display->Prepare(shown);
    EXPECT_TRUE(Drawn(*display, shown) == whole);
    // Prepare is not called again: the layers made at 5 must still give a right picture at 11, so
    // the value's own parts can't be fixed in them.
    shown.value = 11;
    shown.fraction = 11.0 / 15;
    const std::vector<COLORREF> moved = Drawn(*display, shown);
    EXPECT_FALSE(moved == whole);
    // The key-face button held: another picture than the layers hold.
    KeypadShown held = shown;
    held.presses.keyFaceButtonHeld = true;
    // This display never gets a Prepare, so it paints every part and serves as the reference for
    // both states.
    auto fresh = Made();
    EXPECT_TRUE(Drawn(*fresh, shown) == moved);
    const std::vector<COLORREF> wholeHeld = Drawn(*fresh, held);
    // Proves that the held button changes the picture at all. Otherwise the last check would pass
    // even if the display painted from its old layers.
    EXPECT_FALSE(wholeHeld == moved);
    EXPECT_TRUE(Drawn(*display, held) == wholeHeld);
}

}  // namespace
