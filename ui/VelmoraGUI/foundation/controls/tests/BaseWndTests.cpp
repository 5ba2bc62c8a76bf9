// The window bases: showing and hiding by the shown flag, the parked
// pointer, backgrounds, transparent composition with underlays, the button
// list's release on pointer moves, reloads, the refresh timer and the
// shared status globals.
#include "ControlsTestSupport.h"
#include "foundation/TextElement.h"
#include "foundation/controls/wifi/WifiNetworks.h"
#include "foundation/controls/wifi/WifiPanel.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/controls/windows/ImageButton.h"

#include <gtest/gtest.h>

using namespace controlstest;

namespace {

constexpr COLORREF kUntouched = RGB(7, 7, 7);

POINT Cursor() {
    POINT p{};
    GetCursorPos(&p);
    return p;
}
bool Parked() { return Cursor().x == kParkedPointer.x && Cursor().y == kParkedPointer.y; }

// A surface of its own to draw into and read back.
class Surface {
public:
    Surface(int width, int height) : _memory(GetDC(nullptr), width, height), _width(width), _height(height) {
        FillRectColor(Dc(), RECT{0, 0, width, height}, kUntouched);
    }
    HDC Dc() const { return _memory.GetHdc(); }
    COLORREF At(int x, int y) const { return GetPixel(Dc(), x, y); }
    int Count(COLORREF colour) const {
        int n = 0;
        for (int y = 0; y < _height; ++y)
            for (int x = 0; x < _width; ++x) n += At(x, y) == colour;
        return n;
    }

private:
    CMemoryDC _memory;
    int _width, _height;
};

// A window that paints itself in one colour, with an optional KEY_COLOR
// stripe along its left edge.
class Painted : public CBaseWnd {
public:
    explicit Painted(COLORREF colour, int keyStripe = 0) : _colour(colour), _keyStripe(keyStripe) {
        SetPaintUnder(PaintUnder::kNothing);
    }
    void DrawContent(HDC dc) override {
        FillRectColor(dc, RECT{0, 0, GetWidth(), GetHeight()}, _colour);
        FillRectColor(dc, RECT{0, 0, _keyStripe, GetHeight()}, KEY_COLOR);
    }

private:
    COLORREF _colour;
    int _keyStripe;
};

class BaseWndTest : public controlstest::WindowTest {};

TEST_F(BaseWndTest, TheShownFlagNotTheVisibilityDecidesAndEveryShowParksThePointer) {
    CBaseWnd window;
    SetCursorPos(3, 3);
    ASSERT_TRUE(window.Create(Main(), 10, 20, 110, 70));
    EXPECT_TRUE(Parked());
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_TRUE(SameRect(window.GetRect(), RECT{10, 20, 110, 70}));

    SetCursorPos(3, 3);
    window.Show();
    EXPECT_TRUE(window.IsWindowVisible());
    EXPECT_TRUE(Parked());

    // Hidden behind the flag's back: a second Show does not call ShowWindow,
    // but parks the pointer again.
    ::ShowWindow(window, SW_HIDE);
    SetCursorPos(3, 3);
    window.Show();
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_TRUE(window.IsShown());
    EXPECT_TRUE(Parked());

    window.Hide();
    EXPECT_FALSE(window.IsShown());
    ::ShowWindow(window, SW_SHOW);
    window.Hide();  // hidden already by the flag: nothing
    EXPECT_TRUE(window.IsWindowVisible());
}

TEST_F(BaseWndTest, PaintBackgroundByColourOrImageAndNothingWithoutOne) {
    plat::PackWriter pack;
    pack.Add("PNG_IMAGES", 500, Picture(40, 30, kRed, RECT{0, 0, 10, 30}));
    UseImages(pack);
    CBaseWnd window;
    Surface surface(40, 30);
    EXPECT_FALSE(window.PaintBackground(0, 0, 40, 30, surface.Dc()));
    EXPECT_EQ(surface.Count(kUntouched), 40 * 30);
    EXPECT_FALSE(window.HasBackground());

    window.SetBackgroundColor(kBlue);
    EXPECT_TRUE(window.PaintBackground(5, 5, 15, 15, surface.Dc()));
    EXPECT_EQ(surface.Count(kBlue), 100);
    EXPECT_EQ(surface.At(5, 5), kBlue);

    // The part (5, 0, 25, 10) of the image lands at the origin, key pixels skipped.
    Surface second(40, 30);
    window.SetBackgroundImage(GetImage(g_imageModule, 500));
    EXPECT_TRUE(window.PaintBackground(5, 0, 25, 10, second.Dc()));
    EXPECT_EQ(second.At(0, 0), kUntouched);
    EXPECT_EQ(second.At(4, 9), kUntouched);
    EXPECT_EQ(second.At(5, 0), kRed);
    EXPECT_EQ(second.At(19, 9), kRed);
    EXPECT_EQ(second.At(20, 0), kUntouched);
    EXPECT_EQ(second.Count(kRed), 15 * 10);
    // A colour replaces the image.
    window.SetBackgroundColor(kGreen);
    EXPECT_EQ(window.GetBackgroundImage(), nullptr);
}

// A page with a blue background, an underlay (green with a key stripe) and a
// requester overlapping the underlay's lower right corner.
class Composition : public BaseWndTest {
protected:
    CBaseWnd page;
    Painted underlay{kGreen, 10};
    Painted requester{kRed};

