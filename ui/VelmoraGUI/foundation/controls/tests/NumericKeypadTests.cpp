// The numeric keypad with the console's pictures and layout: what may be
// typed at each step, Enter and the keys around it, the up and down buttons
// on the manual clock, the burst bound of maxJump, drags and their
// confirmation, recall, the info area, and keypads that do not share an
// entry.
#include "ControlsTestSupport.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/windows/ConsoleMessages.h"

#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace controlstest;

namespace {

// Where the keypads stand on the page.
constexpr int kX = 100, kY = 100, kSecondX = 400;

class KeypadTest : public WindowTest {
protected:
    CBaseWnd page;
    std::unique_ptr<CNumericKeypad> keypad;

    KeypadTest() {
        UseConsolePacks(0);
        page.Create(Main(), 0, 0, ScreenWidth(), ScreenHeight());
        page.SetBackgroundColor(kBlue);
        page.Show();
        keypad = Make(kX);
        Pump();
    }
    ~KeypadTest() override { keypad.reset(); }

    // The incline keypad of the workout page: layout 0, with frames.
    std::unique_ptr<CNumericKeypad> Make(int x) {
        auto made = std::make_unique<CNumericKeypad>(g_layoutMetrics, g_imageModule, 605, 218, 220, 219, true);
        made->CreateControls(&page, g_imageModule, x, kY);
        made->SetLayoutIndex(0);
        made->Show();
        return made;
    }

    void Setup(double step, double minimum, double maximum, double value, bool halfMinute = false) {
        keypad->SetRange(minimum, maximum);
        keypad->SetStep(step);
        keypad->SetHalfMinuteFormat(halfMinute);
        keypad->SetValue(value, true);
        Pump();
    }

