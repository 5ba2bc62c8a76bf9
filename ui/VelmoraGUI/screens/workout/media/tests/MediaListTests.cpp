// The media panes' lists: entries as they arrive (gaps, bad indexes, the
// first paint), rows drawn on demand for any length, touch and drag with the
// clamp, the scroll offset restored one level up, the return to the
// now-playing view, and the list entries' heap copies on every path.
#include "MediaTestSupport.h"
#include "playback/TreeNodeUSB.h"

using namespace mediascreentest;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

class BothLists : public MediaWindowTest, public ::testing::WithParamInterface<Kind> {
protected:
    BothLists() : MediaWindowTest(GetParam()) {}

    // The text part of a row on the screen, as the pane shows it now.
    RECT RowTextRect(int row) {
        const POINT o = PaneOrigin();
        const int y = o.y + row * kMediaRowPitch - Pane().List().GetScroll();
        return RECT{o.x + 20, y + 5, o.x + 120, y + 25};
    }
    bool RowShows(int row) { return CountOther(RowTextRect(row), kWhite) > 0; }
    // The same on the text's middle line only: cheap enough for thousands of rows.
    bool RowTextCrossesItsMiddle(int row) {
        const RECT r = RowTextRect(row);
        const int y = (r.top + r.bottom) / 2;
        for (int x = r.left; x < r.right; ++x)
            if (Pixel(x, y) != kWhite) return true;
        return false;
    }
    // A drag of the list by `dy` through the pane's own touch handlers (the
    // finger may leave the screen on long lists).
    void DragBy(int dy) {
        Pane().OnLButtonDown(0, CPoint(100, 200));
        Pane().OnMouseMove(0, CPoint(100, 200 + dy / 2));
        Pane().OnMouseMove(0, CPoint(100, 200 + dy));
        Pane().OnLButtonUp(0, CPoint(100, 200 + dy));
        Pump();
    }
    int PaneHeight() { return Pane().GetHeight(); }
};

INSTANTIATE_TEST_SUITE_P(Windows, BothLists, ::testing::Values(Kind::Ipod, Kind::Usb),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return info.param == Kind::Ipod ? "Ipod" : "Usb";
                         });

TEST_P(BothLists, EntriesFillTheirRowsWithGapsAndBadIndexesLeftOut) {
    Connect();
    ::PostMessageW(window->m_hWnd, WM_MEDIA_LIST_BEGIN, 4, 0);
    for (int index : {0, 1, 3, -1, 4, 7}) PostListEntry(window->m_hWnd, Entry(L"Row " + std::to_wstring(index), index), 4);
    Pump();
    EXPECT_EQ(Pane().List().GetEntries(), (std::vector<std::wstring>{L"Row 0", L"Row 1", L"", L"Row 3"}));
    EXPECT_EQ(Pane().GetView(), CMediaPane::kListView);
    EXPECT_TRUE(RowShows(0));
    EXPECT_TRUE(RowShows(1));
    EXPECT_FALSE(RowShows(2));  // a gap is blank until its entry comes
    EXPECT_TRUE(RowShows(3));
    PostListEntry(window->m_hWnd, Entry(L"Row 2", 2), 4);
    Pump();
    EXPECT_TRUE(RowShows(2));
    // A tap on the gap's row would select what the user never saw: a gap is
    // not a row until it comes, and below the last row a touch drags.
    TapRow(4);
    EXPECT_TRUE(page.Commands().empty());
}

// Tracks show their lengths, categories the arrow; the first paint waits for
// a screenful, or the whole shorter list.
TEST_P(BothLists, TrackRowsShowTheirLengths) {
    Connect();
    ::PostMessageW(window->m_hWnd, WM_MEDIA_LIST_BEGIN, 4, 0);
    const int lengths[] = {65, -1, 3725, 0};
    for (int i = 0; i < 4; ++i) PostListEntry(window->m_hWnd, Entry(L"Track", i, MEDIA_ENTRY_TRACK, lengths[i]), 4);
    Pump();
    EXPECT_EQ(Pane().List().GetLengths(), (std::vector<std::wstring>{L"01:05", L"", L"62:05", L"00:00"}));
    const POINT o = PaneOrigin();
    const int right = o.x + (window->GetPlaces().pane.right - window->GetPlaces().pane.left);
    EXPECT_GT(CountOther(RECT{right - 100, o.y + 5, right - 20, o.y + 25}, kWhite), 0);  // "01:05"
    EXPECT_TRUE(AreaIs(RECT{right - 100, o.y + 45, right - 20, o.y + 65}, kWhite));     // unknown: nothing
}

