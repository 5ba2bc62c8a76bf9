// CWorkoutMedia: the chooser's buttons, the iPod's panels, the connections
// and the media messages on their way through the page.
#include "WorkoutMedia.h"

#include "WorkoutPageHelpers.h"

#include "WorkoutMessages.h"
#include "WorkoutReadouts.h"
#include "foundation/Image.h"
#include "foundation/layout/LayoutMetrics.h"
#include "playback/MediaListEntry.h"
#include "screens/workout/media/MediaSourceWnd.h"
#include "screens/workout/media/UsbMediaScreen.h"

using namespace workoutpage;

namespace {

struct ButtonImages {
    int normal, pressed;
};
// Indexed by the button's own number, not by the order of making. Buttons 3 to 5 carry the same
// image twice, so a press does not change their picture.
constexpr ButtonImages kButtonImages[6] = {{698, 699}, {700, 701}, {702, 703}, {483, 483}, {483, 483}, {483, 483}};
// The buttons are made in this order (a later one lies over an earlier one).
constexpr int kMadeInOrder[] = {1, 0, 3, 4, 5, 2};
// The chooser's buttons: USB, its help, iPod, its help (indices from 26).
constexpr int kChooserButtons[] = {4, 1, 3, 0};
constexpr int kUsbButton = 1, kIpodButton = 4;
constexpr int kChooserShift = 100;
constexpr int kMediaBackground = 579;
constexpr LPARAM kUsbMarker = 100;
// WM_MEDIA_SOURCE's sources.
constexpr LPARAM kSourceUsb = 0, kSourceIpod = 1;
constexpr int kConnected = 2, kConnectedPlaying = 3;

// Both windows are shared through g_pageShared and may be missing, so they are looked up afresh at
// each use and tested for null before a call.
CUsbMediaScreen* UsbWindow() { return g_pageShared._usbMediaWindow; }
CMediaSourceWnd* ListWindow() { return g_pageShared._mediaSourceWindow; }

}  // namespace

bool CWorkoutMedia::s_chooserMoved = false;

// The settings are held by reference: the view must outlive this object, and a program chosen
// later is seen without being handed over again.
CWorkoutMedia::CWorkoutMedia(const CWorkoutSettingsView& settings) : _settings(settings) {}

void CWorkoutMedia::CreateButtons(CPageWnd* page) {
    _page = page;
    const WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    for (int i : kMadeInOrder) {
        const POINT at = m.workoutButtonsSecond[(size_t)i];
        // The id follows the index, not the order of making: button 2 is made last, over the
        // others, and still gets id 28.
        _buttons[(size_t)i].Create(page, g_imageModule, kButtonImages[i].normal, kButtonImages[i].pressed, at.x, at.y,
                                   26 + i);
    }
}

void CWorkoutMedia::CreatePanels(CPageWnd* page) {
    _page = page;
    const WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    const RECT& video = m.videoPanelRect;
    _mediaPanel.CreateAt(page, video.left, video.top, video.right - video.left, video.bottom - video.top);
    _mediaPanel.Hide();
    const RECT& side = m.sidePanelRect;
    _buttonPanel.Create(page, side.left, side.top, side.right, side.bottom);
    _buttonPanel.Hide();
}

// The connection states are kept on purpose of the next choice: a device that reported itself
// before this workout still counts in SourceConnected without a new report.
void CWorkoutMedia::Begin() {
    _source = kNoSource;
    if (UsbWindow()) UsbWindow()->Hide();
    _mediaPanel.Hide();
    _buttonPanel.Hide();
    for (CImageButton& b : _buttons) b.Hide();
}

// Each state counts only together with its own source: with the iPod list in use, a connected USB
// drive gives false, and so does having no source.
bool CWorkoutMedia::SourceConnected() const {
    return (_source == kListSource && _ipodConnection == kConnected) ||
           (_source == kUsbSource && _usbConnection == kConnected);
}

// Opens no window and does not ask whether the device is connected. A value other than the two
// sources is stored without telling the main window.
void CWorkoutMedia::Choose(int source) {
    _source = source;
    if (source == kListSource) {
        PostToParent(_page, WM_MEDIA_SOURCE, 0, kSourceIpod);
        if (UsbWindow()) UsbWindow()->GetPane().SetVideoFlag(false);
    } else if (source == kUsbSource) {
        PostToParent(_page, WM_MEDIA_SOURCE, 0, kSourceUsb);
    }
}

// Takes in buttons 2 and 5 as well, which ShowChooser hides again.
void CWorkoutMedia::ShowButtons(bool show) {
    for (CImageButton& b : _buttons) ShowWindows(show, {&b});
}

void CWorkoutMedia::ShowChooser() {
    if (!s_chooserMoved) {
        // Without this flag every showing would push the buttons on by another 100: a left edge at
        // 40 would go to 140, then to 240.
        s_chooserMoved = true;
        for (int i : kChooserButtons) {
            const RECT r = _buttons[(size_t)i].GetRect();
            _buttons[(size_t)i].MoveTo(r.left + kChooserShift, r.top);
        }
    }
    for (int i : kChooserButtons) _buttons[(size_t)i].Show();
    _buttons[5].Hide();
    _buttons[2].Hide();
}

