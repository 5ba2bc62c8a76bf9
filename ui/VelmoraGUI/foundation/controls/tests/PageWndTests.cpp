// Pages and their shared objects: built by the first page, kept while any
// page lives, deleted with the last; the page overlay's re-parenting, its
// dimmed capture; the media hooks; the memory overlay's figures.
#include "ControlsTestSupport.h"
#include "core/Time.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/windows/MemoryOverlay.h"
#include "foundation/controls/windows/PageOverlay.h"
#include "foundation/controls/windows/PageWnd.h"

#include <gtest/gtest.h>

#include <memory>

using namespace controlstest;

namespace {

// What the fake media hooks saw.
struct HookLog {
    std::vector<CPageWnd*> created;
    // Counts calls of the delete hook, which takes no page, so there is no pointer to log.
    int deleted = 0;
    // Each call is logged as page and image number; the rectangle is dropped, so these tests don't
    // check it.
    std::vector<std::pair<CPageWnd*, int>> lists, panels;
    std::vector<bool> flags;
};
// Global because the hooks are lambdas without captures and can reach nothing else. It outlives a
// test, so each test that reads it resets it first.
HookLog g_hooks;
int g_fakeWindow;

// Filled by position, so the order of the lambdas must follow the members of PageMediaHooks; the
// first is createWindows.
const PageMediaHooks kFakeHooks = {
    [](CPageWnd* page) {
        g_hooks.created.push_back(page);
        g_pageShared._mediaSourceWindow = reinterpret_cast<CMediaSourceWnd*>(&g_fakeWindow);
        g_pageShared._usbMediaWindow = reinterpret_cast<CUsbMediaScreen*>(&g_fakeWindow);
    },
    [] {
        ++g_hooks.deleted;
        g_pageShared._mediaSourceWindow = nullptr;
        g_pageShared._usbMediaWindow = nullptr;
    },
    [](CPageWnd* page, RECT, int image) { g_hooks.lists.emplace_back(page, image); },
    [](CPageWnd* page, RECT, int image) { g_hooks.panels.emplace_back(page, image); },
    [](bool allowed) { g_hooks.flags.push_back(allowed); },
};

class PageTest : public WindowTest {
protected:
    PageTest() { UseConsolePacks(0); }
    // Takes the fake hooks out again, since they would otherwise stay set for the next test. A
    // page local to the test body is destroyed before this runs, so it still goes with the fakes
    // in place.
    ~PageTest() override { SetPageMediaHooks(PageMediaHooks{}); }