// Names are the library's own: an "&" is a character, not a mnemonic
// prefix, in a row and in a pressed row.
TEST_P(BothLists, AnAmpersandInANameIsShown) {
    const std::wstring name = L"Tide & Stone";
    CMemoryDC measure(10, 10);
    TextStyle(45)->Select(measure.GetHdc());
    SIZE whole{}, amp{};
    GetTextExtentPoint32W(measure.GetHdc(), name.c_str(), (int)name.size(), &whole);
    GetTextExtentPoint32W(measure.GetHdc(), L"&", 1, &amp);
    TextStyle(45)->Restore(measure.GetHdc());
    ASSERT_GT(amp.cx, 4);
    Connect();
    SendList({Entry(name, 0), Entry(L"Second", 1)});
    auto inkWidth = [this](COLORREF ground) {
        const POINT o = PaneOrigin();
        int left = -1, right = -1;
        for (int x = o.x + 20; x < o.x + 300; ++x)
            for (int y = o.y + 5; y < o.y + 25; ++y)
                if (Pixel(x, y) != ground) {
                    if (left < 0) left = x;
                    right = x;
                }
        return right - left + 1;
    };
    EXPECT_NEAR(inkWidth(kWhite), whole.cx, 3);
    const POINT p = RowPoint(0);
    TouchDown(p.x, p.y);
    EXPECT_NEAR(inkWidth(Pixel(PaneOrigin().x + 21, PaneOrigin().y + 2)), whole.cx, 3);
    TouchUp(p.x, p.y);
}

// Every row of a 5,000-song drive shows, the canvas stays a few panes high,
// and a tap on the last row selects the last song.
TEST_P(BothLists, EveryRowOfALongListShows) {
    constexpr int kSongs = 5000;
    Connect();
    SendList(Rows(kSongs, MEDIA_ENTRY_TRACK));
    const int height = PaneHeight();
    EXPECT_LT(Pane().List().GetCanvas().Bytes(), (size_t)6 * 1024 * 1024);
    int next = 0;
    for (;;) {
        const int scroll = Pane().List().GetScroll();
        // The rows whose text lies wholly in the list's part of the pane.
        for (int row = next; row < kSongs; ++row) {
            const int y = row * kMediaRowPitch - scroll;
            if (y + 25 > height - 5) break;
            if (y + 5 < 0) continue;
            ASSERT_TRUE(RowTextCrossesItsMiddle(row)) << "row " << row << " at scroll " << scroll;
            next = row + 1;
        }
        if (next == kSongs) break;
        DragBy(scroll - next * kMediaRowPitch);
        ASSERT_GT(Pane().List().GetScroll(), scroll) << "stuck before row " << next;
    }
    DragBy(-1000);
    EXPECT_EQ(Pane().List().GetScroll(), kSongs * kMediaRowPitch - height + 50);
    TapRow(kSongs - 1);
    EXPECT_EQ(page.Commands(), (std::vector<Posted>{{WM_MEDIA_SELECT_ITEM, kSongs - 1, 0}}));
}

struct DragCase {
    int rows;
    int startScroll;  // dragged there first
    int dy;  // then this far (negative: up, the list scrolls on)
    int scroll;  // after the clamp; -1: rows × 40 − height + 50
};

TEST_P(BothLists, ADragEndsWithTheClamp) {
    const DragCase cases[] = {
        {30, 0, 100, 0},          // pulled down at the top
        {30, 0, -200, 200},       // within the list
        {30, 0, -5000, -1},       // past the end: 50 pixels short of the pane's bottom
        {30, 200, 150, 50},
        {5, 0, -300, 0},          // shorter than the pane: never scrolls
        {0, 0, -300, 0},
    };
    Connect();
    for (const DragCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " rows, from " << c.startScroll << " by " << c.dy);
        SendList(Rows(c.rows));
        if (c.startScroll) DragBy(-c.startScroll);
        DragBy(c.dy);
        EXPECT_EQ(Pane().List().GetScroll(), c.scroll >= 0 ? c.scroll : c.rows * kMediaRowPitch - PaneHeight() + 50);
        EXPECT_TRUE(page.Commands().empty());
    }
}

