// The on-screen keyboard, its key cells and the entry pad, driven by the key
// buttons' messages on the manual clock, with the console's packs.
#include "ControlsTestSupport.h"
#include "foundation/TextStyle.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/textentry/EntryPad.h"
#include "foundation/controls/textentry/Keyboard.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/StaticTables.h"

#include "core/Time.h"

namespace {

using controlstest::WindowTest;

// The base of the keyboard and entry pad tests. Keys are worked by sending the widget the messages
// its key buttons send, and results are read from the log of messages that reached the main
// window, which owns both widgets. English packs are loaded first because captions, prompts and
// text widths come from them.
class TextEntryTest : public WindowTest {
protected:
    explicit TextEntryTest(int width = 1368, int height = 768) : WindowTest(width, height) { UseConsolePacks(0); }

    // A key's release (or press) as the key button reports it.
    template <class T>
    void Release(T& widget, int index) {
        ::SendMessageW(widget.m_hWnd, WM_BUTTON_CLICK, 0, index);
        Pump();
    }
    // A press without its release counts as a held key: backspace deletes at once and goes on
    // repeating as the clock advances.
    template <class T>
    void Press(T& widget, int index) {
        ::SendMessageW(widget.m_hWnd, WM_BUTTON_PRESS, 0, index);
        Pump();
    }
    // The log holds messages of all windows; an entry result is one that reached the owner, the
    // main window.
    std::vector<guitest::Dispatched> Posted(UINT message) {
        std::vector<guitest::Dispatched> out;
        for (const guitest::Dispatched& d : LogOf(message))
            if (d.hwnd == MainHwnd()) out.push_back(d);
        return out;
    }
    // Seconds stay zero, and the day of the week can too, since SetLocalTime ignores it. A failed
    // ASSERT leaves this helper but not the test that called it.
    void SetClock(WORD year, WORD month, WORD day, WORD hour, WORD minute) {
        SYSTEMTIME t{};
        t.wYear = year;
        t.wMonth = month;
        t.wDay = day;
        t.wHour = hour;
        t.wMinute = minute;
        ASSERT_TRUE(SetLocalTime(&t));
    }
};

class KeyboardTest : public TextEntryTest {
protected:
    explicit KeyboardTest(int width = 1368, int height = 768) : TextEntryTest(width, height) {
        _keyboard.Create(Main(), 100, 400, 100 + 995, 400 + 321);
    }
    // Text and prompt go in before Open, which lays out the line from them. The prompt's string
    // also decides which message carries the result; 0 gives a plain "Name".
    void Open(const std::wstring& text, int prompt = 0) {
        _keyboard.SetText(text);
        _keyboard._prompt.SetText(prompt ? LoadUIString(prompt) : L"Name");
        _keyboard.Open(KEYBOARD_LETTERS);
        Pump();
    }
    // Character keys of layout 0: q is key 1, a key 13.
    static constexpr int kQ = 1, kA = 13, kL = 21;
    CKeyboard _keyboard;