    HWND ParentOf(const CWnd* window) { return ::GetParent(window->m_hWnd); }
};

TEST_F(PageTest, TheFirstPageBuildsTheSharedObjectsAndTheLastDeletesThem) {
    g_hooks = HookLog{};
    SetPageMediaHooks(kFakeHooks);
    // Held by pointer so that the test can choose the order in which the pages die.
    auto first = std::make_unique<CPageWnd>(Main());
    CMemoryOverlay* overlay = g_pageShared._memoryOverlay;
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(g_pageShared._messagePopup, nullptr);
    EXPECT_EQ(ParentOf(g_pageShared._messagePopup), first->m_hWnd);
    EXPECT_EQ(ParentOf(overlay), first->m_hWnd);
    EXPECT_TRUE(SameRect(overlay->GetRect(), kMemoryOverlayRect));
    EXPECT_EQ(g_pageShared._signalImages[0], GetImage(g_imageModule, 665));
    EXPECT_EQ(g_pageShared._signalImages[1], GetImage(g_imageModule, 668));
    EXPECT_EQ(g_pageShared._signalImages[4], GetImage(g_imageModule, 665));
    EXPECT_EQ(g_pageShared._pendingImage, GetImage(g_imageModule, 721));
    EXPECT_EQ(g_hooks.created, std::vector<CPageWnd*>{first.get()});

    auto second = std::make_unique<CPageWnd>(Main());
    auto third = std::make_unique<CPageWnd>(Main());
    EXPECT_EQ(g_pageShared._pageCount, 3);
    EXPECT_EQ(g_pageShared._memoryOverlay, overlay);
    // Still one entry after three pages: the create hook runs for the page that builds the shared
    // objects, not for every page.
    EXPECT_EQ(g_hooks.created.size(), 1u);
    // The page overlay, unlike the memory overlay, belongs to one page, so each page must be the
    // parent of its own.
    for (CPageWnd* page : {first.get(), second.get(), third.get()}) {
        EXPECT_FALSE(page->IsWindowVisible());
        EXPECT_TRUE(SameRect(page->GetRect(), RECT{0, 0, ScreenWidth(), ScreenHeight()}));
        EXPECT_EQ(ParentOf(page->GetOverlay()), page->m_hWnd);
        EXPECT_FALSE(page->GetOverlay()->IsShown());
    }

    second->Show();  // takes the memory overlay
    EXPECT_EQ(ParentOf(overlay), second->m_hWnd);
    // The page that built the shared objects goes first. Windows destroys child windows with their
    // parent, so the memory overlay's window survives here because Show has just moved it to the
    // second page.
    first.reset();
    third.reset();
    EXPECT_EQ(g_pageShared._pageCount, 1);
    EXPECT_EQ(g_pageShared._memoryOverlay, overlay);
    EXPECT_TRUE(IsWindow(overlay->m_hWnd));
    EXPECT_EQ(g_hooks.deleted, 0);

    second.reset();
    EXPECT_EQ(g_pageShared._pageCount, 0);
    EXPECT_EQ(g_pageShared._memoryOverlay, nullptr);
    EXPECT_EQ(g_pageShared._messagePopup, nullptr);
    EXPECT_EQ(g_hooks.deleted, 1);
    EXPECT_EQ(g_pageShared._mediaSourceWindow, nullptr);

    // A page made after all went builds them anew.
    CPageWnd again(Main());
    EXPECT_NE(g_pageShared._memoryOverlay, nullptr);
    EXPECT_EQ(g_hooks.created.size(), 2u);
}

TEST_F(PageTest, MediaCallsGoThroughTheHooksOnlyWhileTheWindowsExist) {
    CPageWnd page(Main());
    EXPECT_EQ(g_pageShared._mediaSourceWindow, nullptr);  // no hooks: nothing made
    // With neither hooks nor windows these three calls must simply return; there is nothing to
    // compare, only that they get through.
    page.ShowMediaList(RECT{1, 2, 3, 4}, 579);
    page.ShowMediaPanel(RECT{1, 2, 3, 4}, 579);
    page.SetMediaListFlag(true);

    g_hooks = HookLog{};
    SetPageMediaHooks(kFakeHooks);
    page.ShowMediaList(RECT{1, 2, 3, 4}, 579);  // the windows were never made
    EXPECT_TRUE(g_hooks.lists.empty());
    // Called by hand because the page was built before the hooks were set. It fills both shared
    // window pointers, and from here the same calls reach the log.
    kFakeHooks.createWindows(&page);
    page.ShowMediaList(RECT{1, 2, 3, 4}, 579);
    // A different image number from the list call, so that a mix-up of the two hooks would show.
    page.ShowMediaPanel(RECT{5, 6, 7, 8}, 580);
    page.SetMediaListFlag(false);
    EXPECT_EQ(g_hooks.lists, (std::vector<std::pair<CPageWnd*, int>>{{&page, 579}}));
    EXPECT_EQ(g_hooks.panels, (std::vector<std::pair<CPageWnd*, int>>{{&page, 580}}));
    EXPECT_EQ(g_hooks.flags, std::vector<bool>{false});
}

TEST_F(PageTest, OverlayIdsTakeTheOverlayBackAndAMessageLeavesItWhereItIs) {
    CPageWnd page(Main()), other(Main());
    page.Show();
    other.Show();
    CPageOverlay* overlay = page.GetOverlay();
    // Puts the overlay under the wrong page on purpose: the message call must leave it there, and
    // the ids call must fetch it back.
    overlay->SetParent(&other);

    page.ShowOverlayMessage(true, L"Paused", L"Hold on");
    EXPECT_EQ(ParentOf(overlay), other.m_hWnd);
    EXPECT_TRUE(overlay->IsShown());
    EXPECT_EQ(overlay->GetTitle().GetText(), L"Paused");
    EXPECT_EQ(overlay->GetMessage().GetTextStyle(), TextStyle(74));

    page.ShowOverlayIds(true);
    EXPECT_EQ(ParentOf(overlay), page.m_hWnd);
    EXPECT_EQ(overlay->GetTitle().GetText(), LoadUIString(282));
    EXPECT_EQ(overlay->GetMessage().GetText(), LoadUIString(283));
    // The message call had set style 74, so the ids call has to set its own style and not rely on
    // what was there.
    EXPECT_EQ(overlay->GetMessage().GetTextStyle(), TextStyle(4));
    EXPECT_TRUE(overlay->IsWindowVisible());

    page.ShowOverlayIds(false);
    EXPECT_FALSE(overlay->IsWindowVisible());
    page.ShowOverlayMessage(false, L"", L"");  // hidden already: nothing
    EXPECT_FALSE(overlay->IsShown());
}

TEST_F(PageTest, AnOverlayShownTwiceShowsTheSecondCaptureDimmed) {
    CPageWnd page(Main());
    page.SetBackgroundColor(RGB(200, 100, 50));
    page.Show();
    // Paints the page before the first capture, so the two captures differ: the page's colour is
    // (200, 100, 50), the later fill (100, 250, 0).
    Pump();
    page.ShowOverlayMessage(true, L"First", L"");
    // The screen changes before the overlay ever painted; the second showing
    // takes it as it is then.
    HDC screen = GetDC(nullptr);
    FillRectColor(screen, RECT{0, 0, ScreenWidth(), ScreenHeight()}, RGB(100, 250, 0));
    ReleaseDC(nullptr, screen);
    page.ShowOverlayMessage(true, L"Second", L"");
    Pump();
    // Each channel is a fifth of the screen's: 100, 250, 0 becomes 20, 50, 0. Had the first
    // capture been kept, the page's colour would give 40, 20, 10.
    EXPECT_EQ(Pixel(5, 5), RGB(20, 50, 0));
    EXPECT_EQ(Pixel(ScreenWidth() - 5, ScreenHeight() - 5), RGB(20, 50, 0));

    // A repaint shows the same picture.
    FillRectColor(g_screenCapture.GetHdc(), RECT{0, 0, 10, 10}, RGB(0, 0, 0));
    // The black square was drawn into the stored capture, not on the screen. Its appearance shows
    // that a repaint copies the stored picture, and the unchanged pixel at x = 15, outside the
    // square, that it isn't dimmed again: that would give 4, 10, 0.
    page.GetOverlay()->Invalidate();
    Pump();
    EXPECT_EQ(Pixel(5, 5), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(15, 5), RGB(20, 50, 0));
}

TEST_F(PageTest, TheMemoryOverlayCountsChangesOfTheAvailableMemoryAndDrawsThemInWhite) {
    CPageWnd page(Main());
    page.SetBackgroundColor(RGB(0, 0, 90));
    page.Show();
    CMemoryOverlay* overlay = g_pageShared._memoryOverlay;
    EXPECT_EQ(overlay->GetStartTick(), GetTickCount());  // the manual clock stands still
    EXPECT_NE(overlay->GetIdleAtStart(), 0xFFFFFFFFu);
    EXPECT_STREQ(overlay->GetText(), L"");
    overlay->SendMessage(WM_TIMER, 7, 0);  // not its timer
    EXPECT_EQ(overlay->GetChangeCount(), 0);
    // SendMessage runs the handler at once, so no real timer has to fire. The first tick already
    // counts as a change.
    overlay->SendMessage(WM_TIMER, TIMER_MEMORY_OVERLAY, 0);
    EXPECT_EQ(overlay->GetChangeCount(), 1);
    EXPECT_GT(overlay->GetLastStatus().dwTotalPhys, 0u);
    std::wstring text = overlay->GetText();
    // Searching backwards from position 0 can only match at the start, so 0 means the text begins
    // with this line.
    EXPECT_EQ(text.rfind(L"Changes: 1\r\n", 0), 0u) << plat::ToUtf8(text);
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 6);