TEST_P(BothLists, TouchesPickTheRowUnderTheFingerAndAMoveTurnsAPressIntoADrag) {
    Connect();
    SendList(Rows(20));
    const POINT o = PaneOrigin();
    Tap(o.x + 100, o.y + 3);  // above the first row's band: row 0
    EXPECT_EQ(page.Commands(), (std::vector<Posted>{{WM_MEDIA_SELECT_ITEM, 0, 0}}));
    SendList(Rows(20));
    page.posted.clear();
    const POINT p = RowPoint(2);
    TouchDown(p.x, p.y);
    EXPECT_EQ(Pane().List().GetPressedRow(), 2);
    TouchMove(p.x, p.y - 10);  // still row 2
    EXPECT_EQ(Pane().List().GetPressedRow(), 2);
    TouchMove(p.x, p.y - 60);  // another row: now a drag
    EXPECT_EQ(Pane().List().GetPressedRow(), -1);
    TouchUp(p.x, p.y - 60);
    EXPECT_EQ(Pane().List().GetScroll(), 60);
    EXPECT_TRUE(page.Commands().empty());
    // A press dropped by a move over the window selects nothing.
    const POINT q = RowPoint(3);
    TouchDown(q.x, q.y);
    Pane().CancelPress();
    TouchUp(q.x, q.y);
    EXPECT_TRUE(page.Commands().empty());
}

// Back from a track list opens the list above at the offset it had when the
// track list was opened; "connected" forgets the saved offsets.
TEST_P(BothLists, TheScrollOffsetIsRestoredOneLevelUp) {
    ShowTopLevel();
    TapRow(0);
    SendList(Rows(40));
    DragBy(-400);
    ASSERT_EQ(Pane().List().GetScroll(), 400);
    TapRow(13);
    EXPECT_EQ(page.Commands().back(), (Posted{WM_MEDIA_SELECT_ITEM, 13, 0}));
    SendList(Rows(12, MEDIA_ENTRY_TRACK));
    EXPECT_EQ(Pane().List().GetScroll(), 0);
    TapButton(CMediaWindow::kBack);
    EXPECT_EQ(page.Commands().back(), (Posted{WM_MEDIA_UNDO_SELECT, 0, 0}));
    SendList(Rows(40));
    EXPECT_EQ(Pane().List().GetScroll(), 400);
    EXPECT_TRUE(RowShows(13));
    EXPECT_EQ(Pane().List().GetScrollStack(), (std::deque<int>{0}));  // the top level's offset is left

    Connect();
    EXPECT_TRUE(Pane().List().GetScrollStack().empty());
}

// Going back from the now-playing view arms the return: left alone for 30 s
// the pane shows what plays again with back; a touch holds it off and each
// release gives it 30 s more. Reached from the top level it never runs.
TEST_P(BothLists, ThePaneReturnsToNowPlaying30SecondsAfterGoingBack) {
    ShowTopLevel();
    TapRow(0);
    SendList(Rows(8));
    Advance(40000);
    EXPECT_EQ(Pane().GetView(), CMediaPane::kListView);

    TapRow(2);
    NowPlaying();
    TapButton(CMediaWindow::kBack);
    EXPECT_EQ(Pane().GetView(), CMediaPane::kStatusView);
    SendList(Rows(8));
    Advance(20000);
    const POINT p = RowPoint(5);
    TouchDown(p.x, p.y);
    Advance(20000);  // a finger on the list stops it
    EXPECT_EQ(Pane().GetView(), CMediaPane::kListView);
    TouchMove(p.x, p.y + 60);
    TouchUp(p.x, p.y + 60);
    Advance(29000);
    EXPECT_EQ(Pane().GetView(), CMediaPane::kListView);
    page.posted.clear();
    Advance(1000);
    EXPECT_EQ(Pane().GetView(), CMediaPane::kNowPlayingView);
    EXPECT_TRUE(Pane().List().GetEntries().empty());
    EXPECT_TRUE(BackShown());
    EXPECT_TRUE(page.Commands().empty());
}

