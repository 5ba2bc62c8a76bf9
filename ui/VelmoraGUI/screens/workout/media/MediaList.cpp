// CMediaList: entries, rows, touch with the clamp, saved offsets and the
// list's paint.
#include "MediaList.h"

#include "foundation/Image.h"
#include "foundation/TextStyle.h"
#include "playback/MediaListEntry.h"

#include <algorithm>

namespace {

// Keeps one library level in vectors indexed by row and turns finger movement into a scroll
// offset. Add stores an entry wherever its index falls and answers whether a repaint is due.
// Press, Move and Release or Cancel work on the shared _scroll, _drag and _pressedRow, which Paint
// then reads. The scroll runs free during a drag and is bounded as the drag ends. Create comes
// before the first Paint: it sizes the canvas and sets where the rows end.
constexpr COLORREF kPressedBand = 0xB49D78;
constexpr COLORREF kRuleDark = 0x2D271E;
constexpr COLORREF kRuleLight = 0x87755A;
constexpr int kArrowImage = 253;
constexpr int kRowStyle = 45;
constexpr int kPressedRowStyle = 46;
constexpr int kClampSlack = 50;  // a list scrolled to its end stops this far above the pane's bottom
constexpr int kCanvasPanes = 3;  // the row canvas is this many pane heights
// Names are the library's own: an "&" in one ("Tide & Stone") is a
// character, not a mnemonic prefix.
constexpr UINT kRowFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

std::wstring TwoDigits(int n) { return n < 10 ? L"0" + std::to_wstring(n) : std::to_wstring(n); }

// Grows only: an entry with a lower index arriving late must not cut off rows already stored. New
// RowState elements are zeroed, so a gap counts as not arrived.
template <class T>
void GrowTo(std::vector<T>& v, size_t size) {
    if (v.size() < size) v.resize(size);
}

}  // namespace

// Minutes are not folded into hours: 245 gives "04:05", 6000 gives "100:00".
std::wstring MediaLengthText(int seconds) {
    if (seconds < 0) return std::wstring();
    return TwoDigits(seconds / 60) + L":" + TwoDigits(seconds % 60);
}

CMediaList::CMediaList() : _arrowImage(GetImage(g_imageModule, kArrowImage)) {}

void CMediaList::Create(int width, int height, int rowsRight) {
    _rowsRight = rowsRight;
    // Rounded up to whole rows, so the canvas covers at least the three pane heights.
    _canvas.Create(width, (kCanvasPanes * height + kMediaRowPitch - 1) / kMediaRowPitch);
}

void CMediaList::Begin() {
    Clear();
    _showLengths = false;
    _scroll = 0;
}

void CMediaList::Clear() {
    _entries.clear();
    _lengths.clear();
    _rows.clear();
    _canvas.ForgetAll();
}

std::wstring CMediaList::GetFirstEntryName() const { return _entries.empty() ? std::wstring() : _entries[0]; }

bool CMediaList::Add(const MediaListEntry& entry, const std::wstring& name, int count, int height) {
    const int index = entry._index;
    const size_t size = (size_t)index + 1;
    if (entry._kind == MEDIA_ENTRY_TRACK || entry._kind == MEDIA_ENTRY_VIDEO) {
        _showLengths = true;
        GrowTo(_lengths, size);
        _lengths[(size_t)index] = MediaLengthText(entry._length);
    }
    GrowTo(_entries, size);
    GrowTo(_rows, size);
    _entries[(size_t)index] = name;
    // _showLengths is set above before it is read here, so a track's own row already gets its
    // length; the flag then holds for later rows until Begin.
    _rows[(size_t)index] = RowState{true, _showLengths};
    _canvas.Forget(index);

    if (_drag == kDragging) return false;
    const int first = _scroll >= 0 ? _scroll / kMediaRowPitch : 0;
    const bool restore = _restoreScroll && !_scrollStack.empty();
    // When an offset is to be restored, the rows above it count as well, so the first paint waits
    // until the list reaches down to the place it will open at.
    const int visible = height / kMediaRowPitch + 1 + (restore ? _scrollStack.back() / kMediaRowPitch : 0);
    // The highest index so far plus one, not the number arrived: gaps count too.
    const int have = (int)_entries.size();
    if (have < count && have < visible) return false;
    if (index < first || index >= first + visible) return false;
    if (restore) {
        _restoreScroll = false;
        _scroll = _scrollStack.back();
        _scrollStack.pop_back();
    }
    return true;
}

// ---- touch ----

int CMediaList::RowAt(int y) const { return (_scroll + y - 10) / kMediaRowPitch; }

void CMediaList::Press(int y) {
    const int row = RowAt(y);
    if (row >= 0 && row < (int)_entries.size()) {
        _drag = kRowPressed;
        _pressedRow = row;
    } else {
        _drag = kDragging;
    }
    _lastY = y;
}

