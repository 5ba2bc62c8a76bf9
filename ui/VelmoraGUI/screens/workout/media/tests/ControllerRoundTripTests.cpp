// The media windows with the media controllers on the simulator: a
// generated USB drive browsed, played, timed and sought through the USB
// window; the docked player's lists through the iPod window; the USB video
// shown through the pane's colour key by the display's overlay.
//
// Until the main window and the workout page exist, two stand-ins take
// their hops: "main" owns the controller and passes its reports to "page",
// which passes them to the media window (its parent) and posts the window's
// commands to the controller's thread, stopping a running selection first;
// list entries travel as heap copies on every hop.
#include "DeviceTestHooks.h"
#include "GuiTestHooks.h"
#include "MediaTestHooks.h"
#include "MediaTestSupport.h"
#include "device/Simulator.h"
#include "playback/IPodPlayerController.h"
#include "playback/USBPlayerController.h"
#include "playback/tests/MediaFixture.h"
#include "playback/tests/TestDrive.h"

#include <chrono>
#include <thread>

std::shared_ptr<CGPIO> MakeTestGpio();

using namespace mediascreentest;
namespace fs = std::filesystem;

namespace {

bool IsReport(UINT message) {
    return (message >= WM_MEDIA_LIST_ITEM && message <= WM_MEDIA_SELECTION_DONE) || message == WM_MEDIA_NAV_STATE;
}

bool IsCommand(UINT message) {
    return (message >= WM_MEDIA_SELECT_ITEM && message <= WM_MEDIA_END_REWIND) || message == WM_MEDIA_SET_VIDEO_RECT ||
           message == WM_MEDIA_GET_NEXT_TRACKS || message == WM_MEDIA_SEEK;
}

// The two stand-ins around one media window and one controller thread.
class ConsoleStandIn {
public:
    template <class Controller>
    void Wire(CMediaWindow* window, Controller* controller, int width, int height) {
        _window = window;
        _post = [controller](UINT m, WPARAM w, LPARAM l) {
            controller->StopSelection();
            controller->PostMessage(m, w, l);
        };
        page.onMessage = [this](HWND, UINT m, WPARAM w, LPARAM l, LRESULT*) { return Page(m, w, l); };
        main.onMessage = [this](HWND, UINT m, WPARAM w, LPARAM l, LRESULT*) { return Main(m, w, l); };
        page.Create(nullptr, RECT{0, 0, width, height}, WS_VISIBLE | WS_POPUP);
        main.Create(HWND_MESSAGE, RECT{0, 0, 0, 0}, 0);
    }
    ~ConsoleStandIn() {
        DrainListEntries(main.Hwnd());
        DrainListEntries(page.Hwnd());
    }
    CWnd* Page() { return CWnd::FromHandle(page.Hwnd()); }

    guitest::TestWindow main{RGB(0, 0, 0)};
    guitest::TestWindow page{RGB(0, 0, 0)};
    std::vector<Posted> commands;  // what reached the controller

private:
    bool Main(UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_MEDIA_LIST_ITEM) ForwardListEntry(page.Hwnd(), wParam, lParam);
        else if (IsReport(message)) ::PostMessageW(page.Hwnd(), message, wParam, lParam);
        return message >= WM_USER;
    }
    bool Page(UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_MEDIA_LIST_ITEM) {
            ForwardListEntry(_window->m_hWnd, wParam, lParam);
        } else if (message == WM_MEDIA_NAV_STATE) {
            // As the workout page does: the controller settles the USB video flag.
            if (auto* usb = dynamic_cast<CUsbMediaScreen*>(_window)) {
                usb->SetVideoPending(false);
                if (lParam == 0 || lParam == 1) usb->GetPane().SetVideoFlag(lParam == 0);
            }
        } else if (IsReport(message)) {
            ::PostMessageW(_window->m_hWnd, message, wParam, lParam);
        } else if (IsCommand(message)) {
            commands.push_back({message, wParam, lParam});
            _post(message, wParam, lParam);
        }
        return message >= WM_USER;
    }

    CMediaWindow* _window = nullptr;
    std::function<void(UINT, WPARAM, LPARAM)> _post;
};