// A drive pulled or a player undocked while a list arrives: the report wins,
// the rest of the list is dropped (and freed) and the status line shows.
TEST_P(BothLists, AConnectionReportDuringAListWins) {
    Connect();
    ::PostMessageW(window->m_hWnd, WM_MEDIA_LIST_BEGIN, 300, 0);
    for (int i = 0; i < 100; ++i) PostListEntry(window->m_hWnd, Entry(L"Row", i), 300);
    ::PostMessageW(window->m_hWnd, WM_MEDIA_CONNECTION, MEDIA_NOT_CONNECTED, 0);
    for (int i = 100; i < 300; ++i) PostListEntry(window->m_hWnd, Entry(L"Row", i), 300);
    Pump();
    EXPECT_EQ(Pane().GetView(), CMediaPane::kStatusView);
    EXPECT_EQ(Pane().List().GetEntries().size(), 100u);
    EXPECT_EQ(Pane().GetStatusText(), LoadUIString(GetParam() == Kind::Usb ? 600 : 128));
    window->ShowAt(at.left, at.top, at.right, at.bottom, 579);
    Pump();
    EXPECT_TRUE(CloseShown());
}

// The USB window speaks the language shown: its status lines and the rows of
// its shuffle entries (keys from the library) come from the language table,
// and the back-or-close rule reads the lines in that language.
class UsbInEachLanguage : public MediaWindowTest, public ::testing::WithParamInterface<int> {
protected:
    UsbInEachLanguage() : MediaWindowTest(Kind::Usb, kDefaultWidth, kDefaultHeight, GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Languages, UsbInEachLanguage, ::testing::Range(0, 9));

TEST_P(UsbInEachLanguage, StatusLinesAndShuffleRowsComeFromTheLanguageTable) {
    static const wchar_t* const kConnectUsb[9] = {L"Please Connect USB",
                                                  L"Bitte USB-Speicher anschließen",
                                                  L"Veuillez connecter une clé USB",
                                                  L"Collega una chiavetta USB",
                                                  L"Conecta una memoria USB",
                                                  L"Sluit een USB-stick aan",
                                                  L"请连接USB设备",
                                                  L"USBメモリを接続してください",
                                                  L"請連接USB裝置"};
    EXPECT_EQ(Pane().GetStatusText(), kConnectUsb[GetParam()]);
    EXPECT_TRUE(Usb().IsAtRoot());
    Connect(MEDIA_CONNECTION_FAILED);
    EXPECT_EQ(Pane().GetStatusText(), LoadUIString(603));
    EXPECT_TRUE(Usb().IsAtRoot());
    Connect();
    EXPECT_EQ(Pane().GetStatusText(), LoadUIString(602));
    EXPECT_FALSE(Usb().IsAtRoot());
    EXPECT_TRUE(Usb().IsAtRootForShow());

    const std::wstring songs = LoadUIString(605), videos = LoadUIString(606);
    EXPECT_NE(songs, videos);
    SendList({Entry(L"SHUFFLE SONGS", 0, USB_NODE_SHUFFLE), Entry(L"Alpha", 1, MEDIA_ENTRY_TRACK, 185)});
    EXPECT_EQ(Pane().List().GetEntries(), (std::vector<std::wstring>{songs, L"Alpha"}));
    SendList({Entry(L"SHUFFLE_SONGS", 0, USB_NODE_SHUFFLE), Entry(L"Alpha", 1, MEDIA_ENTRY_TRACK, 185)});
    EXPECT_EQ(Pane().List().GetEntries(), (std::vector<std::wstring>{songs, L"Alpha"}));
    SendList({Entry(L"SHUFFLE VIDEOS", 0, USB_NODE_SHUFFLE), Entry(L"clip", 1, MEDIA_ENTRY_VIDEO)});
    EXPECT_EQ(Pane().List().GetEntries(), (std::vector<std::wstring>{videos, L"clip"}));
}

// Entries still queued when the windows go are freed (the address
// sanitizer's leak check holds the test to it) without losing a quit request
// on the way, and an entry whose post fails is freed by its sender.
class ListEntryLifetime : public MediaWindowTest {};

TEST_F(ListEntryLifetime, QueuedOrUndeliverableEntriesAreFreed) {
    Connect();
    for (int i = 0; i < 10; ++i) {
        PostListEntry(window->m_hWnd, Entry(L"to the window", i), 10);
        PostListEntry(Pane().m_hWnd, Entry(L"to the pane", i), 10);
    }
    PostQuitMessage(3);
    window.reset();
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);

    guitest::TestWindow target;
    const HWND gone = target.Create(nullptr, RECT{0, 0, 1, 1}, 0);
    DestroyWindow(gone);
    EXPECT_FALSE(PostListEntry(gone, Entry(L"nowhere", 0), 1));
    EXPECT_FALSE(ForwardListEntry(gone, (WPARAM) new MediaListEntry{L"nowhere", 0, 0, -1}, 1));
}

}  // namespace