    static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    void TapAt(CNumericKeypad& k, const RECT& r) {
        const POINT c = Centre(r);
        Tap(k.GetRect().left + c.x, k.GetRect().top + c.y);
    }
    void OpenKeyFace(CNumericKeypad& k) {
        TapAt(k, k.Display().Places().keyFaceButton);
        ASSERT_EQ(k.GetFace(), 1);
    }
    // Keys by caption: digits and ".", '<' backspace, 'R' recall, 'E' Enter,
    // 'C' Clear.
    void Type(CNumericKeypad& k, const std::string& keys) {
        for (char c : keys) {
            int index = c >= '1' && c <= '9' ? c - '1' : c == '0' ? 10 : c == '.' ? KEYPAD_POINT : c == '<' ? KEYPAD_BACKSPACE
                        : c == 'R' ? KEYPAD_RECALL : c == 'E' ? KEYPAD_ENTER : KEYPAD_CLEAR;
            TapAt(k, k.GetButton(index)->GetRect());
        }
    }
    int Posted(UINT message, const CNumericKeypad& k) {
        int n = 0;
        for (const guitest::Dispatched& d : LogOf(message))
            if (d.hwnd == page.m_hWnd && d.wParam == (WPARAM)&k) ++n;
        return n;
    }
    int Changes(const CNumericKeypad& k) { return Posted(WM_VALUE_CHANGED, k); }
    // Screen point of a keypad point.
    POINT On(const CNumericKeypad& k, POINT p) { return POINT{k.GetRect().left + p.x, k.GetRect().top + p.y}; }
    // The bar's y of value v (layout 0's bar).
    int YOf(double v) {
        const RECT& bar = keypad->GetBarRect();
        return bar.bottom - (int)((bar.bottom - bar.top) * (v - keypad->GetMinimum()) /
                                  (keypad->GetMaximum() - keypad->GetMinimum()));
    }
};

struct EntryCase {
    const char* name;
    double step, minimum, maximum, start;
    bool halfMinute;
    const char* keys;
    const char* entry;  // the typed text afterwards (before any Enter); null: not checked
    double value;
    int changes;
};

TEST_F(KeypadTest, KeySequencesFollowTheRulesOfTheStep) {
    const EntryCase cases[] = {
        // Quarters: ".2" and ".7" stand for .25 and .75.
        {"0.25: 1 . 2 Enter", 0.25, 0, 15, 3, false, "1.2E", nullptr, 1.25, 1},
        {"0.25: 1 . 7 5 Enter", 0.25, 0, 15, 3, false, "1.75E", nullptr, 1.75, 1},
        {"0.25: 1 . 3 is refused at the 3", 0.25, 0, 15, 3, false, "1.3", "1.", 3, 0},
        {"0.25: 1 . 2 6 is refused at the 6", 0.25, 0, 15, 3, false, "1.26", "1.2", 3, 0},
        {"0.25: a third fraction digit empties the entry", 0.25, 0, 15, 3, false, "1.250", "", 3, 0},
        {"0.25: three whole digits below a maximum of 250", 0.25, 0, 250, 3, false, "249.5E", nullptr, 249.5, 1},
        {"0.25: a third whole digit below 99 empties", 0.25, 0, 99, 3, false, "123", "", 3, 0},
        // Whole steps.
        {"5: 23 gives 25", 5, 0, 200, 50, false, "23E", nullptr, 25, 1},
        {"5: 999 above the maximum 200 leaves the value", 5, 0, 200, 50, false, "999E", nullptr, 50, 0},
        {"1: a fourth digit empties the entry below 1000", 1, 0, 999, 50, false, "1234", "", 50, 0},
        {"1: and Enter then changes nothing", 1, 0, 999, 50, false, "1234E", nullptr, 50, 0},
        {"1: 1500 into 100..3000", 1, 100, 3000, 500, false, "1500E", nullptr, 1500, 1},
        {"1: '.' voids the entry: Enter applies nothing", 1, 0, 999, 50, false, "12.3E", nullptr, 50, 0},
        // Tenths.
        {"0.5: backspace drops the 5", 0.5, 0, 20, 3, false, "12.5<", "12.", 3, 0},
        {"0.5: then the point", 0.5, 0, 20, 3, false, "12.5<<", "12", 3, 0},
        {"0.5: and a new fraction may follow", 0.5, 0, 20, 3, false, "12.5<<.0E", nullptr, 12, 1},
        {"0.5: only 0 or 5 after the point", 0.5, 0, 20, 3, false, "12.7", "12.", 3, 0},
        {"0.5: a second fraction digit empties", 0.5, 0, 20, 3, false, "12.55", "", 3, 0},
        {"0.1: any fraction digit", 0.1, 0, 20, 3, false, "7.3E", nullptr, 7.3, 1},
        {"half minutes: three whole digits", 0.5, 0, 999, 3, true, "120.5E", nullptr, 120.5, 1},
        // Nothing to apply.
        {"Enter above the range", 0.5, 0, 20, 3, false, "25E", nullptr, 3, 0},
        {"Enter with nothing typed", 0.5, 0, 20, 3, false, "E", nullptr, 3, 0},
        {"backspace on an empty entry", 0.5, 0, 20, 3, false, "<<", "", 3, 0},
        {"Clear forgets the entry", 0.5, 0, 20, 3, false, "12C", "", 3, 0},
        {"other steps take no digits", 2, 0, 20, 4, false, "12E", nullptr, 4, 0},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        keypad.reset();
        keypad = Make(kX);
        Setup(c.step, c.minimum, c.maximum, c.start, c.halfMinute);
        OpenKeyFace(*keypad);
        ClearLog();
        Type(*keypad, c.keys);
        if (c.entry) {
            EXPECT_EQ(keypad->Entry().Text(), std::wstring(c.entry, c.entry + strlen(c.entry)));
        }
        EXPECT_DOUBLE_EQ(keypad->GetValue(), c.value);
        EXPECT_EQ(Changes(*keypad), c.changes);
    }
}

// "5.5" typed into whole minutes was taken as 55: the point empties the entry
// and voids it up to Enter; that and an Enter outside the range are reported
// to the owner, which tells the person; a later entry counts again.
TEST_F(KeypadTest, RefusedEntriesAreReportedAndChangeNothing) {
    auto refusals = [&](LPARAM reason) {
        int n = 0;
        for (const guitest::Dispatched& d : LogOf(WM_VALUE_REFUSED))
            if (d.hwnd == page.m_hWnd && d.wParam == (WPARAM)keypad.get() && d.lParam == reason) ++n;
        return n;
    };
    for (double step : {1.0, 5.0}) {
        SCOPED_TRACE(step);
        Setup(step, 5, 99, 20);
        OpenKeyFace(*keypad);
        ClearLog();
        Type(*keypad, "5.");
        EXPECT_EQ(keypad->GetShownText(), L"");
        Type(*keypad, "5E");
        EXPECT_DOUBLE_EQ(keypad->GetValue(), 20);
        EXPECT_EQ(Changes(*keypad), 0);
        EXPECT_EQ(refusals(KEYPAD_WHOLE_NUMBERS), 1);
        Type(*keypad, "15E");
        EXPECT_DOUBLE_EQ(keypad->GetValue(), 15);
        Type(*keypad, "C");
    }
    // Tenths take the point and say nothing.
    Setup(0.1, 1, 20, 3);
    OpenKeyFace(*keypad);
    ClearLog();
    Type(*keypad, "5.5E");
    EXPECT_DOUBLE_EQ(keypad->GetValue(), 5.5);
    EXPECT_EQ(LogOf(WM_VALUE_REFUSED).size(), 0u);
    // Above and below the range.
    for (const char* keys : {"25E", "0.5E"}) {
        SCOPED_TRACE(keys);
        ClearLog();
        Type(*keypad, keys);
        EXPECT_DOUBLE_EQ(keypad->GetValue(), 5.5);
        EXPECT_EQ(refusals(KEYPAD_OUT_OF_RANGE), 1);
    }
}

TEST_F(KeypadTest, TheValueTextShowsTheEntryWhileTypedAndTheValueOtherwise) {
    Setup(0.5, 0, 30, 20.5, true);
    EXPECT_EQ(keypad->GetShownText(), L"20:30");
    keypad->SetValue(7, false);
    EXPECT_EQ(keypad->GetShownText(), L"7:00");
    keypad->SetHalfMinuteFormat(false);
    EXPECT_EQ(keypad->GetShownText(), L"7.0");
    OpenKeyFace(*keypad);
    Type(*keypad, "12.");
    EXPECT_EQ(keypad->GetShownText(), L"12.");
    // Entered above the range: discarded, the value shows again at once.
    Type(*keypad, "5");
    keypad->SetRange(0, 10);
    Type(*keypad, "E");
    EXPECT_EQ(keypad->GetShownText(), L"7.0");
    EXPECT_EQ(keypad->GetFace(), 1);
    EXPECT_EQ(FormatKeypadValue(1.5, 0.25, false), L"1.50");
    EXPECT_EQ(FormatKeypadValue(12.0, 5, false), L"12");
    EXPECT_EQ(FormatKeypadValue(20.25, 0.25, true), L"20");
}

TEST_F(KeypadTest, TheEntryTimesOutButEnterStillAppliesIt) {
    Setup(1, 0, 100, 5);
    OpenKeyFace(*keypad);
    Type(*keypad, "12");
    Advance(9990);
    EXPECT_TRUE(keypad->Entry().IsBusy());
    Advance(20);
    EXPECT_FALSE(keypad->Entry().IsBusy());
    EXPECT_EQ(keypad->GetShownText(), L"5");
    Type(*keypad, "E");
    EXPECT_EQ(keypad->GetValue(), 12);
    // After a time-out the next digit starts a new entry.
    Type(*keypad, "34");
    Advance(10010);
    Type(*keypad, "7E");
    EXPECT_EQ(keypad->GetValue(), 7);
}

TEST_F(KeypadTest, EnterOnASecondKeypadDoesNotReadTheFirstOnesEntry) {
    auto second = Make(kSecondX);
    keypad->SetRange(0, 20);
    second->SetRange(0, 20);
    second->SetValue(9, true);
    Pump();
    OpenKeyFace(*keypad);
    OpenKeyFace(*second);
    ClearLog();
    Type(*keypad, "12");
    Type(*second, "E");
    EXPECT_EQ(second->GetValue(), 9);
    EXPECT_EQ(Changes(*second), 0);
    Type(*keypad, "E");
    EXPECT_EQ(keypad->GetValue(), 12);
    EXPECT_EQ(Changes(*keypad), 1);
}

TEST_F(KeypadTest, RecallSwapsTheValueWithThePreviousOne) {
    Setup(1, 0, 50, 10);
    keypad->SetPreviousValue(25);
    OpenKeyFace(*keypad);
    EXPECT_EQ(keypad->GetButton(KEYPAD_RECALL)->GetCaption()->GetText(), L"25");
    ClearLog();
    Type(*keypad, "R");
    EXPECT_EQ(keypad->GetValue(), 25);
    EXPECT_EQ(keypad->GetPreviousValue(), 10);
    EXPECT_EQ(keypad->GetButton(KEYPAD_RECALL)->GetCaption()->GetText(), L"10");
    EXPECT_EQ(Changes(*keypad), 1);
    // A previous value outside the range (-1: none) becomes the minimum when
    // the key face opens.
    Type(*keypad, "C");
    keypad->SetPreviousValue(-1);
    OpenKeyFace(*keypad);
    EXPECT_EQ(keypad->GetPreviousValue(), 0);
}

TEST_F(KeypadTest, HeldUpStepsAtThePressThenFasterAndReportsOnceAtRelease) {
    Setup(1, 0, 100, 10);
    ClearLog();
    const POINT up = On(*keypad, Centre(keypad->Display().Places().up));
    TouchDown(up.x, up.y);
    // (time after the press, value then)
    const std::vector<std::pair<DWORD, double>> expected = {
        {0, 11}, {990, 11}, {1000, 12}, {1490, 12}, {1500, 13}, {1990, 13},
        {2000, 14}, {2090, 14}, {2100, 15}, {2200, 16}, {2500, 19}};
    DWORD now = 0;
    for (const auto& [at, value] : expected) {
        Advance(at - now);
        now = at;
        EXPECT_EQ(keypad->GetValue(), value) << at << " ms after the press";
        EXPECT_EQ(Changes(*keypad), 0) << at;
    }
    EXPECT_TRUE(keypad->GetPresses().upHeld);
    TouchUp(up.x, up.y);
    EXPECT_EQ(Changes(*keypad), 1);
    EXPECT_EQ(Posted(WM_VALUE_CHANGED, *keypad), 1);
    Advance(1000);
    EXPECT_EQ(keypad->GetValue(), 19) << "the repeat ended with the release";
    EXPECT_TRUE(keypad->GetPresses().seriesActive);
    Advance(4100);
    EXPECT_FALSE(keypad->GetPresses().seriesActive) << "5 s after the release the series ends";

    // Down, to the minimum: the repeat stops before it would leave the range.
    keypad->SetValue(3, true);
    const POINT down = On(*keypad, Centre(keypad->Display().Places().down));
    TouchDown(down.x, down.y);
    Advance(5000);
    EXPECT_EQ(keypad->GetValue(), 0);
    TouchUp(down.x, down.y);
}

TEST_F(KeypadTest, MaxJumpBoundsABurstOfUpPresses) {
    Setup(0.5, 0, 20, 5.0);
    keypad->SetMaxJump(2.0);
    const POINT up = On(*keypad, Centre(keypad->Display().Places().up));
    TouchDown(up.x, up.y);
    Advance(2200);
    EXPECT_EQ(keypad->GetValue(), 7.0);
    TouchUp(up.x, up.y);
    // A new press within 1100 ms of the last step cannot pass it either.
    Advance(500);
    TouchDown(up.x, up.y);
    Advance(3000);
    EXPECT_EQ(keypad->GetValue(), 7.0);
    TouchUp(up.x, up.y);
    // After a pause the next burst starts from here.
    Advance(1200);
    TouchDown(up.x, up.y);
    EXPECT_EQ(keypad->GetValue(), 7.5);
    Advance(5000);
    EXPECT_EQ(keypad->GetValue(), 9.0);
    TouchUp(up.x, up.y);
}

TEST_F(KeypadTest, ABigDragBlinksAndGoesBackAfterFiveSecondsUnlessTheMarkerIsTouched) {
    for (bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "confirmed" : "left alone");
        Setup(0.5, 0, 20, 5.0);
        keypad->SetMaxJump(2.0);
        ClearLog();
        const int x = On(*keypad, Centre(keypad->GetBarRect())).x;
        Drag(x, kY + YOf(5.0), x, kY + YOf(9.0));
        EXPECT_EQ(keypad->GetValue(), 9.0);
        EXPECT_TRUE(keypad->GetPresses().confirming);
        EXPECT_EQ(Changes(*keypad), 0);
        EXPECT_FALSE(keypad->GetPresses().blinkOn);
        Advance(300);
        EXPECT_TRUE(keypad->GetPresses().blinkOn);
        Advance(300);
        EXPECT_FALSE(keypad->GetPresses().blinkOn);
        if (confirmed) {
            const POINT marker = On(*keypad, Centre(keypad->Markers().current));
            Tap(marker.x, marker.y);
            EXPECT_FALSE(keypad->GetPresses().confirming);
            EXPECT_EQ(Changes(*keypad), 1);
            Advance(5000);
            EXPECT_EQ(keypad->GetValue(), 9.0);
        } else {
            // Other touches are ignored while it waits.
            const POINT up = On(*keypad, Centre(keypad->Display().Places().up));
            Tap(up.x, up.y);
            EXPECT_EQ(keypad->GetValue(), 9.0);
            Advance(4390);
            EXPECT_TRUE(keypad->GetPresses().confirming);
            Advance(20);
            EXPECT_FALSE(keypad->GetPresses().confirming);
            EXPECT_EQ(keypad->GetValue(), 5.0);
            EXPECT_EQ(keypad->GetPreviousValue(), 9.0);
            EXPECT_EQ(Changes(*keypad), 0);
        }
    }
    // A small drag is reported at once.
    Setup(0.5, 0, 20, 5.0);
    ClearLog();
    const int x = On(*keypad, Centre(keypad->GetBarRect())).x;
    Drag(x, kY + YOf(5.0), x, kY + YOf(6.5));
    EXPECT_EQ(keypad->GetValue(), 6.5);
    EXPECT_EQ(Changes(*keypad), 1);
}

