// The message banner's queue on the manual clock and its stacking; the
// ticker's blinking notice, its scroll thread, a stop in the middle of a
// scroll and the thread's end with the ticker.
#include "WorkoutWidgetsTestSupport.h"
#include "core/Debug.h"
#include "foundation/Image.h"
#include "foundation/ImageCacheBudget.h"
#include "foundation/TextStyle.h"
#include "foundation/layout/LayoutMetrics.h"
#include "screens/workout/screen/CourseVideoWnd.h"
#include "screens/workout/screen/MessageBanner.h"
#include "screens/workout/screen/MessageTicker.h"
#include "screens/workout/screen/WorkoutMessages.h"
#include "screens/workout/screen/WorkoutStyles.h"

namespace {

using workouttest::WidgetTest;

// A sibling over the banner's place, to see the stacking by.
class Cover : public CBaseWnd {};

// Puts a banner on the page at childRectD. The width and height go to WidgetTest first, so a
// derived fixture can run the same helpers on another screen size, as the 10-inch one does.
class BannerTest : public WidgetTest {
protected:
    explicit BannerTest(int width = kDefaultWidth, int height = kDefaultHeight) : WidgetTest(width, height) {
        // The layout metrics depend on the screen size, so they can be read here, after the base
        // constructor has run, but not before it.
        place = g_layoutMetrics->workout.childRectD;
        banner.Create(&page, place.left, place.top, place.right, place.bottom);
    }
    // Both halves matter: a banner that holds the right text but is hidden counts as not showing.
    bool Showing(const std::wstring& text) const { return banner.IsWindowVisible() && banner.GetText() == text; }
    // Asks which window the platform finds at the centre of the banner's place. Another window
    // stacked above it at that point makes this false, even when the banner is visible.
    bool OnTop() const {
        return plat::HitTestWindow(POINT{(place.left + place.right) / 2, (place.top + place.bottom) / 2}) ==
               banner.m_hWnd;
    }

