// The entry's message loop and the helpers the pages call.
#include "GuiTestFixture.h"
#include "GuiTestHooks.h"
#include "app/ProcessEntry.h"
#include "core/Sync.h"
#include "foundation/DeviceHelpers.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/windows/ConsoleMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the message loop against two windows whose procedure records what arrives, then checks the
// text and device helpers as plain functions. The fixture empties the shared records and makes the
// windows. Each loop test queues its whole input and a way to quit before it enters the loop, so
// the loop works through a filled queue and returns by itself. What arrived, and in which order,
// is read from the globals afterwards.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Global because the window procedure is a plain callback with no way to the fixture; the
// fixture's constructor empties both lists for each test.
std::vector<Received> g_received;
std::vector<HWND> g_closedWindows;
constexpr UINT kQuitAfterThis = WM_USER + 2;

// WM_KEYDOWN and WM_CHAR are recorded too, so that one slipping through the loop would spoil the
// counts the tests expect.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN || message == WM_CONSOLE_KEY || message == WM_CHAR || message == WM_USER + 1)
        g_received.push_back({message, wParam, lParam});
    if (message == WM_CLOSE) {  // kept, not acted on: the window stays
        g_closedWindows.push_back(hwnd);
        return 0;
    }
    // Posted after everything a test wants handled: what that posts comes before the quit.
    if (message == kQuitAfterThis) PostQuitMessage(0);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class MessageLoop : public guitest::GuiTestFixture {
protected:
    MessageLoop() {
        g_received.clear();
        g_closedWindows.clear();
        WNDCLASSW wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = L"LOOP_TEST";
        RegisterClassW(&wc);
        main = CreateWindowExW(0, L"LOOP_TEST", L"", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        other = CreateWindowExW(0, L"LOOP_TEST", L"", WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    }
    HWND main = nullptr;
    HWND other = nullptr;
};

// The first key is posted before WM_USER + 1 but arrives after it: a key goes to the back of the
// queue again as a console key. The keys keep their order among themselves, and all three messages
// are handled although the quit was asked for before the loop began.
TEST_F(MessageLoop, KeyDownsReachTheMainWindowAsConsoleKeysInOrder) {
    PostMessageW(other, WM_KEYDOWN, 96 + 38, 0x11);
    PostMessageW(other, WM_USER + 1, 7, 8);
    PostMessageW(main, WM_KEYDOWN, 96 + 30, 0x22);
    PostQuitMessage(42);
    EXPECT_EQ(RunMessageLoop(main), 42u);
    ASSERT_EQ(g_received.size(), 3u);
    EXPECT_EQ(g_received[0].message, (UINT)WM_USER + 1);
    EXPECT_EQ(g_received[1].message, (UINT)WM_CONSOLE_KEY);
    EXPECT_EQ(g_received[1].wParam, 96u + 38);
    EXPECT_EQ(g_received[1].lParam, 0x11);
    EXPECT_EQ(g_received[2].message, (UINT)WM_CONSOLE_KEY);
    EXPECT_EQ(g_received[2].wParam, 96u + 30);
    EXPECT_EQ(g_received[2].lParam, 0x22);
}

// The stop signals' WM_CLOSE, posted to the thread, is the main window's
// request to end; a window's own WM_CLOSE stays its own.
TEST_F(MessageLoop, AThreadsCloseReachesTheMainWindowAsItsRequestToEnd) {
    PostThreadMessageW(GetCurrentThreadId(), WM_CLOSE, 0, 0);
    PostMessageW(other, WM_CLOSE, 0, 0);
    // Queued behind both closes, so the close passed on to the main window still comes before the
    // quit.
    PostMessageW(other, kQuitAfterThis, 0, 0);
    RunMessageLoop(main);
    // The thread's close was posted first but is seen last, since it takes another turn through
    // the queue on its way to the main window.
    EXPECT_EQ(g_closedWindows, (std::vector<HWND>{other, main}));
}

TEST_F(MessageLoop, AKeyStrokeNeverBecomesAWindowsKeyOrCharacterMessage) {
    ASSERT_TRUE(plat::InjectKey(96 + 40, true));
    ASSERT_TRUE(plat::InjectKey(96 + 40, false));
    PostQuitMessage(0);
    RunMessageLoop(main);
    // Press and release together give one message, the console key of the press.
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, (UINT)WM_CONSOLE_KEY);
}

TEST(Helpers, NarrowStringKeepsTheLowByteOfEachCharacter) {
    EXPECT_EQ(NarrowString(L"abc@x.de"), "abc@x.de");
    EXPECT_EQ(NarrowString(L""), "");
    // U+0141 keeps only 0x41; it is cut, not converted, so the length in characters stays the
    // same.
    EXPECT_EQ(NarrowString(std::wstring(L"\u0141\u00e9z")), std::string("\x41\xe9z"));
    EXPECT_EQ(NarrowString(std::wstring(L"a\u3042b")).size(), 3u);
    EXPECT_EQ(NarrowString(std::wstring(L"a\u3042b"))[1], (char)0x42);
}

TEST(Helpers, Utf8ToWideTakesTheGivenBytesUpToTheFirstZero) {
    struct {
        const char* bytes;
        int length;
        const wchar_t* text;
    } cases[] = {
        {"abc", 3, L"abc"},
        {"abcdef", 3, L"abc"},
        {"ab\0cd", 5, L"ab"},
        {"\xc3\xa9t\xc3\xa9", 6, L"\u00e9t\u00e9"},
        {"\xe3\x81\x82", 3, L"\u3042"},
        {"a\xff", 2, L"a\ufffd"},
        {"abc", 0, L""},
        {"abc", -1, L""},
        {nullptr, 3, L""},
    };
    // The length counts bytes and may take in the terminator, as the 6 for five bytes of text
    // does. Zero, a negative length and a null pointer all give an empty text, and a byte that is
    // not UTF-8 becomes U+FFFD.
    for (const auto& c : cases) EXPECT_EQ(Utf8ToWide(c.bytes, c.length), c.text) << c.length;
}

TEST(Helpers, TheUpdateCardIsThereWhenItsVersionFileIs) {
    testsupport::TempDeviceRoot root;
    // Asked again after each change, so the answer has to come from the card as it is now; another
    // file on the card does not count.
    EXPECT_FALSE(IsUpdateCardPresent());
    root.WriteHostFile("Storage Card/other.xml", "x");
    EXPECT_FALSE(IsUpdateCardPresent());
    root.WriteHostFile("Storage Card/VERSION.XML", "<v/>");
    EXPECT_TRUE(IsUpdateCardPresent());
}

}  // namespace