TEST_F(KeypadTest, TouchingThePreviousMarkerRecalls) {
    Setup(1, 0, 20, 4);
    keypad->SetValue(12, true);  // previous 4
    Pump();
    const RECT marker = keypad->Markers().previous;
    ASSERT_GT(marker.right, marker.left);
    ClearLog();
    // The marker's part right of the bar, where no drag starts.
    const int x = keypad->GetBarRect().right + 15;
    ASSERT_LT(x, keypad->GetWidth());
    POINT p = On(*keypad, POINT{x, (marker.top + marker.bottom) / 2});
    Tap(p.x, p.y);
    EXPECT_EQ(keypad->GetValue(), 4);
    EXPECT_EQ(keypad->GetPreviousValue(), 12);
    EXPECT_EQ(Changes(*keypad), 1);
    // With a target shown the second marker is the target's: it recalls nothing.
    const RECT moved = keypad->Markers().previous;
    keypad->SetTargetValue(15);
    Pump();
    EXPECT_EQ(keypad->Markers().previous.right, 0);
    p = On(*keypad, POINT{x, (moved.top + moved.bottom) / 2});
    Tap(p.x, p.y);
    EXPECT_EQ(keypad->GetValue(), 4);
    EXPECT_EQ(Changes(*keypad), 1);
}