bool CMediaList::Move(int y) {
    if (_drag == kRowPressed && _pressedRow >= 0 && RowAt(y) != _pressedRow) {
        _pressedRow = -1;
        _drag = kDragging;
    }
    if (_drag != kDragging) return false;
    // _lastY stays at the press point while a row is held, so the first step of a drag covers the
    // whole way: pressed at 100 and leaving the row at 70 scrolls by 30.
    _scroll += _lastY - y;
    _lastY = y;
    return true;
}

int CMediaList::Release(int height) {
    if (_drag == kDragging) EndDrag(height);
    _drag = kIdle;
    const int row = _pressedRow;
    _pressedRow = -1;
    return row;
}

bool CMediaList::Cancel(int height) {
    if (_drag == kDragging) EndDrag(height);
    else if (_pressedRow >= 0) _drag = kIdle;
    else return false;
    _pressedRow = -1;
    return true;
}

// The clamp: a list scrolled to its end stops kClampSlack above the pane's
// bottom, one shorter than the pane does not scroll.
void CMediaList::EndDrag(int height) {
    const int rows = (int)_entries.size() * kMediaRowPitch;
    // Rows 1000 high in a pane of 300 stop at 1000 - 300 + 50 = 750, which leaves the last row's
    // end at 250.
    if (_scroll < 0 || height > rows + kClampSlack) _scroll = 0;
    else _scroll = std::min(_scroll, rows - height + kClampSlack);
    _drag = kIdle;
}

// ---- offsets ----

void CMediaList::SaveOffset() {
    _scrollStack.push_back(_scroll);
    // The level below must open at its top, not at the offset just pushed.
    _restoreScroll = false;
}

void CMediaList::ForgetOffsets() {
    _scrollStack.clear();
    _restoreScroll = false;
}

// ---- painting ----

void CMediaList::Paint(HDC dc, int width, int height) {
    const int rowsTop = std::clamp(-_scroll, 0, height);
    // The lower bound is rowsTop, so the two filled strips never overlap, even for an empty list.
    const int rowsBottom = std::clamp((int)_entries.size() * kMediaRowPitch - _scroll, rowsTop, height);
    if (rowsTop > 0) FillRectColor(dc, RECT{0, 0, width, rowsTop}, kMediaGround);
    if (rowsBottom < height) FillRectColor(dc, RECT{0, rowsBottom, width, height}, kMediaGround);
    _canvas.Paint(dc, _scroll, height, (int)_entries.size(),
                  [this](HDC rowDc, int row, int y) { DrawRow(rowDc, row, y); });
    // Begin and Clear leave the held row as it is, so its index may lie past the entries now.
    if (_drag != kRowPressed || _pressedRow < 0 || _pressedRow >= (int)_entries.size()) return;
    const int y = _pressedRow * kMediaRowPitch - _scroll;
    FillRectColor(dc, RECT{kMediaTextInset, y, width - kMediaTextInset, y + 30}, kPressedBand);
    CTextStyle* style = TextStyle(kPressedRowStyle);
    style->Select(dc);
    RECT name{kMediaTextInset, y + 5, width - 100, y + 25};
    DrawTextW(dc, _entries[(size_t)_pressedRow].c_str(), -1, &name, kRowFormat);
    style->Restore(dc);
}

// One row onto its white band at y: the name, the length (track lists) or
// the arrow, and the two rules under it.
void CMediaList::DrawRow(HDC dc, int row, int y) {
    if (row >= (int)_rows.size() || !_rows[(size_t)row].arrived) return;
    const int right = _rowsRight;
    HPEN dark = CreatePen(PS_SOLID, 1, kRuleDark);
    HPEN light = CreatePen(PS_SOLID, 1, kRuleLight);
    CTextStyle* style = TextStyle(kRowStyle);
    style->Select(dc);
    RECT name{kMediaTextInset, y + 5, right - 100, y + 25};
    DrawTextW(dc, _entries[(size_t)row].c_str(), -1, &name, kRowFormat);
    if (_rows[(size_t)row].withLength) {
        RECT length{right - 100, y + 5, right - kMediaTextInset, y + 25};
        // Both branches yield a temporary, which the const reference keeps alive to the end of the
        // block.
        const std::wstring& text = (size_t)row < _lengths.size() ? _lengths[(size_t)row] : std::wstring();
        DrawTextW(dc, text.c_str(), -1, &length, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    } else {
        _arrowImage->Draw(dc, right - 40, y + 5, true);
    }
    style->Restore(dc);
    HGDIOBJ previous = SelectObject(dc, dark);
    MoveToEx(dc, kMediaTextInset, y + 35, nullptr);
    LineTo(dc, right - kMediaTextInset, y + 35);
    SelectObject(dc, light);
    MoveToEx(dc, kMediaTextInset, y + 36, nullptr);
    LineTo(dc, right - kMediaTextInset, y + 36);
    // The pens must be out of the DC before they are deleted; GDI does not delete a selected pen.
    SelectObject(dc, previous);
    DeleteObject(dark);
    DeleteObject(light);
}