class UsbRoundTrip : public controlstest::WindowTest {
protected:
    UsbRoundTrip() {
        mediatest::FreshSettings();
        UseConsolePacks(0);
    }
    ~UsbRoundTrip() override {
        if (controller) controller->Stop();
        window.reset();
        controller.reset();
        g_usbController = nullptr;
        plat::media::SetMediaBackend(nullptr);
    }
    void Song(const std::string& file, const testdrive::Tags& tags) {
        ASSERT_TRUE(testdrive::AddTagged(testdrive::BaseMp3(), fs::path(DeviceRoot().HostPath("hdd")) / file, tags));
    }
    // The controller started by "main", the window made on "page" and shown,
    // the drive connected: the top level listed.
    void Start() {
        controller = std::make_unique<USBPlayerController>();
        controller->Init(L"\\hdd", true);
        controller->_active = true;
        g_usbController = controller.get();
        window = std::make_unique<CUsbMediaScreen>();
        console.Wire(window.get(), controller.get(), ScreenWidth(), ScreenHeight());
        at = CSystemSettings::IsLargeScreen() ? g_layoutMetrics->workout.usbMediaWindowRect
                                              : g_layoutMetrics->workout.mediaWindowRect;
        window->CreatePanel(console.Page(), at.left, at.top, at.right, at.bottom);
        window->ShowAt(at.left, at.top, at.right, at.bottom, 579);
        ASSERT_TRUE(controller->Start(console.main.Hwnd()));
        Advance(5000, 100);  // the controller's start-up pause
        controller->Connect();
        Advance(1000, 100);
    }
    CUsbTrackPanel& Pane() { return window->GetPane(); }
    void TapRow(int row) {
        const RECT& pane = window->GetPlaces().pane;
        Tap(at.left + pane.left + 100, at.top + pane.top + row * kMediaRowPitch + 20 - Pane().List().GetScroll());
        Advance(200, 50);
    }

    ConsoleStandIn console;
    std::unique_ptr<USBPlayerController> controller;
    std::unique_ptr<CUsbMediaScreen> window;
    RECT at{};
};