// A touch that comes before the paint of a change finds the previous
// value's marker where the change put it, not where the last paint drew it.
TEST_F(KeypadTest, ATouchBeforeThePaintFindsTheMarkerWhereItNowStands) {
    Setup(1, 0, 20, 4);
    keypad->SetValue(12, true);  // previous 4
    Pump();
    const RECT painted = keypad->Markers().previous;
    ClearLog();
    keypad->SetPreviousValue(8);  // not painted yet
    const RECT marker = keypad->Markers().previous;
    ASSERT_LE(marker.bottom, painted.top);
    const POINT p = On(*keypad, POINT{keypad->GetBarRect().right + 15, (marker.top + marker.bottom) / 2});
    Tap(p.x, p.y);
    EXPECT_EQ(keypad->GetValue(), 8);
    EXPECT_EQ(Changes(*keypad), 1);
}

// The treadmill's speed column after a change: the old value's text (on
// the previous value's marker) and the current value's arrow never cross,
// whichever way the value went and however little (the arrow struck
// "0.5" and "2.1" through). The speed keypad as the workout page makes it.
TEST_F(KeypadTest, ThePreviousValuesTextStaysClearOfTheCurrentMarker) {
    auto speed = std::make_unique<CNumericKeypad>(g_layoutMetrics, g_imageModule, 606, 221, 217, 222, true);
    speed->CreateControls(&page, g_imageModule, kSecondX, kY);
    speed->SetLayoutIndex(2);
    speed->SetRange(0.5, 12);
    speed->SetStep(0.1);
    speed->Show();
    const std::pair<double, double> changes[] = {{0.5, 0.6}, {0.5, 0.8}, {0.5, 1.2}, {2.1, 2.2},
                                                 {2.1, 2.5}, {2.1, 1.9}, {2.1, 1.6}, {6.0, 12}};
    for (const auto& [previous, current] : changes) {
        SCOPED_TRACE(std::to_string(previous) + " to " + std::to_string(current));
        speed->SetValue(previous, true);
        speed->SetValue(current, true);
        Pump();
        const RECT text = speed->Display().SecondValueRect(), arrow = speed->Markers().current;
        ASSERT_GT(text.right, text.left);
        ASSERT_GT(arrow.right, arrow.left);
        // The arrow's line runs along its middle across its width.
        const int line = (arrow.top + arrow.bottom) / 2;
        const bool across = text.left < arrow.right && text.right > arrow.left;
        EXPECT_FALSE(across && text.top <= line + 1 && text.bottom >= line - 1)
            << "text (" << text.left << ", " << text.top << ", " << text.right << ", " << text.bottom << "), arrow ("
            << arrow.left << ", " << arrow.top << ", " << arrow.right << ", " << arrow.bottom << ")";
    }
}

