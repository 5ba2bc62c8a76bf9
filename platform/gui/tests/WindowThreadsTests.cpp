// Windows and drawing across threads: a worker that shows a window and draws
// on its DC while the GUI thread paints and moves windows, windows of other
// threads, and windows whose thread ends.
#include "GuiTestFixture.h"
#include "LayerThread.h"
#include "core/Sync.h"

using namespace guitest;

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 200);
constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kFrameA = RGB(200, 0, 0);
constexpr COLORREF kFrameB = RGB(200, 100, 0);
constexpr COLORREF kFinal = RGB(200, 200, 200);
constexpr UINT kDone = WM_USER + 7;

class WindowThreadsTest : public GuiTestFixture {
protected:
    WindowThreadsTest() : GuiTestFixture(400, 300) {}
};

void Fill(HDC dc, int width, int height, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
}

// A popup's animation thread: it shows the window, then draws frame after
// frame on the window's DC while the GUI thread moves it around and repaints
// what lies beside and behind it. No frame may land outside the popup's
// place at the moment it is drawn: the sibling and the background show their
// own colour only, the popup shows the last frame whole.
TEST_F(WindowThreadsTest, AWorkerDrawsOnAWindowWhileTheGuiThreadPaints) {
    TestWindow background(kBlue), sibling(kGreen), popup;
    background.Create(nullptr, {0, 0, 400, 300});
    sibling.Create(background, {300, 0, 400, 100});
    popup.Create(background, {0, 50, 100, 150}, 0);
    // The worker draws the popup; its own paint only validates.
    popup.onMessage = [](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message != WM_PAINT) return false;
        ValidateRect(hwnd, nullptr);
        return true;
    };
    bool done = false;
    background.onMessage = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == kDone) done = true;
        return false;
    };
    Pump();
    DWORD gui = GetCurrentThreadId();
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND popupHwnd = popup.Hwnd(), backgroundHwnd = background.Hwnd();
    int frames = 0;

    testsupport::LayerThread worker([&] {
        ShowWindow(popupHwnd, SW_SHOW);
        BringWindowToTop(popupHwnd);
        HDC dc = GetDC(popupHwnd);
        while (WaitForSingleObject(stop, 0) == WAIT_TIMEOUT) Fill(dc, 100, 100, ++frames % 2 ? kFrameA : kFrameB);
        Fill(dc, 100, 100, kFinal);
        ReleaseDC(popupHwnd, dc);
        PostMessageW(backgroundHwnd, kDone, 0, 0);
    });

    // The worker's ShowWindow waits for this thread to handle WM_SHOWWINDOW.
    MSG msg;
    while (!IsWindowVisible(popup)) PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    for (int i = 0; i < 300; ++i) {
        int x = (i * 37) % 300;  // crosses the sibling's place now and then
        MoveWindow(popup, x, 50 + (i % 3) * 20, 100, 100, TRUE);
        InvalidateRect(background, nullptr, FALSE);
        UpdateWindow(background);
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    MoveWindow(popup, 0, 150, 100, 100, TRUE);
    SetEvent(stop);
    worker.Join();
    Pump();
    CloseHandle(stop);

    EXPECT_TRUE(done);
    EXPECT_GT(frames, 0);
    EXPECT_EQ(popup.Of(WM_SHOWWINDOW).at(0).thread, gui);  // sent over to the window's thread
    EXPECT_TRUE(AreaIs({0, 150, 100, 250}, kFinal));
    EXPECT_TRUE(AreaIs({300, 0, 400, 100}, kGreen));
    EXPECT_EQ(CountOther({0, 0, 400, 300}, kBlue), 100 * 100 + 100 * 100);
}

// A window of another thread gets its touches and paints on that thread.
TEST_F(WindowThreadsTest, AWindowsMessagesRunOnItsOwnThread) {
    TestWindow window(kGreen);
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD workerId = 0;
    HANDLE thread = testsupport::StartLayerThread(
        [&] {
            window.Create(nullptr, {100, 100, 200, 200});
            SetEvent(ready);
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
            DestroyWindow(window);
            return DWORD{0};
        },
        &workerId);
    WaitForSingleObject(ready, INFINITE);
    Pump();
    EXPECT_TRUE(AreaIs({100, 100, 200, 200}, kGreen));
    Tap(150, 150);
    std::vector<Seen> downs = window.Of(WM_LBUTTONDOWN), paints = window.Of(WM_PAINT);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].thread, workerId);
    ASSERT_FALSE(paints.empty());
    EXPECT_EQ(paints[0].thread, workerId);

    // Moving it from here sends WM_MOVE over and waits for it.
    MoveWindow(window, 0, 0, 100, 100, TRUE);
    ASSERT_EQ(window.Count(WM_MOVE), 1);
    EXPECT_EQ(window.Of(WM_MOVE)[0].thread, workerId);

    PostThreadMessageW(workerId, WM_QUIT, 0, 0);
    testsupport::JoinLayerThread(thread);
    CloseHandle(ready);
    Pump();
    EXPECT_TRUE(AreaIs({0, 0, 400, 300}, RGB(0, 0, 0)));
}

// A thread that ends without destroying its windows loses them; what they
// covered is painted again.
TEST_F(WindowThreadsTest, WindowsOfAnEndedThreadLeaveTheScreen) {
    TestWindow page(kBlue);
    page.Create(nullptr, {0, 0, 400, 300});
    HWND child = nullptr;
    {
        testsupport::LayerThread worker([&] {
            static TestWindow leftBehind(kGreen);
            child = leftBehind.Create(page, {10, 10, 110, 110});
        });
    }
    EXPECT_FALSE(IsWindow(child));
    Pump();
    EXPECT_TRUE(AreaIs({0, 0, 400, 300}, kBlue));
}

}  // namespace
