// The media windows' scenes.
#include "MediaScenes.h"

#include "CriticalSection.h"
#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "playback/MediaListEntry.h"
#include "screens/workout/media/MediaSourceWnd.h"
#include "screens/workout/media/UsbMediaScreen.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

#include <cstring>
#include <string>

namespace {

constexpr int kWorkoutBackground = 579;

// The workout page as far as the scenes need it: a window with its
// background.
using HostPage = CBaseWnd;

enum class Kind { Ipod, Usb };
enum class View { NotConnected, TopLevel, TrackList, NowPlaying, Loading };

// The page, the window on it, and what the track report points to.
class MediaScene : public SceneWindows {
public:
    // The window goes before the page it sits on, and both before trackText and trackLock, whose
    // addresses the window was given. Left to member order, the text and lock would be destroyed
    // first.
    ~MediaScene() override {
        window.reset();
        page.reset();
    }
    std::unique_ptr<HostPage> page;
    std::unique_ptr<CMediaWindow> window;
    std::wstring trackText;
    CriticalSection trackLock;
};

struct Track {
    const wchar_t* name;
    // In seconds: 3725 is 1 hour, 2 minutes and 5 seconds, the one track here longer than an hour.
    int seconds;
};

// Short and long names, an unknown length and a Japanese title.
constexpr Track kTracks[] = {
    {L"Morning Run", 215},         {L"Paper Lanterns", 198}, {L"Coastal Ride (Extended Summer Mix)", 412},
    {L"Tide & Stone", -1},         {L"\u6771\u4EAC\u306E\u591C", 263}, {L"Hill Repeats", 187},
    {L"Long Way Home", 3725},      {L"Cool Down", 305},      {L"Open Road", 244},
    {L"Second Wind", 199},
};

// Posted messages wait in the queue, so nothing a scene reports takes effect before the next pump.
void Post(CMediaWindow& window, UINT message, WPARAM wParam, LPARAM lParam) {
    ::PostMessageW(window.m_hWnd, message, wParam, lParam);
}

void SendList(CMediaWindow& window, const std::vector<MediaListEntry>& entries) {
    // The count goes ahead of the entries, and each entry carries it again.
    Post(window, WM_MEDIA_LIST_BEGIN, entries.size(), 0);
    for (const MediaListEntry& entry : entries) PostListEntry(window.m_hWnd, entry, (int)entries.size());
}

std::vector<MediaListEntry> TopLevel(Kind kind) {
    if (kind == Kind::Ipod) return {{L"Audio", 0, MEDIA_ENTRY_TOP_LEVEL, -1}, {L"Video", 1, MEDIA_ENTRY_TOP_LEVEL, -1}};
    // The capitals matter: the USB window knows its top level by a first entry that is exactly
    // "AUDIO".
    return {{L"AUDIO", 0, MEDIA_ENTRY_TOP_LEVEL, -1}, {L"VIDEO", 1, MEDIA_ENTRY_TOP_LEVEL, -1}};
}

std::vector<MediaListEntry> Tracks() {
    std::vector<MediaListEntry> entries;
    // The size is read before the push, so the entries are numbered from 0.
    for (const Track& t : kTracks) entries.push_back({t.name, (int)entries.size(), MEDIA_ENTRY_TRACK, t.seconds});
    return entries;
}

void Tap(CMediaPane& pane, int row) {
    // The middle of the row in an unscrolled list: row 1 gives y 60. The handlers are called
    // directly, without the queue, so the list must already have been pumped in.
    const CPoint at(100, row * 40 + 20);
    pane.OnLButtonDown(0, at);
    pane.OnLButtonUp(0, at);
}

// What the controller reports and the user does, from the shown window to
// `view`.
void Bring(MediaScene& scene, Kind kind, View view, const std::function<void()>& pump) {
    // The views build on one another: each later one passes through the top level, and the
    // function returns as soon as the wanted one is reached.
    CMediaWindow& window = *scene.window;
    CMediaPane& pane = window.Pane();
    if (view == View::NotConnected) return;
    Post(window, WM_MEDIA_CONNECTION, MEDIA_CONNECTED, kind == Kind::Usb ? 100 : 1);
    SendList(window, TopLevel(kind));
    pump();
    if (view == View::TopLevel) return;
    // The plain host page sends no answer to the selection, so for the loading view the tap is the
    // last step.
    Tap(pane, view == View::Loading ? 1 : 0);
    pump();
    if (view == View::Loading) return;
    if (view == View::TrackList) {
        SendList(window, Tracks());
        pump();
        // y 100 lies in the band from 80 to 119. No button-up follows, which keeps the row pressed
        // for the picture.
        pane.OnLButtonDown(0, CPoint(100, 2 * 40 + 20));  // held down on the third row
        return;
    }
    // The two kinds separate their lines differently, "\r\n" for the iPod and "\n" for USB. The
    // text is kept in the scene because the message below carries only its address, and that is
    // read after this function has returned, in the caller's pump.
    scene.trackText = kind == Kind::Ipod ? L"Paper Lanterns\r\nNora Vale\r\nOpen Road" : L"Alpha\nAnn\nFirst";
    Post(window, WM_MEDIA_SELECTION_DONE, 0, 0);
    Post(window, WM_MEDIA_PLAY_STATUS, 1, 0);
    Post(window, WM_MEDIA_PLAY_FLAGS, 1, 0);
    Post(window, WM_MEDIA_TRACK_INFO, (WPARAM)&scene.trackText, (LPARAM)&scene.trackLock);
    // 83 of 198 seconds is 1:23 of 3:18, so the bar stands at about two fifths.
    Post(window, WM_MEDIA_POSITION, 83, 198);
}

// Kind and view are template parameters so that each pair is a plain function whose address fits
// the scene table.
template <Kind kind, View view>
std::unique_ptr<SceneWindows> Build(CWnd* parent, const std::function<void()>& pump) {
    auto scene = std::make_unique<MediaScene>();
    scene->page = std::make_unique<HostPage>();
    scene->page->Create(parent, 0, 0, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight());
    scene->page->SetBackgroundImage(GetImage(g_imageModule, kWorkoutBackground));
    scene->page->Show();
    const WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    RECT at = m.mediaWindowRect;
    if (kind == Kind::Ipod) {
        scene->window = std::make_unique<CMediaSourceWnd>();
    } else {
        scene->window = std::make_unique<CUsbMediaScreen>();
        // Only the USB window has a place of its own on the large screen; otherwise both kinds
        // share one rectangle.
        if (CSystemSettings::IsLargeScreen()) at = m.usbMediaWindowRect;
    }
    scene->window->CreatePanel(scene->page.get(), at.left, at.top, at.right, at.bottom);
    scene->window->ShowAt(at.left, at.top, at.right, at.bottom, kWorkoutBackground);
    // The showing is handled before the first report is posted, and the pump after Bring handles
    // what it left in the queue.
    pump();
    Bring(*scene, kind, view, pump);
    pump();
    return scene;
}

}  // namespace

const std::vector<GalleryScene>& MediaScenes() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<GalleryScene> scenes = {
        {"ipod-not-connected", &Build<Kind::Ipod, View::NotConnected>},
        {"ipod-top-level", &Build<Kind::Ipod, View::TopLevel>},
        {"ipod-track-list", &Build<Kind::Ipod, View::TrackList>},
        {"ipod-now-playing", &Build<Kind::Ipod, View::NowPlaying>},
        {"ipod-loading", &Build<Kind::Ipod, View::Loading>},
        {"usb-not-connected", &Build<Kind::Usb, View::NotConnected>},
        {"usb-top-level", &Build<Kind::Usb, View::TopLevel>},
        {"usb-track-list", &Build<Kind::Usb, View::TrackList>},
        {"usb-now-playing", &Build<Kind::Usb, View::NowPlaying>},
        {"usb-loading", &Build<Kind::Usb, View::Loading>},
    };
    return scenes;
}

bool IsMediaStatusScene(const GalleryScene& scene) {
    // Matched by name, so these strings must stay the same as those in the table above.
    return !std::strcmp(scene.name, "ipod-not-connected") || !std::strcmp(scene.name, "ipod-loading");
}
