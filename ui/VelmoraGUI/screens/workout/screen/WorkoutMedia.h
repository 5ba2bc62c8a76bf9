// CWorkoutMedia: the workout page's media: the chooser's source buttons
// (26 to 31), the iPod's video panel and its remote keys, the connection
// states of the iPod and the USB drive, and the controllers' reports and
// the media commands on their way through the page.
//
// The page hands it the media messages: OnMessage keeps what they say and
// tells the page which view to show, PassOn then hands each to whom it
// concerns (a report to the window of the source in use, a command to the
// main window). The page shows the views; Choose makes a source the one in
// use.
//
// Owns the buttons and the two panels (children of the page, made through
// the Create calls at their places in its child order), the source in use
// (the main window reads it through the page) and the connection states;
// reads the workout's settings (a course plays its own video); moves, shows,
// hides and locks the shared iPod and USB windows; posts WM_MEDIA_SOURCE and
// the media commands to the page's parent, the main window. GUI thread only.
#pragma once

#include "RemoteKeypad.h"
#include "VideoPanel.h"
#include "WorkoutSettingsOwner.h"
#include "foundation/controls/windows/ImageButton.h"

#include <array>

class CPageWnd;

class CWorkoutMedia {
public:
    // What the page shows after a message.
    enum class Outcome {
        Nothing,
        ShowList,     // the iPod connected while the workout runs
        ShowUsb,      // the USB drive connected while the workout runs
        ShowChooser,  // the source's window closed: the chooser again
    };

    explicit CWorkoutMedia(const CWorkoutSettingsView& settings);

    // ---- made by the page, each in its place among its children ----
    void CreateButtons(CPageWnd* page);
    void CreatePanels(CPageWnd* page);

    // The start of a workout: no source in use, the panels, the buttons and
    // the USB window hidden.
    void Begin();
    // The source in use has its device connected (the countdown's end shows
    // its view).
    bool SourceConnected() const;
    // `source` the one in use; the main window told of the iPod or the USB
    // drive.
    void Choose(int source);

    // ---- the views' acts ----
    void ShowButtons(bool show);
    // The chooser's buttons: USB and iPod with their help, moved right the
    // first time in the process.
    void ShowChooser();
    // The USB window opened in the page at the USB panel's place, or hidden.
    void ShowUsbPanel(bool open);
    // The iPod window opened in the page at the media window's place, or
    // hidden.
    void ShowList(bool open);
    // A course plays its own video: the USB and iPod buttons stay dimmed.
    void DimForCourse();
    // The screen lock: the shared windows' buttons locked, or reset.
    void LockWindows(bool lock);
    // A touch moved: the pressed buttons of the source's window let go.
    void CancelPresses();

    // WM_MEDIA_CONNECTION (lParam 100 the USB drive, else the iPod),
    // WM_MEDIA_PANEL_CLOSED; `started` once the countdown is over.
    Outcome OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool started);
    // Every media message after OnMessage: the reports to the source's
    // window (a list entry with its heap copy, freed when no window takes
    // it), the connections to their window, the commands to the main window.
    void PassOn(UINT message, WPARAM wParam, LPARAM lParam);

    // The source in use (kNoSource until one is chosen), which the main
    // window reads through the page.
    int Source() const { return _source; }
    int IpodConnection() const { return _ipodConnection; }
    int UsbConnection() const { return _usbConnection; }
    std::array<CImageButton, 6>& Buttons() { return _buttons; }
    CVideoPanel& MediaPanel() { return _mediaPanel; }
    CRemoteKeypad& ButtonPanel() { return _buttonPanel; }
    // The chooser as never shown in this process (tests: one process runs
    // many pages one after another).
    static void ForgetChooserShown() { s_chooserMoved = false; }

private:
    const CWorkoutSettingsView& _settings;
    int _source = 0;  // kNoSource
    CPageWnd* _page = nullptr;
    std::array<CImageButton, 6> _buttons;  // 26 to 31
    CVideoPanel _mediaPanel;
    CRemoteKeypad _buttonPanel;
    int _ipodConnection = 0;
    int _usbConnection = 0;
    // The source buttons moved right once, the first time the chooser showed
    // in this process.
    static bool s_chooserMoved;
};
