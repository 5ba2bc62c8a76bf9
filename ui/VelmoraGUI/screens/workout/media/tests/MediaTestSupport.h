// What the media windows' tests share: the console's packs on a headless
// screen (WindowTest), a host page that stands where the workout page will
// stand (it paints the workout background and keeps every private message a
// media window posts to it), one media window of either kind shown on it,
// and the reports a controller would send, posted to the window as the page
// passes them on.
#pragma once

#include "foundation/controls/tests/ControlsTestSupport.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "gui/CPaintDC.h"
#include "playback/MediaListEntry.h"
#include "screens/workout/media/MediaPane.h"
#include "screens/workout/media/MediaSourceWnd.h"
#include "screens/workout/media/UsbMediaScreen.h"

#include <memory>
#include <string>
#include <vector>

namespace mediascreentest {

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Posted&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Posted& p) {
    return out << "{" << p.message << ", " << (long long)p.wParam << ", " << (long long)p.lParam << "}";
}

// The page under test: the workout background, and a log of the private
// messages that reach it.
class HostPage : public CBaseWnd {
public:
    std::vector<Posted> posted;

    // The logged messages of these numbers, in order; all of them when none given.
    std::vector<Posted> Of(std::initializer_list<UINT> messages) const {
        std::vector<Posted> out;
        for (const Posted& p : posted)
            if (messages.size() == 0 || std::find(messages.begin(), messages.end(), p.message) != messages.end())
                out.push_back(p);
        return out;
    }
    // The transport and list commands only (what reaches the controller).
    std::vector<Posted> Commands() const {
        std::vector<Posted> out;
        for (const Posted& p : posted)
            if ((p.message >= WM_MEDIA_SELECT_ITEM && p.message <= WM_MEDIA_END_REWIND) ||
                p.message == WM_MEDIA_SEEK || p.message == WM_MEDIA_PANEL_CLOSED)
                out.push_back(p);
        return out;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message < WM_USER) return CBaseWnd::WindowProc(message, wParam, lParam);
        posted.push_back({message, wParam, lParam});
        if (message == WM_MEDIA_LIST_ITEM) TakeListEntry(wParam);
        return 0;
    }
};

enum class Kind { Ipod, Usb };
inline void PrintTo(Kind kind, std::ostream* out) { *out << (kind == Kind::Ipod ? "iPod" : "USB"); }

inline MediaListEntry Entry(const std::wstring& name, int index, int kind = 1, int length = -1) {
    return MediaListEntry{name, index, kind, length};
}

// A media window of `kind` made and shown on a host page, as the first page
// and the workout page do.
class MediaWindowTest : public controlstest::WindowTest {
protected:
    explicit MediaWindowTest(Kind kind = Kind::Ipod, int width = kDefaultWidth, int height = kDefaultHeight,
                             int language = 0)
        : WindowTest(width, height), _kind(kind) {
        UseConsolePacks(language);
        page.Create(Main(), 0, 0, width, height);
        page.SetBackgroundImage(GetImage(g_imageModule, 579));
        page.Show();
        if (kind == Kind::Ipod) window = std::make_unique<CMediaSourceWnd>();
        else window = std::make_unique<CUsbMediaScreen>();
        const WorkoutScreenMetrics& m = g_layoutMetrics->workout;
        at = kind == Kind::Usb && CSystemSettings::IsLargeScreen() ? m.usbMediaWindowRect : m.mediaWindowRect;
        window->CreatePanel(&page, at.left, at.top, at.right, at.bottom);
        window->ResetButtons();
        window->ShowAt(at.left, at.top, at.right, at.bottom, 579);
        Pump();
        page.posted.clear();
    }
    ~MediaWindowTest() override {
        window.reset();
        page.DestroyWindow();
    }

    CMediaPane& Pane() { return window->Pane(); }
    CUsbMediaScreen& Usb() { return static_cast<CUsbMediaScreen&>(*window); }
    CMediaSourceWnd& Ipod() { return static_cast<CMediaSourceWnd&>(*window); }
    Kind GetKind() const { return _kind; }

    // ---- reports, as the page passes them on ----
    void Report(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        ::PostMessageW(window->m_hWnd, message, wParam, lParam);
        Pump();
    }
    void Connect(int state = MEDIA_CONNECTED) { Report(WM_MEDIA_CONNECTION, (WPARAM)state, _kind == Kind::Usb ? 100 : 1); }
    // A whole list: its begin and every entry.
    void SendList(const std::vector<MediaListEntry>& entries) {
        ::PostMessageW(window->m_hWnd, WM_MEDIA_LIST_BEGIN, entries.size(), 0);
        for (const MediaListEntry& e : entries) PostListEntry(window->m_hWnd, e, (int)entries.size());
        Pump();
    }
    std::vector<MediaListEntry> TopLevel() const {
        const wchar_t* audio = _kind == Kind::Usb ? L"AUDIO" : L"Audio";
        const wchar_t* video = _kind == Kind::Usb ? L"VIDEO" : L"Video";
        return {Entry(audio, 0, MEDIA_ENTRY_TOP_LEVEL), Entry(video, 1, MEDIA_ENTRY_TOP_LEVEL)};
    }
    // `count` categories ("Row 0" ...) or tracks of 3 min 5 s.
    static std::vector<MediaListEntry> Rows(int count, int kind = 1) {
        std::vector<MediaListEntry> entries;
        for (int i = 0; i < count; ++i)
            entries.push_back(Entry(L"Row " + std::to_wstring(i), i, kind, kind == MEDIA_ENTRY_TRACK ? 185 : -1));
        return entries;
    }
    // Connected and showing the top level.
    void ShowTopLevel() {
        Connect();
        SendList(TopLevel());
    }
    // A selection that started to play: the now-playing view.
    void NowPlaying() {
        Report(WM_MEDIA_SELECTION_DONE);
        Report(WM_MEDIA_POSITION, 30, 120);
    }

    // ---- places on the screen ----
    POINT PaneOrigin() const {
        const RECT& pane = window->GetPlaces().pane;
        const RECT& w = window->GetRect();
        return POINT{w.left + pane.left, w.top + pane.top};
    }
    // A point of row `row` of the list as it scrolls now.
    POINT RowPoint(int row) {
        const POINT o = PaneOrigin();
        return POINT{o.x + 100, o.y + row * kMediaRowPitch + 20 - Pane().List().GetScroll()};
    }
    POINT ButtonPoint(CMediaWindow::Button which) {
        RECT r;
        window->GetButton(which).GetWindowRect(&r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void TapButton(CMediaWindow::Button which) {
        const POINT p = ButtonPoint(which);
        Tap(p.x, p.y);
    }
    void TapRow(int row) {
        const POINT p = RowPoint(row);
        Tap(p.x, p.y);
    }
    bool BackShown() { return window->GetButton(CMediaWindow::kBack).IsShown(); }
    bool CloseShown() { return window->GetButton(CMediaWindow::kClose).IsShown(); }

    HostPage page;
    std::unique_ptr<CMediaWindow> window;
    RECT at{};

private:
    Kind _kind;
};

}  // namespace mediascreentest