// The old value's text on the incline (or level) column keeps as much room
// from the column's right edge as the speed column's from its left edge
// (the incline's "3.0" stood flush against the column's edge).
TEST_F(KeypadTest, TheOldValueKeepsTheSpeedColumnsRoomFromTheColumnsEdge) {
    auto speed = std::make_unique<CNumericKeypad>(g_layoutMetrics, g_imageModule, 606, 221, 217, 222, true);
    speed->CreateControls(&page, g_imageModule, kSecondX, kY);
    speed->SetLayoutIndex(2);
    speed->Show();
    for (CNumericKeypad* k : {keypad.get(), speed.get()}) {
        k->SetRange(0, 15);
        k->SetStep(0.5);
    }
    for (const double old : {3.0, 10.5}) {
        SCOPED_TRACE(old);
        for (CNumericKeypad* k : {keypad.get(), speed.get()}) {
            k->SetValue(old, true);
            k->SetValue(old + 3, true);
        }
        Pump();
        const RECT incline = keypad->Display().SecondValueRect(), speedText = speed->Display().SecondValueRect();
        ASSERT_GT(incline.right, incline.left);
        ASSERT_GT(speedText.right, speedText.left);
        EXPECT_EQ(keypad->GetWidth() - incline.right, speedText.left);
    }
}