    overlay->Show();
    Pump();
    int light = 0;  // the small font's strokes are mostly anti-aliased
    // The background has no red or green, so a pixel bright in both must come from the white text.
    for (int y = 20; y < 110; ++y)
        for (int x = 850; x < 1000; ++x) light += GetRValue(Pixel(x, y)) > 200 && GetGValue(Pixel(x, y)) > 200;
    EXPECT_GT(light, 200);
    EXPECT_EQ(Pixel(999, 109), RGB(0, 0, 90));  // the page's background behind the text
}

TEST_F(PageTest, PagesBuiltAndDeletedLeaveNothingBehindForTheExit) {
    // As the program does it: pages made, shown, overlaid and deleted, then
    // the image cache freed; the process then returns from main and the
    // sanitizers look at what is left.
    for (int round = 0; round < 2; ++round) {
        std::vector<std::unique_ptr<CPageWnd>> pages;
        // The first of the four builds the shared objects, and showing the second makes them
        // change pages before the deletion.
        for (int i = 0; i < 4; ++i) pages.push_back(std::make_unique<CPageWnd>(Main()));
        pages[1]->Show();
        pages[1]->ShowOverlayIds(true);
        Pump();
        pages[1]->ShowOverlayIds(false);
        // Deletes all four pages, so the second round has to build the shared objects from nothing
        // again.
        pages.clear();
        EXPECT_EQ(g_pageShared._memoryOverlay, nullptr);
    }
}

}  // namespace
