// CMediaList: the list view of a media pane. The rows of the library level
// shown, filled as their entries arrive (gaps stay blank), drawn through a
// row canvas a few panes high; the scroll, with a finger's press, drag and
// the clamp at release; and the offsets of the levels above, so that going
// back opens a level where the user left it.
//
// Owned by its pane (MediaPane.h), which hands it the entries it takes from
// the reports, the touches while the list shows, and the pane's height at
// each call that needs it (the pane moves and resizes; the list does not).
// It touches no window, no timer and posts nothing: a call says what the
// pane is to do (repaint, select a row), and the pane does it. GUI thread
// only.
#pragma once

#include "RowCanvas.h"

#include <deque>
#include <string>
#include <vector>

class CImage;
struct MediaListEntry;

// The inset of the pane's text, and of the rows' left and right ends.
constexpr int kMediaTextInset = 20;

class CMediaList {
public:
    enum Drag { kIdle = 0, kRowPressed = 1, kDragging = 2 };

    CMediaList();

    // A canvas `width` wide and a few `height`s high; the rows end `rowsRight`
    // pixels from the pane's left (the pane's width at its own place).
    void Create(int width, int height, int rowsRight);
    // A new list: empty, at the top, without lengths.
    void Begin();
    // Every entry and drawn row dropped; the scroll and saved offsets stay.
    void Clear();
    // Entry `entry._index` of `count` (inside it) with its row's text: true
    // when the pane is to repaint. The first paint waits for a screenful
    // of a pane `height` high (or the whole shorter list); later rows repaint
    // only when they fall into view. A list coming back after a back press
    // opens at the offset saved when it was left.
    bool Add(const MediaListEntry& entry, const std::wstring& name, int count, int height);

    // ---- touch, in the pane's coordinates ----
    // A press on a row holds it; below the last row a touch drags at once.
    void Press(int y);
    // A held row left for another becomes a drag: true when the list scrolled.
    bool Move(int y);
    // The finger lifted: a drag ends with the clamp. The held row (to
    // select), or -1; nothing is held after it.
    int Release(int height);
    // Drops a held row or ends a drag with the clamp: true when there was one.
    bool Cancel(int height);
    bool IsDragging() const { return _drag == kDragging; }

    // ---- offsets of the levels above ----
    // The list is left for the level below it: its offset is saved.
    void SaveOffset();
    // The next list (the level above, after back) opens at the last saved offset.
    void SetRestoreScroll(bool restore) { _restoreScroll = restore; }
    // A new connection: no level above to come back to.
    void ForgetOffsets();

    // White where no row lies (above the first when pulled down, below the
    // last), the rows from the canvas, then a held row's band: the list's
    // `height` pixels of a pane `width` wide.
    void Paint(HDC dc, int width, int height);

    std::wstring GetFirstEntryName() const;
    int GetScroll() const { return _scroll; }
    int GetPressedRow() const { return _pressedRow; }
    const std::vector<std::wstring>& GetEntries() const { return _entries; }
    const std::vector<std::wstring>& GetLengths() const { return _lengths; }
    const std::deque<int>& GetScrollStack() const { return _scrollStack; }
    const CRowCanvas& GetCanvas() const { return _canvas; }

private:
    // The row under pane point y; it may lie past the entries.
    int RowAt(int y) const;
    void EndDrag(int height);
    void DrawRow(HDC dc, int row, int y);

    struct RowState {
        bool arrived;     // gaps stay blank until their entry comes
        bool withLength;  // came in a track list: the length, not the arrow
    };

    std::vector<std::wstring> _entries;  // gaps are empty
    std::vector<std::wstring> _lengths;
    std::vector<RowState> _rows;
    bool _showLengths = false;
    CRowCanvas _canvas;
    CImage* _arrowImage;
    int _rowsRight = 0;
    int _scroll = 0;
    std::deque<int> _scrollStack;  // newest at the back
    bool _restoreScroll = false;
    int _drag = kIdle;
    int _pressedRow = -1;
    int _lastY = 0;
};

// "mm:ss", each part at least two digits; empty for an unknown length.
std::wstring MediaLengthText(int seconds);