    // Every character a key types, and the mask, in the entry style of every
    // language, is no wider than the cell it stands in: a wider one runs into
    // its neighbours on the line.
    void ExpectEveryTypedCharacterFitsACell() {
        // The cell's width is read once, while each language in turn brings its own glyphs to
        // measure against it.
        const int cell = _keyboard.Cell(0).GetWidth();
        std::wstring typed = L"*";
        // The two keys that switch caps and layouts are left out because their captions are never
        // typed. Of the others the first character is enough: a caption of "&&" types one "&".
        for (const auto& captions : g_keyboardLayouts)
            for (int key = 0; key < kKeyboardKeys; ++key)
                if (key != KEY_SHIFT_OR_SYMBOLS && key != KEY_LAYOUT && captions[(size_t)key][0])
                    typed += captions[(size_t)key][0];
        for (int language = 0; language <= 8; ++language) {
            UseConsolePacks(language);
            for (wchar_t character : typed) {
                // The glyph is made after the packs are switched, so that it is measured in the
                // face of that language.
                CTextElement glyph(std::wstring(1, character), TextStyle(kEntryLineStyle));
                EXPECT_LE(glyph.GetTextWidth(), cell)
                    << "language " << language << ", U+" << std::hex << (int)character;
            }
        }
    }
};

TEST_F(KeyboardTest, TypedCharactersFillCellsAndTheCursorFollows) {
    Open(L"");
    EXPECT_TRUE(_keyboard.Cell(0).IsShown());
    // An empty text still shows one cell, the cursor's.
    EXPECT_EQ(_keyboard.Cell(0).GetState(), KEYCELL_CURSOR);
    Release(_keyboard, kQ);
    Release(_keyboard, kA);
    EXPECT_EQ(_keyboard.GetText(), L"qa");
    EXPECT_EQ(_keyboard.Cell(0).GetChar(), L'q');
    // After "qa" cells 0 and 1 hold the letters, cell 2 is the cursor and cell 3 stays hidden.
    EXPECT_EQ(_keyboard.Cell(1).GetState(), KEYCELL_FILLED);
    EXPECT_EQ(_keyboard.Cell(2).GetState(), KEYCELL_CURSOR);
    EXPECT_TRUE(_keyboard.Cell(2).IsShown());
    EXPECT_FALSE(_keyboard.Cell(3).IsShown());
    // The cursor cell blinks every second; a filled cell keeps its line.
    EXPECT_TRUE(_keyboard.Cell(2).IsBlinkOn());
    Advance(1000);
    EXPECT_FALSE(_keyboard.Cell(2).IsBlinkOn());
}

TEST_F(KeyboardTest, AtFullLengthALetterReplacesTheLastAndASpaceDoesNothing) {
    Open(std::wstring(70, L'a'));  // cut to 65
    EXPECT_EQ(_keyboard.GetText().size(), 65u);
    // With 65 characters the cursor stands behind the last one, at index 65, so the line needs 66
    // cells.
    EXPECT_EQ(_keyboard.GetCursor(), 65);
    Release(_keyboard, kQ);
    EXPECT_EQ(_keyboard.GetText(), std::wstring(64, L'a') + L"q");
    Release(_keyboard, KEY_SPACE);
    EXPECT_EQ(_keyboard.GetText(), std::wstring(64, L'a') + L"q");
    // One below the limit there is still room, so the space is taken as the 65th character.
    Open(std::wstring(64, L'a'));
    Release(_keyboard, KEY_SPACE);
    EXPECT_EQ(_keyboard.GetText(), std::wstring(64, L'a') + L" ");
}

TEST_F(KeyboardTest, HeldBackspaceDeletesAtOnceAtOneOneAndAHalfTwoSecondsThenEveryTenth) {
    Open(std::wstring(20, L'x'));
    Press(_keyboard, KEY_BACKSPACE);
    EXPECT_EQ(_keyboard.GetText().size(), 19u);
    // Counted from the press, deletions fall at 1000, 1500 and 2000 ms and then every 100 ms. At
    // 2200 ms 14 characters are left, the next 1300 ms take 13 of them, and the last goes at 3600
    // ms.
    const struct {
        DWORD afterMs;
        size_t length;
    } steps[] = {{999, 19}, {1, 18}, {499, 18}, {1, 17}, {500, 16}, {99, 16}, {1, 15}, {100, 14}, {1300, 1}, {100, 0}};
    for (const auto& step : steps) {
        // The clock moves in steps of 1 ms, so that 999 and 1000 ms are really told apart.
        Advance(step.afterMs, 1);
        EXPECT_EQ(_keyboard.GetText().size(), step.length) << "after " << step.afterMs;
    }
    // A repeat still running every 100 ms would leave about ten timer messages in the second that
    // follows.
    ClearLog();
    Advance(1000);
    EXPECT_LE(LogOf(WM_TIMER).size(), 2u);  // the empty text stopped the repeat
    Release(_keyboard, KEY_BACKSPACE);
}

TEST_F(KeyboardTest, CapsStaysOnWhileTypingAndLayoutsSwitchAndClearIt) {
    Open(L"");
    Release(_keyboard, KEY_SHIFT_OR_SYMBOLS);
    EXPECT_TRUE(_keyboard.IsCaps());
    // Key's first argument picks the set of key buttons, 0 for the letters and 1 for the set the
    // other two layouts share.
    EXPECT_EQ(_keyboard.Key(0, kQ).GetCaption()->GetText(), L"Q");
    Release(_keyboard, kQ);
    Release(_keyboard, kL);
    EXPECT_EQ(_keyboard.GetText(), L"QL");
    EXPECT_TRUE(_keyboard.IsCaps());
    Release(_keyboard, KEY_LAYOUT);
    EXPECT_EQ(_keyboard.GetLayout(), KEYBOARD_DIGITS_PUNCTUATION);
    EXPECT_FALSE(_keyboard.IsCaps());
    EXPECT_FALSE(_keyboard.Key(1, kL).IsShown());  // set B has no key 21
    EXPECT_FALSE(_keyboard.Key(0, kQ).IsShown());
    // The same key number types by the current layout: key 1 gives "Q" in capitals, "1" among the
    // digits and "[" among the symbols.
    Release(_keyboard, kQ);
    Release(_keyboard, KEY_SHIFT_OR_SYMBOLS);
    EXPECT_EQ(_keyboard.GetLayout(), KEYBOARD_SYMBOL_KEYS);
    EXPECT_FALSE(_keyboard.Key(1, kL).IsShown());
    Release(_keyboard, kQ);
    EXPECT_EQ(_keyboard.GetText(), L"QL1[");
    // From the symbols the layout key leads back to the letters, with caps still off, so the last
    // key types a small "l".
    Release(_keyboard, KEY_LAYOUT);
    Release(_keyboard, kL);
    EXPECT_EQ(_keyboard.GetText(), L"QL1[l");
}

TEST_F(KeyboardTest, AmpersandsRoundTripAndTheResultIsTheCopyTakenAtDone) {
    // The owner's texts carry each "&" doubled. SetText halves them for editing, so "Tom&&Jo"
    // fills six cells with the "&" in cell 3.
    Open(L"Tom&&Jo");
    EXPECT_EQ(_keyboard.GetText(), L"Tom&Jo");
    EXPECT_EQ(_keyboard.Cell(3).GetChar(), L'&');
    Release(_keyboard, KEY_LAYOUT);
    Release(_keyboard, 20);  // "&&" types one "&"
    EXPECT_EQ(_keyboard.GetText(), L"Tom&Jo&");
    Release(_keyboard, KEY_DONE);
    EXPECT_FALSE(_keyboard.IsShown());
    // Done hides the keyboard at once but posts its result later. Opening with another text in
    // between shows that the result was copied at Done and not read when it is posted.
    Open(L"changed meanwhile");
    EXPECT_TRUE(Posted(WM_ENTRY_DONE).empty());
    Advance(500);
    auto done = Posted(WM_ENTRY_DONE);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].wParam, 0u);
    // lParam points to a string, and each "&" is doubled again on the way out.
    EXPECT_EQ(*reinterpret_cast<std::wstring*>(done[0].lParam), L"Tom&&Jo&&");
}