TEST_F(KeypadTest, TheInfoAreaReportsAReleaseInsideIt) {
    ClearLog();
    const RECT& info = keypad->Display().Places().info;
    const POINT in = On(*keypad, Centre(info));
    Tap(in.x, in.y);
    std::vector<guitest::Dispatched> infos = LogOf(WM_VALUE_INFO);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].wParam, (WPARAM)keypad.get());
    EXPECT_TRUE(SameRect(*(const RECT*)infos[0].lParam, info));
    EXPECT_GE(LogOf(WM_CONSOLE_ACTIVITY).size(), 1u);
    // Pressed inside, released outside: nothing.
    ClearLog();
    TouchDown(in.x, in.y);
    TouchMove(in.x, in.y - 200);
    TouchUp(in.x, in.y - 200);
    EXPECT_TRUE(LogOf(WM_VALUE_INFO).empty());
    // A read-only keypad still reports the info area, and nothing else.
    keypad->SetFlag(true);
    Setup(1, 0, 20, 4);
    ClearLog();
    Tap(in.x, in.y);
    EXPECT_EQ(LogOf(WM_VALUE_INFO).size(), 1u);
    const POINT up = On(*keypad, Centre(keypad->Display().Places().up));
    Tap(up.x, up.y);
    EXPECT_EQ(keypad->GetValue(), 4);
    EXPECT_TRUE(LogOf(WM_CONSOLE_ACTIVITY).empty());
}