    RECT place;
    CMessageBanner banner;
};

TEST_F(BannerTest, QueuedTextsShowOneAfterAnotherEachForItsOwnTime) {
    banner.ShowText(L"first", 1000, false);
    banner.ShowText(L"second", 2000, false);
    banner.ShowText(L"third", 500, false);
    Pump();
    // (ms from the first text, what shows)
    const std::pair<DWORD, const wchar_t*> timeline[] = {{999, L"first"},  {1000, L"second"}, {2999, L"second"},
                                                         {3000, L"third"}, {3499, L"third"}};
    DWORD now = 0;
    // The table holds times from the start while Advance takes a distance, so the clock moves by
    // 999, 1, 1999, 1 and 499 ms. Each change of text is thus pinned to one millisecond.
    for (const auto& [at, text] : timeline) {
        Advance(at - now);
        now = at;
        EXPECT_TRUE(Showing(text)) << at << " ms";
    }
    // The clock reaches 3500 ms, which is 1000 + 2000 + 500. With nothing left in the queue the
    // banner hides and also empties its text.
    Advance(1);
    EXPECT_FALSE(banner.IsWindowVisible());
    EXPECT_FALSE(banner.IsBusy());
    EXPECT_EQ(banner.GetText(), L"");
}

TEST_F(BannerTest, AFlushDropsTheQueueAndShowsAtOnce) {
    banner.ShowText(L"first", 1000, false);
    banner.ShowText(L"second", 1000, false);
    Advance(300);
    // The flush comes at 300 ms, with 700 ms of the first text left and the second waiting. The
    // new text gets its full 700 ms from here and ends at 1000 ms; a second text still in the
    // queue would show at that moment and fail the last check.
    banner.ShowText(L"now", 700, true);
    Pump();
    EXPECT_TRUE(Showing(L"now"));
    EXPECT_EQ(banner.QueuedCount(), 0u);
    Advance(699);
    EXPECT_TRUE(Showing(L"now"));
    Advance(1);
    EXPECT_FALSE(banner.IsWindowVisible());
}

TEST_F(BannerTest, ClearHidesAtOnceAndLaterTicksDoNothing) {
    banner.ShowText(L"first", 1000, false);
    banner.ShowText(L"second", 1000, false);
    banner.ShowText(L"third", 1000, false);
    Advance(500);
    banner.Clear();
    Pump();
    EXPECT_FALSE(banner.IsWindowVisible());
    // Longer than the 3000 ms the three texts would have taken together, so a timer or a queued
    // text that outlived Clear would show up in this stretch.
    Advance(5000);
    EXPECT_FALSE(banner.IsWindowVisible());
    EXPECT_FALSE(banner.IsBusy());
    EXPECT_EQ(banner.GetText(), L"");
}

TEST_F(BannerTest, AModeChangeRestacksWithoutRestartingTheTime) {
    Cover cover;
    cover.SetBackgroundColor(RGB(200, 0, 0));
    // Created after the banner on the same rectangle, so the hit test at the centre tells which of
    // the two lies above.
    cover.Create(&page, place.left, place.top, place.right, place.bottom);
    cover.Show();
    banner.ShowText(L"text", 1000, false);
    Pump();
    EXPECT_FALSE(OnTop()) << "mode 0 lies under the page's other windows";
    Advance(600);
    // At 600 ms of the text's 1000. The mode changes from here on must leave the remaining 400 ms
    // as they are.
    banner.SetOverlayMode(1);
    Pump();
    EXPECT_TRUE(OnTop());
    // The short text's box does not reach the banner's last three rows, so in mode 1 they show the
    // video key colour across the whole width.
    EXPECT_TRUE(AreaIs(RECT{place.left, place.bottom - 3, place.right, place.bottom}, kVideoKeyColour));
    banner.SetOverlayMode(0);
    Pump();
    EXPECT_FALSE(OnTop());
    banner.SetOverlayMode(2);
    // 600 + 399 = 999 ms. A mode change that restarted the time would keep the banner up well past
    // the next millisecond.
    Advance(399);
    EXPECT_TRUE(OnTop());
    Advance(1);
    EXPECT_FALSE(banner.IsWindowVisible()) << "gone at 1000 ms, as first set";
}

TEST_F(BannerTest, AtMostThirtyTwoTextsWaitAndLaterOnesAreDroppedWithADebugLine) {
    banner.ShowText(L"showing", 1000, false);
    // The first text is already showing and takes no place in the queue, so "queued 0" to "queued
    // 31" fit and the last eight are dropped.
    for (int i = 0; i < 40; ++i) banner.ShowText(L"queued " + std::to_wstring(i), 1000, false);
    EXPECT_EQ(banner.QueuedCount(), kBannerQueueLimit);
    // Ending the capture hands over the debug text gathered so far. A new capture starts straight
    // after, so that one is running again for the rest of the test.
    const std::wstring debug = PlatformDebug_EndCapture();
    PlatformDebug_BeginCapture();
    EXPECT_NE(debug.find(L"queue full"), std::wstring::npos);
    // "showing" ends at 1000 ms and "queued n" starts at (n + 1) * 1000 ms, so the last text that
    // was kept, number 31, starts at exactly 32000 ms.
    Advance(32 * 1000);
    EXPECT_TRUE(Showing(L"queued 31"));
}

TEST_F(BannerTest, ALongTextsBoxStaysInsideTheBanner) {
    std::wstring text;
    // 60 times 15 characters gives 900, far more than the banner holds. The box is then cut to the
    // banner's full width and height instead of growing past them.
    for (int i = 0; i < 60; ++i) text += L"course message ";
    banner.SetOverlayMode(2);
    banner.ShowText(text, 1000, false);
    Pump();
    const RECT box = banner.TextBox();
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, banner.GetWidth());
    EXPECT_EQ(box.bottom, banner.GetHeight());
    // The flush matters here: without it "Go" would wait behind the long text and TextBox would
    // still describe that one.
    banner.ShowText(L"Go", 1000, true);
    const RECT small = banner.TextBox();
    EXPECT_GT(small.left, 10);
    // Left plus right equal to the width means equal margins on both sides. A box from 40 to 160
    // in a banner of 200 is centred, for example.
    EXPECT_EQ(small.left + small.right, banner.GetWidth());
    EXPECT_LT(small.bottom, banner.GetHeight());
}

class TenInchBannerTest : public BannerTest {
protected:
    TenInchBannerTest() : BannerTest(1024, 600) {}
};

// The 10-inch banner holds two lines of its style: a message that needs more
// takes the smaller style and fits; a short one after it is back in the
// banner's style.
TEST_F(TenInchBannerTest, AMessageLongerThanTheBannersLinesTakesTheSmallerStyle) {
    const std::wstring longText = L"Please hold the hand grips with both hands. Change the level with the arrows.";
    // The room for the text is ten pixels less than the banner in each direction.
    const int width = banner.GetWidth() - 10, height = banner.GetHeight() - 10;
    // A precondition of the test: in the banner's usual style the text must really be too high, or
    // the smaller style would prove nothing.
    ASSERT_GT(CTextElement(longText, TextStyle(workoutstyles::kBanner)).MeasureWrapped(width), height);
    banner.ShowText(longText, 1000, false);
    banner.ShowText(L"Go", 1000, false);
    Pump();
    // The style follows the text that is showing; the short one waiting behind it has no say yet.
    EXPECT_EQ(banner.GetTextStyle(), TextStyle(workoutstyles::kLongBanner));
    EXPECT_LE(CTextElement(longText, banner.GetTextStyle()).MeasureWrapped(width), height);
    Advance(1000);
    EXPECT_TRUE(Showing(L"Go"));
    EXPECT_EQ(banner.GetTextStyle(), TextStyle(workoutstyles::kBanner));
}

