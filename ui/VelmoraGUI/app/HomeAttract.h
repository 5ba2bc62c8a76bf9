// CHomeAttract: the home page's attract mode. After 15 minutes without a
// touch (or at once while a treadmill's safety-key notice shows) the demo
// videos play one after another, full screen behind the demo panel, until a
// touch on the panel, a console key or the end of the notice. The demo
// player reports no end: the part polls it each second and moves on to the
// next file, so a file that does not play is passed over at the next poll.
// Without demo files the course videos stand in. EUP and out of order never
// play.
//
// Owned by the home page (HomeScreen.h), which makes it with the page's
// window and hands it the ticks of its two timers. It owns the demo panel
// (a child of the page) and the two video lists, read once when it is made;
// it sets and kills TIMER_ATTRACT and TIMER_DEMO_NEXT on the page's window,
// starts and stops the demo player (which reports to that window) and reads
// the EUP and out-of-order settings; it touches nothing else. GUI thread
// only.
#pragma once

#include "PanelWnd.h"

#include <string>
#include <vector>

// The home page's timers of the attract mode.
constexpr UINT_PTR TIMER_ATTRACT = 238;
constexpr UINT_PTR TIMER_DEMO_NEXT = 239;
constexpr UINT kAttractMs = 900000;  // 15 minutes without a touch (VELMORA_ATTRACT_WAIT_MS: less)
constexpr UINT kDemoPollMs = 1000;

// Adds every mp4 and mov file under `root` to `list`, breadth first, each
// folder's entries in the order the file system gives them. A missing root
// adds nothing.
void ScanVideoFolder(const std::wstring& root, std::vector<std::wstring>& list);

class CHomeAttract {
public:
    // The demo and course video lists, from their folders on the flash and
    // the card.
    CHomeAttract();
    // A demo still playing ends with the page: its thread reports to the page.
    ~CHomeAttract();

    // The demo panel over the whole of `page`, hidden; the page's window
    // keeps the timers and hears the player.
    void Create(CBaseWnd& page);
    // Neither EUP nor out of order.
    bool Allowed() const;
    // The quarter hour without a touch starts again (when allowed).
    void RestartTimer();
    // The first demo plays behind the shown panel, polled each second;
    // nothing when not allowed or there is nothing to play.
    void Start();
    // TIMER_DEMO_NEXT: the next file once the one playing ended.
    void Next();
    // The player stopped, the panel hidden, the quarter hour again.
    void Stop();

    bool IsShowing() const { return _panel.IsShown(); }
    int DemoIndex() const { return _demoIndex; }
    const std::vector<std::wstring>& DemoList() const { return _demoList; }
    const std::vector<std::wstring>& CourseVideoList() const { return _courseVideoList; }

private:
    // The demo list, or the course videos when there is no demo.
    const std::vector<std::wstring>& Playlist() const;
    bool PlayAt(int index);

    CBaseWnd* _page = nullptr;
    CPanelWnd _panel;
    std::vector<std::wstring> _demoList;
    std::vector<std::wstring> _courseVideoList;
    int _demoIndex = 0;
};