TEST_F(KeypadTest, ResetKeysStopsAHeldButtonFromRepeating) {
    Setup(1, 0, 100, 10);
    const POINT up = On(*keypad, Centre(keypad->Display().Places().up));
    TouchDown(up.x, up.y);
    EXPECT_FALSE(keypad->IsIdle());
    keypad->ResetKeys();
    EXPECT_TRUE(keypad->IsIdle());
    EXPECT_FALSE(keypad->GetPresses().seriesActive);
    Advance(3000);
    EXPECT_EQ(keypad->GetValue(), 11);
    TouchUp(up.x, up.y);
    // Typing makes it busy too.
    OpenKeyFace(*keypad);
    Type(*keypad, "4");
    EXPECT_FALSE(keypad->IsIdle());
}

TEST_F(KeypadTest, ADisabledKeypadIgnoresTouchesAndFadesItsKeys) {
    Setup(1, 0, 100, 10);
    OpenKeyFace(*keypad);
    keypad->Disable();
    for (int i = 0; i < kKeypadButtonCount; ++i) {
        EXPECT_EQ(keypad->GetButton(i)->GetAlpha(), 0.4) << i;
        EXPECT_TRUE(keypad->GetButton(i)->IsLocked()) << i;
    }
    Type(*keypad, "4E");
    EXPECT_EQ(keypad->GetValue(), 10);
    keypad->Enable();
    Type(*keypad, "4E");
    EXPECT_EQ(keypad->GetValue(), 4);
}

}  // namespace

namespace {

// The gauge face is painted from layers kept between paints (what lies
// under and over the bar). A keypad that changed after its first paint must
// show what a keypad made in that state shows: nothing of the kept layers
// may be stale. The page has a picture, as the console's pages do.
class KeypadLayersTest : public WindowTest {
protected:
    CBaseWnd page;

    KeypadLayersTest() {
        UseConsolePacks(0);
        page.Create(Main(), 0, 0, ScreenWidth(), ScreenHeight());
        page.SetBackgroundImage(GetImage(g_imageModule, kMenuPicture));
        page.Show();
        Pump();
    }

    std::unique_ptr<CNumericKeypad> Make(int layout) {
        auto made = std::make_unique<CNumericKeypad>(g_layoutMetrics, g_imageModule, 605, 218, 220, 219, true);
        made->CreateControls(&page, g_imageModule, kX, kY);
        made->SetLayoutIndex(layout);
        made->SetRange(0, 15);
        made->SetStep(0.5);
        made->SetValue(5, true);
        made->Show();
        return made;
    }
    std::vector<COLORREF> Shown(const CNumericKeypad& k) {
        std::vector<COLORREF> pixels;
        const RECT r = k.GetRect();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) pixels.push_back(Pixel(x, y));
        return pixels;
    }

    static constexpr int kMenuPicture = 104, kOtherPicture = 102;
};

struct LayerCase {
    const char* name;
    int layout;
    std::function<void(CNumericKeypad&)> change;
};