TEST_F(KeyboardTest, ResultsByPrompt) {
    // The prompt alone picks the message and its wParam: 512 goes to the Wi-Fi panel, while 511
    // and 531 both give WM_ENTRY_DONE and differ in wParam.
    const struct {
        int prompt;
        UINT message;
        WPARAM wParam;
    } cases[] = {{512, WM_WIFI_PANEL_MANUAL, 1}, {511, WM_ENTRY_DONE, 1}, {531, WM_ENTRY_DONE, 0}};
    for (const auto& c : cases) {
        ClearLog();
        Open(L"", c.prompt);
        Release(_keyboard, KEY_DONE);
        Advance(500);
        // The message not expected must stay away too, or an owner would take one entry for two.
        const UINT other = c.message == WM_ENTRY_DONE ? WM_WIFI_PANEL_MANUAL : WM_ENTRY_DONE;
        ASSERT_EQ(Posted(c.message).size(), 1u) << c.prompt;
        EXPECT_EQ(Posted(c.message)[0].wParam, c.wParam);
        EXPECT_TRUE(Posted(other).empty()) << c.prompt;
        if (c.message == WM_ENTRY_DONE) {
            EXPECT_EQ(*reinterpret_cast<std::wstring*>(Posted(c.message)[0].lParam), L"");
        }
    }
    ClearLog();
    Open(L"abc");
    // Closing posts its message without the delay that Done has, with wParam 2 and no text, so a
    // receiver must look at wParam before it follows lParam.
    Release(_keyboard, KEY_CLOSE);
    ASSERT_EQ(Posted(WM_ENTRY_DONE).size(), 1u);
    EXPECT_EQ(Posted(WM_ENTRY_DONE)[0].wParam, 2u);
    EXPECT_EQ(Posted(WM_ENTRY_DONE)[0].lParam, 0);
    EXPECT_FALSE(_keyboard.IsShown());
}