// Songs: the lists, a song played with its text, time and bar, a seek from
// the bar, back up to the list at its place.
TEST_F(UsbRoundTrip, AGeneratedDrivesSongsListSelectPlayPositionAndProgress) {
    auto fake = std::make_shared<plat::media::FakeMediaBackend>();
    plat::media::FakeScript script;
    script.duration = 200;
    fake->SetDefaultScript(script);
    plat::media::SetMediaBackend(fake);
    Song("a.mp3", {"Alpha", "Ann", "First", "Rock"});
    Song("b.mp3", {"Beta", "Ann", "First", "Rock"});
    Song("c.mp3", {"Gamma & Delta", "Bob", "Second", "Pop"});
    Start();
    EXPECT_EQ(Pane().GetConnection(), MEDIA_CONNECTED);
    EXPECT_EQ(Pane().List().GetEntries(), (std::vector<std::wstring>{L"AUDIO", L"VIDEO"}));
    window->ShowAt(at.left, at.top, at.right, at.bottom, 579);
    Pump();
    EXPECT_TRUE(window->GetButton(CMediaWindow::kClose).IsShown());

    TapRow(0);
    EXPECT_EQ(Pane().List().GetEntries(), (std::vector<std::wstring>{L"SONGS", L"ARTIST", L"ALBUM", L"GENRE"}));
    EXPECT_TRUE(window->GetButton(CMediaWindow::kBack).IsShown());
    TapRow(0);
    EXPECT_EQ(Pane().List().GetEntries(),
              (std::vector<std::wstring>{L"SHUFFLE SONGS", L"Alpha", L"Beta", L"Gamma & Delta"}));
    EXPECT_EQ(Pane().List().GetLengths()[1], L"00:03");
    TapRow(2);
    EXPECT_EQ(console.commands.back(), (Posted{WM_MEDIA_SELECT_ITEM, 2, 0}));
    Advance(1000, 100);
    EXPECT_EQ(Pane().GetView(), CMediaPane::kNowPlayingView);
    EXPECT_EQ(Pane().GetTrackText(), L"Beta\nAnn\nFirst");
    fake->SetPosition(50);
    Advance(1000, 100);
    EXPECT_EQ(Pane().GetTimeText(), L"00:50 - 03:20 ");
    EXPECT_DOUBLE_EQ(Pane().GetProgress(), 0.25);
    EXPECT_EQ(Pane().GetStatusText(), L"Beta\nAnn\nFirst\r\n \r\n00:50 - 03:20 ");

    // A tap in the middle of the bar seeks the song to half its length.
    fake->ClearLog();
    const RECT& pane = window->GetPlaces().pane;
    const RECT bar = Pane().GetProgressRect();
    Tap(at.left + pane.left + (bar.left + bar.right) / 2, at.top + pane.top + bar.top + 2);
    Advance(200, 50);
    EXPECT_EQ(console.commands.back(), (Posted{WM_MEDIA_SEEK, 50, 0}));
    EXPECT_EQ(fake->Log(), (std::vector<std::string>{"PutCurrentPosition 100"}));

    // Back: the songs list comes again.
    const POINT back = {at.left + window->GetPlaces().buttons[0].x + 20, at.top + window->GetPlaces().buttons[0].y + 20};
    Tap(back.x, back.y);
    Advance(200, 50);
    EXPECT_EQ(console.commands.back(), (Posted{WM_MEDIA_UNDO_SELECT, 0, 0}));
    EXPECT_EQ(Pane().List().GetEntries().size(), 4u);
    EXPECT_EQ(Pane().GetView(), CMediaPane::kListView);
}

// A drive pulled and put back while a list waits in the console's queues:
// the controller frees and rebuilds its tree before the GUI reads a single
// entry. The entries are copies, so every hop reads what was sent (the
// address sanitizer checks that nothing reads a freed node), the
// connection reports that follow win, and the new top level shows.
TEST_F(UsbRoundTrip, ADriveReplacedWhileAListWaitsReadsOnlyCopies) {
    auto fake = std::make_shared<plat::media::FakeMediaBackend>();
    plat::media::SetMediaBackend(fake);
    for (int i = 0; i < 40; ++i) Song("s" + std::to_string(i) + ".mp3", {"Song " + std::to_string(i), "", "", ""});
    Start();
    TapRow(0);  // AUDIO
    ASSERT_EQ(Pane().List().GetEntries().front(), L"SONGS");
    // Only the worker runs from here until the pump: the GUI reads nothing.
    controller->PostMessage(WM_MEDIA_SELECT_ITEM, 0, 0);
    ASSERT_TRUE(PlatformClock_Settle(10000));
    controller->Disconnect();
    PlatformClock_Advance(1000);
    ASSERT_TRUE(PlatformClock_Settle(10000));
    controller->Connect();
    PlatformClock_Advance(1000);
    ASSERT_TRUE(PlatformClock_Settle(10000));
    ClearLog();
    Pump();
    EXPECT_EQ(LogOf(WM_MEDIA_LIST_ITEM).size(), 4u * (41 + 2));  // main, page, window and pane, both lists
    EXPECT_EQ(Pane().GetConnection(), MEDIA_CONNECTED);
    EXPECT_EQ(Pane().List().GetEntries(), (std::vector<std::wstring>{L"AUDIO", L"VIDEO"}));
}

