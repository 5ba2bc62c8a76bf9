// The USB media window: CUsbMediaScreen and its pane CUsbTrackPanel.
//
// The USB counterpart of the iPod window (MediaSourceWnd.h), on the same
// media window base, with these differences: its status lines speak of a USB
// drive ("Please Connect USB", "Connecting...", "Connected", "Unable to
// connect to USB", "Loading" in English); its list's shuffle entries come as
// keys and show in the language's words ("SHUFFLE SONGS", "SHUFFLE VIDEOS"
// in English); on the large screen it has its own pictures
// and places; its video always shows, full screen at the top of the z-order
// (HWND_TOP), and every change of size is also asked of the workout page
// (WM_PROGRAM_SET_VIDEO_RECT with lParam 38); a tap on the progress bar seeks;
// during a course workout "AUDIO" and "VIDEO" cannot be opened; an empty
// level leads back up; back during a video first hides it for 20 seconds
// (TIMER_USB_VIDEO_HIDE). The pane receives the USB controller's video
// notifications directly: it registers with g_usbController when made.
// GUI thread only.
#pragma once

#include "foundation/ProgramGlobals.h"

#include "MediaPane.h"
#include "MediaWindow.h"

class USBPlayerController;

constexpr UINT_PTR TIMER_USB_VIDEO_HIDE = 243;
constexpr UINT kUsbVideoHideMs = 20000;
// lParam of WM_PROGRAM_SET_VIDEO_RECT: the request comes from the USB media
// window, not from the course program.
constexpr LPARAM kUsbVideoRequest = 38;

// The main window's USB controller, set when it starts it; null until then
// (and in tests without one).

class CUsbTrackPanel : public CMediaPane {
public:
    CUsbTrackPanel();

    // The pane, then registered for the controller's video notifications
    // when there is a controller.
    void CreatePane(CWnd* parent, int left, int top, int right, int bottom) override;
    // Shows or hides the video (the workout page, and back during a video);
    // the window hears of it unless the pane is in full screen.
    void SetVideoFlag(bool on);
    // Written by the workout page: a course workout runs.
    void SetCourseRunning(bool running) { _courseRunning = running; }

protected:
    MediaPlaces PlacesOfScreen() const override;
    bool VideoShows() const override { return _video; }
    HWND FullScreenOrder() const override { return HWND_TOP; }
    void OnNowPlayingTap(CPoint point) override;
    bool MayOpenRow(int row) const override;
    void OnEntryArrived(const MediaListEntry& entry) override;
    std::wstring EntryName(const MediaListEntry& entry) const override;

private:
    bool _courseRunning = false;
    bool _atTopLevel = false;
};

class CUsbMediaScreen : public CMediaWindow {
public:
    CUsbMediaScreen();

    void ShowAt(int left, int top, int right, int bottom, int backgroundImageId) override;
    // The workout page's video-size buttons: 1 the whole screen, 3 the video
    // area above the readout strip; other modes do nothing.
    void SetVideoMode(int mode);
    // Close rather than back: "AUDIO" first, or no library shown. For the
    // choice of the button at showing "Connected" counts too.
    bool IsAtRoot() override;
    bool IsAtRootForShow();

    CMediaPane& Pane() override { return _pane; }
    CUsbTrackPanel& GetPane() { return _pane; }
    // Back hid the video; the timer is to show it again. The workout page
    // clears it when the controller settles the video flag first.
    bool IsVideoPending() const { return _pendingVideo; }
    void SetVideoPending(bool pending) { _pendingVideo = pending; }
    bool IsListRequested() const { return _listRequested; }

    DECLARE_MESSAGE_MAP()

protected:
    MediaPlaces PlacesOfScreen() const override;
    std::array<ButtonImages, 5> ButtonImagesOfScreen() const override;
    void OnBackOrClose() override;
    HWND FullScreenOrder() const override { return HWND_TOP; }
    void OnVideoRectPassed(bool fullScreen) override;
    void OnOtherTimer(UINT_PTR id) override;
    LRESULT OnListItem(WPARAM entry, LPARAM count) override;
    LRESULT OnSelectionDone(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnVideoChanged(WPARAM, LPARAM);

private:
    bool RootRule(bool connectedCounts);

    bool _pendingVideo = false;
    CUsbTrackPanel _pane;
    bool _listRequested = false;
};