// ---- the ticker ----

class TickerTest : public WidgetTest {
protected:
    TickerTest() {
        strip = g_layoutMetrics->workout.childRectB;
        ticker.Create(&page, strip.left, strip.top, strip.right, strip.bottom, GetImage(g_imageModule, 579));
        Pump();
    }
    // Counts the timer messages that reached the ticker's window while the clock moved. The log is
    // cleared first, so ticks and other messages from before the call are lost to later checks.
    size_t BlinksIn(DWORD ms) {
        ClearLog();
        Advance(ms);
        size_t blinks = 0;
        for (const guitest::Dispatched& d : LogOf(WM_TIMER))
            if (d.hwnd == ticker.m_hWnd) ++blinks;
        return blinks;
    }
    // Takes every second pixel in both directions, about a quarter of the strip, which is enough
    // to see a text or a picture appear.
    std::vector<COLORREF> StripPixels() const {
        std::vector<COLORREF> pixels;
        for (int y = strip.top; y < strip.bottom; y += 2)
            for (int x = strip.left; x < strip.right; x += 2) pixels.push_back(Pixel(x, y));
        return pixels;
    }
    static size_t Differences(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
        size_t n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
        return n;
    }

    RECT strip;
    CMessageTicker ticker;
};

TEST_F(TickerTest, TheHoldGripsNoticeTwiceRunsOneBlink) {
    ticker.ShowBlinkingText(L"Please hold the grips");
    Advance(1000);
    // Comes 1000 ms into the first blink period. Had the first timer kept running, it would tick
    // 1000 ms from here and fail the check of 1999 quiet milliseconds.
    ticker.ShowBlinkingText(L"Please hold the grips");
    Pump();
    EXPECT_TRUE(ticker.IsWindowVisible());
    EXPECT_EQ(ticker.GetMode(), CMessageTicker::kStatic);
    EXPECT_EQ(ticker.GetBlinkTimer(), TIMER_TICKER_BLINK);
    EXPECT_EQ(BlinksIn(1999), 0u) << "the second notice starts the blink again";
    EXPECT_EQ(BlinksIn(1), 1u);
    EXPECT_EQ(ticker.GetCurrentStyle(), TextStyle(workoutstyles::kTickerAlternate));
    // The period is 2000 ms and every tick swaps the two styles, so the second tick brings back
    // the first style.
    EXPECT_EQ(BlinksIn(2000), 1u);
    EXPECT_EQ(ticker.GetCurrentStyle(), TextStyle(workoutstyles::kTicker));
    ticker.Stop();
    Pump();
    EXPECT_FALSE(ticker.IsWindowVisible());
    // Three periods long, so a timer left running by Stop would be counted.
    EXPECT_EQ(BlinksIn(6000), 0u);
}

TEST_F(TickerTest, ThePagesPictureIsDecodedOnlyWhenTheStripFirstShows) {
    EXPECT_EQ(ImageCacheBytes(), 0u) << "a ticker made with its page decodes nothing";
    // Taken while the strip is still hidden, to compare with the same pixels once it shows.
    const std::vector<COLORREF> before = StripPixels();
    ticker.ShowBlinkingText(L"Please hold the grips");
    Pump();
    EXPECT_GT(ImageCacheBytes(), 0u);
    EXPECT_GT(Differences(before, StripPixels()), 20u) << "the strip shows the page's picture and the notice";
}

TEST_F(TickerTest, StopWithNothingShownLeavesItHiddenWithoutATimer) {
    ticker.Stop();
    Pump();
    EXPECT_FALSE(ticker.IsWindowVisible());
    EXPECT_EQ(ticker.GetBlinkTimer(), 0u);
    EXPECT_EQ(BlinksIn(5000), 0u);
    EXPECT_EQ(ticker.GetMode(), CMessageTicker::kIdle);
}

TEST_F(TickerTest, AScrollRequestWithAnEmptyQueueDoesNothing) {
    // Posts the scroll message straight to the ticker's thread. QueueScroll would add a text
    // first, and the thread has to cope with finding none.
    PostThreadMessageW(ticker.GetThreadId(), WM_TICKER_SCROLL, 0, 0);
    Pump();
    Advance(200);
    EXPECT_FALSE(ticker.IsWindowVisible());
    EXPECT_EQ(ticker.GetMode(), CMessageTicker::kIdle);
}