    Composition() {
        page.Create(Main(), 0, 0, ScreenWidth(), ScreenHeight());
        page.SetBackgroundColor(kBlue);
        underlay.Create(&page, 100, 100, 300, 200);
        requester.Create(&page, 250, 150, 350, 250);
        page.AddUnderlay(&underlay);
        page.AddUnderlay(&requester);
        page.Show();
        underlay.Show();
        requester.Show();
        Pump();
    }
};

TEST_F(Composition, DrawToGivesTheBackgroundThenWhatVisibleUnderlaysShowOverTheRequester) {
    // The requester lies below the underlay: the overlap shows the underlay.
    Surface surface(100, 100);
    EXPECT_TRUE(page.DrawTo(&requester, 250, 150, 350, 250, surface.Dc()));
    EXPECT_EQ(surface.At(0, 0), kGreen);
    EXPECT_EQ(surface.At(49, 49), kGreen);
    EXPECT_EQ(surface.At(50, 0), kBlue);
    EXPECT_EQ(surface.At(0, 50), kBlue);
    EXPECT_EQ(surface.Count(kGreen), 50 * 50);  // the requester adds nothing to its own request

    // A null requester: the background only.
    Surface plain(100, 100);
    page.DrawTo(nullptr, 250, 150, 350, 250, plain.Dc());
    EXPECT_EQ(plain.Count(kBlue), 100 * 100);
}

TEST_F(Composition, TheUnderlayCopiesWhatTheScreenShowsThereTheRequesterToo) {
    // Raised above the underlay, the requester's own pixels are what the
    // screen shows in the overlap, and so what the underlay gives.
    requester.BringWindowToTop();
    Pump();
    Surface surface(100, 100);
    page.DrawTo(&requester, 250, 150, 350, 250, surface.Dc());
    EXPECT_EQ(surface.At(0, 0), kRed);
    EXPECT_EQ(surface.Count(kRed), 50 * 50);
    EXPECT_EQ(surface.Count(kBlue), 100 * 100 - 50 * 50);
}

TEST_F(Composition, HiddenOrDistantUnderlaysAddNothing) {
    underlay.Hide();
    Pump();
    Surface hidden(100, 100);
    page.DrawTo(&requester, 250, 150, 350, 250, hidden.Dc());
    EXPECT_EQ(hidden.Count(kBlue), 100 * 100);

    underlay.Show();
    RECT far{600, 400, 700, 500};
    underlay.SetWindowRect(&far, TRUE);
    EXPECT_TRUE(SameRect(underlay.GetRect(), far));
    Pump();
    Surface distant(100, 100);
    page.DrawTo(&requester, 250, 150, 350, 250, distant.Dc());
    EXPECT_EQ(distant.Count(kBlue), 100 * 100);

    // Moved over the requester with its key stripe at the overlap's left edge.
    RECT over{260, 100, 460, 200};
    underlay.SetWindowRect(&over, TRUE);
    Pump();
    Surface keyed(100, 100);
    page.DrawTo(&requester, 250, 150, 350, 250, keyed.Dc());
    EXPECT_EQ(keyed.At(5, 10), kBlue);    // left of the underlay
    EXPECT_EQ(keyed.At(15, 10), kBlue);   // its key stripe
    EXPECT_EQ(keyed.At(25, 10), kGreen);  // the rest of it
    EXPECT_EQ(keyed.At(25, 60), kBlue);   // below it
}

TEST_F(BaseWndTest, APointerMoveReleasesTheListedButtonsOnly) {
    CBaseWnd page;
    page.Create(Main(), 0, 0, ScreenWidth(), ScreenHeight());
    CImageButton listed, other;
    listed.Create(&page, nullptr, 0, 0, 10, 10, 1);
    other.Create(&page, nullptr, 0, 0, 100, 10, 2);
    page.AddButton(&listed);
    for (CImageButton* b : {&listed, &other}) {
        b->Show();
        b->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    }
    ReleaseCapture();
    ASSERT_TRUE(listed.IsPressed() && other.IsPressed());
    page.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(500, 500));
    EXPECT_FALSE(listed.IsPressed());
    EXPECT_TRUE(other.IsPressed());
}