TEST_F(KeypadLayersTest, AKeypadChangedAfterItsFirstPaintShowsWhatOneMadeInThatStateShows) {
    const LayerCase cases[] = {
        {"value and previous mark", 0, [](CNumericKeypad& k) { k.SetValue(12, false); }},
        // The line crosses the buttons.
        {"target beyond the range", 0, [](CNumericKeypad& k) { k.SetTargetValue(40); }},
        {"target below the range", 1, [](CNumericKeypad& k) { k.SetTargetValue(-9); }},
        {"up held", 0,
         [this](CNumericKeypad& k) {
             const RECT& up = k.Display().Places().up;
             TouchDown(k.GetRect().left + (up.left + up.right) / 2, k.GetRect().top + (up.top + up.bottom) / 2);
         }},
        {"disabled", 1, [](CNumericKeypad& k) { k.Disable(); }},
        {"moved", 1,
         [](CNumericKeypad& k) {
             const RECT to{kSecondX, kY, kSecondX + k.GetWidth(), kY + k.GetHeight()};
             k.SetWindowRect(&to, TRUE);
         }},
        {"page picture changed", 0,
         [this](CNumericKeypad& k) {
             page.SetBackgroundImage(GetImage(g_imageModule, kOtherPicture));
             k.Invalidate();
         }},
        {"other layout", 0, [](CNumericKeypad& k) { k.SetLayoutIndex(2); }},
        // What the face is drawn from besides the layers.
        {"title and unit", 0,
         [](CNumericKeypad& k) {
             k.SetTitleText(L"Speed");
             k.SetUnitText(L"km/h");
         }},
        {"title hidden", 1,
         [](CNumericKeypad& k) {
             k.SetTitleText(L"Speed");
             k.SetHideTitle(true);
         }},
        {"previous value marked", 0,
         [](CNumericKeypad& k) {
             k.SetShowPrevious(true);
             k.SetPreviousValue(9.5);
         }},
        {"target shown", 1,
         [](CNumericKeypad& k) {
             k.SetShowPrevious(true);
             k.SetTargetValue(11);
             k.SetShowTarget(true);
         }},
        {"half minutes", 0,
         [](CNumericKeypad& k) {
             k.SetHalfMinuteFormat(true);
             k.SetValue(7.5, false);
         }},
        {"style font", 0,
         [](CNumericKeypad& k) {
             const LanguageFace face = FaceForLanguage(7);
             SetupTextStyles(face.face, face.charset);
             k.SetTitleText(L"Speed");
         }},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.name);
        page.SetBackgroundImage(GetImage(g_imageModule, kMenuPicture));
        auto keypad = Make(c.layout);
        Pump();
        c.change(*keypad);
        Pump();
        const std::vector<COLORREF> changed = Shown(*keypad);
        if (keypad->GetPresses().upHeld) TouchUp(0, 0);
        keypad.reset();
        page.Invalidate();
        Pump();

        // The same state, the first paint.
        page.SetBackgroundImage(GetImage(g_imageModule, kMenuPicture));
        auto fresh = Make(c.layout);
        c.change(*fresh);
        Pump();
        EXPECT_TRUE(Shown(*fresh) == changed);
        if (fresh->GetPresses().upHeld) TouchUp(0, 0);
        fresh.reset();
        page.Invalidate();
        Pump();
        const LanguageFace english = FaceForLanguage(0);
        SetupTextStyles(english.face, english.charset);
    }
}

// The page shown again paints the same face as its first paint; a change
// after it is drawn anew.
TEST_F(KeypadLayersTest, AFaceShownAgainIsTheFaceOfBeforeAndAChangeIsDrawnAnew) {
    auto keypad = Make(0);
    Pump();
    const std::vector<COLORREF> first = Shown(*keypad);
    page.Hide();
    Pump();
    page.Show();
    Pump();
    EXPECT_TRUE(Shown(*keypad) == first);
    keypad->SetValue(9, false);
    Pump();
    EXPECT_FALSE(Shown(*keypad) == first);
    keypad->SetValue(5, false);
    Pump();
    EXPECT_TRUE(Shown(*keypad) == first);
}

}  // namespace