// The USB window is told whether the course runs and shows its held-back
// video again before it opens.
void CWorkoutMedia::ShowUsbPanel(bool open) {
    CUsbMediaScreen* usb = UsbWindow();
    if (!usb) return;
    if (!open) {
        usb->Hide();
        return;
    }
    usb->GetPane().SetCourseRunning(RunsCourse(_settings->_programNumber));
    if (usb->IsVideoPending()) {
        usb->GetPane().SetVideoFlag(true);
        // Cleared once the flag is handed over, so a later opening does not turn the video on
        // again by itself.
        usb->SetVideoPending(false);
    }
    if (_page) _page->ShowMediaPanel(g_layoutMetrics->workout.usbMediaWindowRect, kMediaBackground);
}

void CWorkoutMedia::ShowList(bool open) {
    if (open) {
        // Opening goes through the page and, unlike the USB panel, does not need the window to
        // exist yet; hiding does.
        if (_page) _page->ShowMediaList(g_layoutMetrics->workout.mediaWindowRect, kMediaBackground);
    } else if (ListWindow()) {
        ListWindow()->Hide();
    }
}

// Dims but never brightens, so it has to run after anything that brightens all the buttons, or the
// course's two come back usable.
void CWorkoutMedia::DimForCourse() {
    if (!RunsCourse(_settings->_programNumber)) return;
    for (int i : {kIpodButton, kUsbButton}) DimButton(_buttons[(size_t)i], true);
}

// Reaches both windows whichever source is in use, so one opened later is already in the right
// state.
void CWorkoutMedia::LockWindows(bool lock) {
    if (CMediaSourceWnd* list = ListWindow()) lock ? list->LockButtons() : list->ResetButtons();
    if (CUsbMediaScreen* usb = UsbWindow()) lock ? usb->LockButtons() : usb->ResetButtons();
}

void CWorkoutMedia::CancelPresses() {
    if (_source == kListSource && ListWindow()) ListWindow()->CancelPresses();
    else if (_source == kUsbSource && UsbWindow()) UsbWindow()->CancelPresses();
}

// Runs before PassOn, which routes by the source left here. A connection with state 2 that arrives
// before the countdown is over is just stored; SourceConnected finds it afterwards.
CWorkoutMedia::Outcome CWorkoutMedia::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool started) {
    if (message == WM_MEDIA_PANEL_CLOSED) {
        _source = kNoSource;
        return Outcome::ShowChooser;
    }
    if (message != WM_MEDIA_CONNECTION) return Outcome::Nothing;
    const int state = (int)wParam;
    const bool connected = state == kConnected || state == kConnectedPlaying;
    if (lParam != kUsbMarker) {
        _ipodConnection = state;
        return connected && started ? Outcome::ShowList : Outcome::Nothing;
    }
    // A course plays its own video: the drive's reports go nowhere.
    if (RunsCourse(_settings->_programNumber)) return Outcome::Nothing;
    _usbConnection = state;
    return connected && started ? Outcome::ShowUsb : Outcome::Nothing;
}

// The USB window's navigation state settles its held-back video and goes no
// further.
void CWorkoutMedia::PassOn(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MEDIA_PANEL_CLOSED: return;
    // Routed by the marker and not by the source in use, so a window hears of its own device even
    // while the other source is chosen.
    case WM_MEDIA_CONNECTION:
        if (lParam != kUsbMarker) {
            if (ListWindow()) static_cast<CWnd*>(ListWindow())->PostMessage(message, wParam, lParam);
        } else if (!RunsCourse(_settings->_programNumber) && UsbWindow()) {
            static_cast<CWnd*>(UsbWindow())->PostMessage(message, wParam, lParam);
        }
        return;
    case WM_MEDIA_LIST_ITEM:
    case WM_MEDIA_DEVICE_NAME:
    case WM_MEDIA_LIST_BEGIN:
    case WM_MEDIA_TRACK_INFO:
    case WM_MEDIA_PLAY_STATUS:
    case WM_MEDIA_PLAY_FLAGS:
    case WM_MEDIA_POSITION:
    case WM_MEDIA_SELECTION_DONE:
    case WM_MEDIA_NAV_STATE: break;
    // Whatever is not listed above counts as a command for the main window. A new kind of report
    // must be added to the cases, or it never reaches a media window.
    default: PostToParent(_page, message, wParam, lParam); return;
    }
    CWnd* window = nullptr;
    if (_source == kUsbSource) {
        CUsbMediaScreen* usb = UsbWindow();
        if (usb && message == WM_MEDIA_NAV_STATE) {
            // 0 turns the video flag on, 1 turns it off, and both drop the pending mark; any other
            // value leaves the two as they were.
            if (lParam == 0 || lParam == 1) {
                usb->SetVideoPending(false);
                usb->GetPane().SetVideoFlag(lParam == 0);
            }
            return;
        }
        window = static_cast<CWnd*>(usb);
    } else {
        // Also taken when no source is in use: reports then go to the iPod window, if there is
        // one.
        window = static_cast<CWnd*>(ListWindow());
    }
    const HWND target = window ? window->m_hWnd : nullptr;
    // A list entry brings a heap copy along, so it cannot simply be dropped: with no window to
    // post to, TakeListEntry takes it over. The other reports carry nothing to free here and are
    // let go.
    if (message == WM_MEDIA_LIST_ITEM) {
        if (target) ForwardListEntry(target, wParam, lParam);
        else TakeListEntry(wParam);
    } else if (target) {
        ::PostMessageW(target, message, wParam, lParam);
    }
}