TEST_F(BaseWndTest, MovesKeepTheWindowRectAndReloadsReachTextsImagesAndButtons) {
    plat::PackWriter pack;
    pack.Add("PNG_IMAGES", 501, Picture(30, 20, kRed));
    pack.Add("PNG_IMAGES", 502, Picture(60, 40, kGreen));
    UseImages(pack);
    DeviceRoot().WriteHostFile("Nand Flash/VelmoraStrings_en.dll", [] {
        plat::PackWriter strings;
        strings.AddStrings({{7, L"Start"}});
        return strings.Build();
    }());

    CBaseWnd page;
    page.Create(Main(), 0, 0, ScreenWidth(), ScreenHeight());
    ::MoveWindow(page, 30, 40, ScreenWidth(), ScreenHeight(), FALSE);  // WM_MOVE reaches OnMove
    EXPECT_TRUE(SameRect(page.GetRect(), RECT{30, 40, 30 + ScreenWidth(), 40 + ScreenHeight()}));

    CTextElement text(7, nullptr);
    EXPECT_EQ(text.GetText(), L"");  // no language library yet
    CImage* image = GetImage(g_imageModule, 501);
    image->Unload();
    CImageButton button;
    button.Create(&page, g_imageModule, 502, 0, 0, 0, 0);
    button.GetNormalImage()->Unload();
    page.AddReloadable(&text);
    page.AddReloadable(image);
    page.AddButton(&button);
    SetUILanguage(0);
    page.ReloadResources();
    EXPECT_EQ(text.GetText(), L"Start");
    EXPECT_NE(image->GetBitmap(), nullptr);
    EXPECT_NE(button.GetNormalImage()->GetBitmap(), nullptr);
}

class RefreshTimer : public CTimerWnd {
public:
    int ticks = 0;
    DECLARE_MESSAGE_MAP()
    void OnTimer(UINT_PTR id) {
        if (id == TIMER_REFRESH) ++ticks;
    }
};
BEGIN_MESSAGE_MAP(RefreshTimer, CTimerWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()

TEST_F(BaseWndTest, TheRefreshTimerRunsEverySecondFromStartToStop) {
    RefreshTimer window;
    window.Create(Main(), 0, 0, 10, 10);
    window.StartTimer();
    Advance(2500);
    EXPECT_EQ(window.ticks, 2);
    window.StartTimer();  // restarted: the next tick is a full second away
    Advance(900);
    EXPECT_EQ(window.ticks, 2);
    Advance(200);
    EXPECT_EQ(window.ticks, 3);
    window.StopTimer();
    Advance(3000);
    EXPECT_EQ(window.ticks, 3);
}

TEST_F(BaseWndTest, ATimerWindowMadeLaterLeavesTheStatusGlobalsAlone) {
    SetSafetyKeyOut(true);
    StageWifiStatus(false, true, KVTWifiInterface::WIFI_WAIT_FOR_IP, 0);
    SetWifiChosenNetwork(L"Gym Floor");
    {
        CTimerWnd window;
        window.Create(Main(), 0, 0, 10, 10);
    }
    EXPECT_TRUE(g_safetyKeyOut);
    EXPECT_TRUE(g_wifiConnecting);
    EXPECT_EQ(g_wifiChosenNetwork, L"Gym Floor");
    SetSafetyKeyOut(false);
    StageWifiStatus(false, false, 0, 0);
    SetWifiChosenNetwork(L"");
}

TEST(StatusGlobals, StartValuesBeforeAnyWindow) {
    // Each test case runs in a process of its own: these are the values that
    // static initialisation gave.
    EXPECT_FALSE(g_wifiConnecting);
    EXPECT_FALSE(g_safetyKeyOut);
    EXPECT_FALSE(g_wifiConnected);
    EXPECT_EQ(g_wifiState, 0);
    EXPECT_EQ(g_wifiJoinFrame, 0);
    EXPECT_TRUE(g_wifiChosenNetwork.empty());
}

}  // namespace