TEST_F(TickerTest, AQueuedTextCrossesTheStripAndTheStripHides) {
    const std::wstring text = L"Course message";
    CTextElement measure(text, TextStyle(workoutstyles::kTicker));
    const int width = strip.right - strip.left, textWidth = measure.GetTextWidth();
    // The text moves 3 pixels every 40 ms and has to cover the strip's width plus its own. A strip
    // of 600 and a text of 150 would need 750 / 3 + 1 = 251 steps, or 10040 ms.
    const DWORD crossing = (DWORD)((width + textWidth) / 3 + 1) * 40;
    ticker.QueueScroll(text);
    Pump();
    EXPECT_TRUE(ticker.IsWindowVisible());
    EXPECT_EQ(ticker.GetMode(), CMessageTicker::kScrolling);
    const std::vector<COLORREF> start = StripPixels();
    Advance(40 * (DWORD)(width / 2 / 3), 40);
    EXPECT_GT(Differences(start, StripPixels()), 20u) << "the text is half way across";
    // Subtracts the steps already made and stops two steps short of the crossing, where the strip
    // must still be visible. The next 160 ms end two steps past it.
    Advance(crossing - 40 * (DWORD)(width / 2 / 3) - 80, 40);
    EXPECT_TRUE(ticker.IsWindowVisible());
    Advance(160, 40);
    EXPECT_FALSE(ticker.IsWindowVisible());
    EXPECT_EQ(ticker.GetMode(), CMessageTicker::kIdle);
}

TEST_F(TickerTest, StopInTheMiddleOfAScrollHidesTheStripWithinAStep) {
    ticker.QueueScroll(L"first");
    ticker.QueueScroll(L"second");
    Pump();
    Advance(400, 40);
    ASSERT_TRUE(ticker.IsWindowVisible());
    // Ten steps into the first text. Stop has to end the scroll that is running and also drop the
    // second text, which is still queued.
    ticker.Stop();
    Advance(40, 40);
    EXPECT_FALSE(ticker.IsWindowVisible());
    EXPECT_EQ(ticker.GetMode(), CMessageTicker::kIdle);
    EXPECT_EQ(ticker.QueuedCount(), 0u);
    Advance(2000, 40);
    EXPECT_FALSE(ticker.IsWindowVisible()) << "the second text went with the queue";
}

TEST_F(TickerTest, DestroyingTheTickerEndsItsThreadEvenInAScroll) {
    for (bool scrolling : {false, true}) {
        auto other = std::make_unique<CMessageTicker>();
        other->Create(&page, strip.left, strip.top, strip.right, strip.bottom, nullptr);
        if (scrolling) {
            other->QueueScroll(L"text");
            Pump();
            Advance(80, 40);
            ASSERT_EQ(other->GetMode(), CMessageTicker::kScrolling);
        }
        // The handle is opened while the ticker can still tell its thread's id. It also keeps the
        // thread object valid after the thread has ended, so that it can be waited on.
        HANDLE thread = OpenThread(THREAD_ALL_ACCESS, FALSE, other->GetThreadId());
        ASSERT_NE(thread, nullptr);
        other.reset();
        // A wait of zero does not give the thread any more time: it must have ended before the
        // destructor returned.
        EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << (scrolling ? "scrolling" : "idle");
        CloseHandle(thread);
    }
}

// The banner draws with the ticker style on the GUI thread while the thread
// scrolls with its own copy: the global style holds no font between the
// banner's drawings, whatever the thread does (and the thread sanitizer
// watches the two).
TEST_F(TickerTest, TheBannerDrawsWhileTheTickerScrolls) {
    const RECT& place = g_layoutMetrics->workout.childRectD;
    CMessageBanner banner;
    banner.Create(&page, place.left, place.top, place.right, place.bottom);
    ticker.QueueScroll(L"A course message that takes its time to cross the strip");
    Pump();
    ASSERT_EQ(ticker.GetMode(), CMessageTicker::kScrolling);
    EXPECT_EQ(TextStyle(workoutstyles::kTicker)->GetFontHandle(), nullptr);
    // 25 rounds of 40 ms move the scrolling text by about 75 pixels, so it is still crossing at
    // the end. The flush makes each round show a new banner text at once instead of filling the
    // queue.
    for (int i = 0; i < 25; ++i) {
        banner.ShowText(L"Banner " + std::to_wstring(i), 1000, true);
        Pump();
        Advance(40, 40);
        EXPECT_EQ(TextStyle(workoutstyles::kTicker)->GetFontHandle(), nullptr);
    }
    EXPECT_EQ(ticker.GetMode(), CMessageTicker::kScrolling);
    EXPECT_TRUE(banner.IsWindowVisible());
}

}  // namespace
