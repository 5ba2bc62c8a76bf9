// The iPod media window: CMediaSourceWnd and its pane CNowPlayingWnd.
//
// The window through which a user on the workout page browses a docked
// iPod's library and controls its playback: the title "iPod", a play-state
// icon while connected, the transport buttons and the pane, on the shared
// media window base (MediaWindow.h, MediaPane.h). Its status lines are
// language strings (128, 170, 171, 172 by connection state, 97 while a list
// loads); video shows in the pane only while the workout allows it (not
// during a course workout, CPageWnd::SetMediaListFlag); full screen is the
// top of the z-order (HWND_TOPMOST). GUI thread only.
#pragma once

#include "MediaPane.h"
#include "MediaWindow.h"

class CNowPlayingWnd : public CMediaPane {
public:
    CNowPlayingWnd();

    // Set by the main window at the start of each workout: false during a
    // course workout, when a video item shows its track text instead.
    void SetVideoAllowed(bool allowed) { _videoAllowed = allowed; }
    bool IsVideoAllowed() const { return _videoAllowed; }

protected:
    MediaPlaces PlacesOfScreen() const override;
    bool VideoShows() const override { return _video && _videoAllowed; }
    HWND FullScreenOrder() const override { return HWND_TOPMOST; }

private:
    bool _videoAllowed = true;
};

class CMediaSourceWnd : public CMediaWindow {
public:
    CMediaSourceWnd();

    // The workout page passes mediaWindowRect and its kMediaBackground.
    void ShowAt(int left, int top, int right, int bottom, int backgroundImageId) override;
    // Close rather than back: the first entry is the top level's "Audio", or
    // the status line reads string 128, 170 or 172 (not 171, connected).
    bool IsAtRoot() override;

    CMediaPane& Pane() override { return _pane; }
    CNowPlayingWnd& GetPane() { return _pane; }
    bool IsPlaying() const { return _playing; }
    int GetConnection() const { return _connection; }

protected:
    MediaPlaces PlacesOfScreen() const override;
    std::array<ButtonImages, 5> ButtonImagesOfScreen() const override;
    void AfterCreate() override;
    void OnBackOrClose() override;
    HWND FullScreenOrder() const override { return HWND_TOPMOST; }
    void PaintState(HDC dc) override;
    LRESULT OnConnection(WPARAM state, LPARAM result) override;
    LRESULT OnPlayStatus(WPARAM state, LPARAM lParam) override;

private:
    CNowPlayingWnd _pane;
    CImage* _playingIcon;
    CImage* _pausedIcon;
    bool _playing = false;
    int _connection = 0;
};