// The docked player: its top level, its artists and an album's tracks with
// their lengths, through the iPod window.
TEST_F(MediaWindowTest, TheDockedPlayersListsReachTheIpodWindow) {
    mediatest::FreshSettings();
    PlatformDevice_Reset();
    auto input = std::make_shared<plat::media::FakeInputBackend>();
    plat::media::SetInputBackend(input);
    auto bus = std::make_shared<plat::FakeI2cBus>();
    plat::SetI2cBus(bus);
    std::shared_ptr<CGPIO> gpio = MakeTestGpio();
    IPodPlayerController ipod;
    ipod.Init(gpio.get());
    ConsoleStandIn console;
    window.reset(new CMediaSourceWnd);
    console.Wire(window.get(), &ipod, ScreenWidth(), ScreenHeight());
    window->CreatePanel(console.Page(), at.left, at.top, at.right, at.bottom);
    window->ShowAt(at.left, at.top, at.right, at.bottom, 579);
    ASSERT_TRUE(ipod.Start(console.main.Hwnd()));
    Advance(5000, 100);
    ASSERT_EQ(PlatformDevice_Control("dock insert video"), "ok");
    Advance(1500, 50);
    EXPECT_EQ(Pane().GetConnection(), MEDIA_CONNECTED);
    EXPECT_EQ(Pane().List().GetEntries(), (std::vector<std::wstring>{L"Audio", L"Video"}));
    const RECT& pane = window->GetPlaces().pane;
    auto tapRow = [&](int row) {
        Tap(at.left + pane.left + 100, at.top + pane.top + row * kMediaRowPitch + 20 - Pane().List().GetScroll());
        Advance(300, 50);
    };
    tapRow(0);  // Audio
    EXPECT_EQ(Pane().List().GetEntries().front(), L"Playlist");
    tapRow(1);  // Artist
    EXPECT_EQ(Pane().List().GetEntries(), (std::vector<std::wstring>{L"DJ Meridian", L"Nora Vale", L"The Ridgebacks",
                                                                     L"Tide & Stone", L"Unknown"}));
    tapRow(1);  // Nora Vale
    tapRow(0);  // Open Road
    ASSERT_EQ(Pane().List().GetEntries().size(), 4u);
    EXPECT_EQ(Pane().List().GetEntries()[1], L"Paper Lanterns");
    EXPECT_EQ(Pane().List().GetLengths()[1], L"03:18");
    EXPECT_EQ(console.commands.back(), (Posted{WM_MEDIA_SELECT_ITEM, 0, 0}));
    ipod.Stop();
    PlatformClock_AdvanceBy(20000, 500);
    window.reset();
    plat::media::SetInputBackend(nullptr);
    plat::SetI2cBus(nullptr);
    PlatformDevice_Reset();
}

// The USB video: the pane fills with the colour key and the display's
// overlay, fed by the real playback library, shows the frames in the
// rectangle the window posted (its pane on the page).
TEST_F(UsbRoundTrip, TheVideoShowsThroughThePanesColourKey) {
    ASSERT_TRUE(testmedia::CopyInto(DeviceRoot(), "hdd/clip.mp4", testmedia::Mp4()));
    Start();
    TapRow(1);  // VIDEO
    EXPECT_EQ(Pane().List().GetEntries(), std::vector<std::wstring>{L"clip"});
    const uint64_t before = plat::VideoOverlayGetState().framesPushed;
    TapRow(0);
    Advance(1000, 100);
    EXPECT_TRUE(Pane().HasVideo());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (plat::VideoOverlayGetState().framesPushed < before + 3 && std::chrono::steady_clock::now() < end) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const plat::VideoOverlayState overlay = plat::VideoOverlayGetState();
    EXPECT_GE(overlay.framesPushed, before + 3);
    EXPECT_TRUE(overlay.visible);
    const RECT& video = *window->GetPlaces().video;
    EXPECT_TRUE(controlstest::SameRect(overlay.rect, video));
    EXPECT_TRUE(AreaIs(video, 0x100010));
}

}  // namespace