// The prompt is set directly here because the Open helper cannot give an empty one. A colon
// already there is not doubled, and an empty prompt gets none.
TEST_F(KeyboardTest, PromptGetsOneColon) {
    _keyboard._prompt.SetText(L"Key:");
    _keyboard.Open(KEYBOARD_LETTERS);
    Pump();
    EXPECT_EQ(_keyboard._prompt.GetText(), L"Key:");
    _keyboard._prompt.SetText(L"");
    _keyboard.Open(KEYBOARD_LETTERS);
    Pump();
    EXPECT_EQ(_keyboard._prompt.GetText(), L"");
}

TEST_F(KeyboardTest, EveryTypedCharacterFitsItsCell) { ExpectEveryTypedCharacterFitsACell(); }

// The same keyboard on the smaller screen, where a full entry line does not fit and has to scroll.
class TenInchKeyboardTest : public KeyboardTest {
protected:
    TenInchKeyboardTest() : KeyboardTest(1024, 600) {}
};

TEST_F(TenInchKeyboardTest, EveryTypedCharacterFitsItsCell) { ExpectEveryTypedCharacterFitsACell(); }

TEST_F(TenInchKeyboardTest, TheEntryLineFollowsTheCursorInsideTheWindow) {
    Open(L"", 531);
    RECT window;
    ::GetWindowRect(_keyboard.m_hWnd, &window);
    // The keys run over eight letters from "a" on. The first 65 presses fill the text and the last
    // five each replace its final character.
    for (int i = 0; i < 70; ++i) Release(_keyboard, kA + i % 8);
    EXPECT_EQ(_keyboard.GetText().size(), 65u);
    EXPECT_GT(_keyboard.GetFirstShownCell(), 0);
    EXPECT_FALSE(_keyboard.Cell(0).IsShown());
    RECT cursor;
    ::GetWindowRect(_keyboard.Cell(65).m_hWnd, &cursor);
    EXPECT_TRUE(_keyboard.Cell(65).IsShown());
    EXPECT_LE(cursor.right, window.right);
    RECT first;
    ::GetWindowRect(_keyboard.Cell(_keyboard.GetFirstShownCell()).m_hWnd, &first);
    // The first cell shown must start to the right of the prompt, so scrolling never slides cells
    // over it.
    EXPECT_GE(first.left, window.left + _keyboard._prompt.GetTextWidth());
    // Each press deletes one character at once, so 65 of them empty the text and the line has to
    // scroll back to its start.
    for (int i = 0; i < 65; ++i) Press(_keyboard, KEY_BACKSPACE);
    EXPECT_EQ(_keyboard.GetFirstShownCell(), 0);
    EXPECT_TRUE(_keyboard.Cell(0).IsShown());
}

// ---- the entry pad ----

class EntryPadTest : public TextEntryTest {
protected:
    EntryPadTest() { _pad.Create(Main(), 200, 300, 200 + 376, 300 + 321); }
    // The text goes in before Open, which checks it against the form of the mode and may replace
    // it.
    void Open(int mode, const std::wstring& text) {
        _pad.SetText(text);
        _pad.Open(mode);
        Pump();
    }
    CEntryPad _pad;
    // These are key positions, not digits: key 0 types "1", key 1 "2", key 4 "4" and key 11 "0".
    static constexpr int kDone = 7, kBack = 3;
};

TEST_F(EntryPadTest, DatesAreCheckedByTheGregorianCalendarAndOnlyAcceptedOnesSetTheClock) {
    // The leap years decide the February cases: 2100 divides by 100 but not by 400 and has no
    // 29th, while 2000 and 2400 have one.
    const struct {
        const wchar_t* date;
        bool accepted;
    } cases[] = {{L"00/10/2000", false}, {L"10/00/2000", false}, {L"02/29/2001", false}, {L"02/29/2100", false},
                 {L"04/31/2000", false}, {L"09/31/2000", false}, {L"13/01/2000", false}, {L"02/29/2000", true},
                 {L"08/31/2000", true},  {L"02/29/2400", true}};
    for (const auto& c : cases) {
        // The clock starts each case from a known date, so a refused entry shows as 06/15/2015
        // still standing.
        SetClock(2015, 6, 15, 9, 30);
        ClearLog();
        Open(ENTRY_DATE_SETS_CLOCK, c.date);
        Release(_pad, kDone);
        // Done closes the pad for a refused date as well; the missing message is what tells the
        // owner.
        EXPECT_FALSE(_pad.IsShown());
        EXPECT_EQ(Posted(WM_ENTRY_DONE).size(), c.accepted ? 1u : 0u) << plat::ToUtf8(c.date);
        EXPECT_EQ(GetCurrentDateText(), c.accepted ? c.date : L"06/15/2015") << plat::ToUtf8(c.date);
        // Setting the date must leave the time of day alone. The first five characters are
        // compared, which leaves out a morning or afternoon mark.
        EXPECT_EQ(GetCurrentTimeText().substr(0, 5), L"09:30");
    }
    // A date the clock refuses (before 1601) is no result either.
    ClearLog();
    Open(ENTRY_DATE_SETS_CLOCK, L"01/01/1500");
    Release(_pad, kDone);
    EXPECT_TRUE(Posted(WM_ENTRY_DONE).empty());
    Open(ENTRY_DATE, L"01/01/1500");  // only returned
    Release(_pad, kDone);
    EXPECT_EQ(Posted(WM_ENTRY_DONE).size(), 1u);
}

TEST_F(EntryPadTest, DigitsOverwriteInPlaceSkippingSeparators) {
    Open(ENTRY_DATE, L"12/31/1999");
    EXPECT_EQ(_pad.GetCursor(), 0);
    Release(_pad, 0);  // "1"
    EXPECT_EQ(_pad.GetCursor(), 1);
    Release(_pad, 1);  // "2"
    // The cursor steps from 1 over the separator at 2 to 3, and the back key below takes the same
    // jump the other way.
    EXPECT_EQ(_pad.GetCursor(), 3);
    EXPECT_EQ(_pad.Cell(3).GetState(), KEYCELL_CURSOR);
    EXPECT_EQ(_pad.Cell(2).GetState(), KEYCELL_SEPARATOR);
    Release(_pad, kBack);
    EXPECT_EQ(_pad.GetCursor(), 1);
    // From position 1 seven zeros land on 1, 3, 4 and 6 to 9. The other five overwrite the last
    // digit, since the cursor stops at 9.
    for (int i = 0; i < 12; ++i) Release(_pad, 11);  // "0" to the end
    EXPECT_EQ(_pad.GetText(), L"10/00/0000");
    EXPECT_EQ(_pad.GetCursor(), 9);
}

TEST_F(EntryPadTest, ATextNotOfTheModesFormStartsFromTheCurrentDateOrTime) {
    SetClock(2019, 3, 4, 14, 5);
    _systemSettings.SetTimeFormat(1);
    Open(ENTRY_DATE, L"");
    EXPECT_EQ(_pad.GetText(), L"03/04/2019");
    // Digits are not checked while they are typed, so an impossible date can stand in the pad
    // until Done.
    for (int i = 0; i < 12; ++i) Release(_pad, 4);
    EXPECT_EQ(_pad.GetText(), L"44/44/4444");
    Open(ENTRY_TIME_SETS_CLOCK, L"7");
    EXPECT_EQ(_pad.GetText(), L"14:05");
    _systemSettings.SetTimeFormat(0);
    // On the 12-hour clock a time without its morning or afternoon mark is not of the form, so the
    // pad starts from the clock: 14:05 becomes 02:05 with the afternoon string.
    Open(ENTRY_TIME_SETS_CLOCK, L"14:05");
    EXPECT_EQ(_pad.GetText(), L"02:05 " + LoadUIString(271));
}

TEST_F(EntryPadTest, TimesOnBothClocks) {
    SetClock(2019, 3, 4, 8, 0);
    _systemSettings.SetTimeFormat(0);
    const std::wstring am = LoadUIString(270), pm = LoadUIString(271);
    Open(ENTRY_TIME_SETS_CLOCK, L"11:30 " + am);
    EXPECT_TRUE(_pad.IsMorning());
    // On the 12-hour clock key 3 switches between morning and afternoon and the separate back key
    // is hidden; on the 24-hour clock it is the other way round.
    EXPECT_FALSE(_pad.BackKey().IsShown());
    EXPECT_TRUE(_pad.Key(kBack).IsShown());
    Release(_pad, kBack);
    EXPECT_EQ(_pad.GetText(), L"11:30 " + pm);
    Release(_pad, kBack);
    EXPECT_EQ(_pad.GetText(), L"11:30 " + am);
    Release(_pad, kDone);
    EXPECT_EQ(GetCurrentTimeText(), L"11:30 " + am);
    ClearLog();
    // Hour 13 does not exist on the 12-hour clock, so nothing is posted and the clock keeps 11:30.
    // The same hour is accepted below on the 24-hour clock.
    Open(ENTRY_TIME_SETS_CLOCK, L"13:10 " + pm);
    Release(_pad, kDone);
    EXPECT_TRUE(Posted(WM_ENTRY_DONE).empty());
    EXPECT_EQ(GetCurrentTimeText(), L"11:30 " + am);
    _systemSettings.SetTimeFormat(1);
    Open(ENTRY_TIME_SETS_CLOCK, L"13:10");
    EXPECT_TRUE(_pad.BackKey().IsShown());
    EXPECT_FALSE(_pad.Key(kBack).IsShown());
    Release(_pad, kDone);
    EXPECT_EQ(Posted(WM_ENTRY_DONE).size(), 1u);
    EXPECT_EQ(GetCurrentTimeText(), L"13:10");
    Open(ENTRY_TIME_SETS_CLOCK, L"12:60");
    Release(_pad, kDone);
    // The log was not cleared, so the single message is still that of 13:10, and minute 60 has
    // added none.
    EXPECT_EQ(Posted(WM_ENTRY_DONE).size(), 1u);
}

TEST_F(EntryPadTest, NumbersKeepTheirBounds) {
    // The pad takes one digit more than this bound: with 2, three digits fit and the fourth is
    // dropped.
    _pad._lengthBound = 2;
    _pad._minimumLength = 1;
    Open(ENTRY_NUMBER, L"");
    // An empty text is below the minimum of 1, so Done does nothing and the pad stays open, unlike
    // a refused date.
    Release(_pad, kDone);
    EXPECT_TRUE(_pad.IsShown());
    for (int key : {0, 4, 11, 1}) Release(_pad, key);  // 1, 4, 0, then one too many
    EXPECT_EQ(_pad.GetText(), L"140");
    EXPECT_EQ(_pad.Display().GetValue(), L"140");
    // The mask changes what the display shows, not the text: the result below still carries "140".
    _pad.SetMasked(true);
    _pad.RefreshCells();
    EXPECT_EQ(_pad.Display().GetValue(), L"***");
    Release(_pad, kDone);
    ASSERT_EQ(Posted(WM_ENTRY_DONE).size(), 1u);
    EXPECT_EQ(*reinterpret_cast<std::wstring*>(Posted(WM_ENTRY_DONE)[0].lParam), L"140");
    EXPECT_FALSE(_pad.IsShown());
    // Longer than B + 1 only through the owner's text: not taken.
    ClearLog();
    Open(ENTRY_NUMBER, L"12345");
    Release(_pad, kDone);
    EXPECT_TRUE(Posted(WM_ENTRY_DONE).empty());
}

TEST_F(EntryPadTest, HeldBackKeyRemovesDigitsWithTheKeyboardsCadence) {
    // The bound is wide enough for the ten digits of this text.
    _pad._lengthBound = 30;
    Open(ENTRY_NUMBER, L"1234567890");
    Press(_pad, kBack);
    EXPECT_EQ(_pad.GetText(), L"123456789");
    // Counted from the press, digits go at 1000, 1500, 2000 and 2100 ms, and the last five in the
    // 500 ms after that.
    const struct {
        DWORD afterMs;
        size_t length;
    } steps[] = {{999, 9}, {1, 8}, {500, 7}, {500, 6}, {100, 5}, {500, 0}};
    for (const auto& step : steps) {
        Advance(step.afterMs, 1);
        EXPECT_EQ(_pad.GetText().size(), step.length);
    }
    Release(_pad, kBack);
    // With the text empty the display shows just the blinking cursor, so what is expected depends
    // on whether it is on at this moment.
    EXPECT_EQ(_pad.Display().ShownText().substr(0, 1), _pad.Display().IsCursorOn() ? L"_" : L"");
}

}  // namespace
