/*
 * Paint finds the list rows a view covers, has Ensure bring each into its slot, then copies them
 * out. _slotRows is the record of what the surface holds, so forgetting a row changes that record
 * and no pixels. Create must come first; until then Paint and Forget return at once.
 */
#include "RowCanvas.h"

#include <algorithm>

void CRowCanvas::Create(int width, int minRows) {
    const int slots = std::max(minRows, 1);
    _surface.CreateForScreen(width, slots * kMediaRowPitch);
    _blank.CreateForScreen(width, kMediaRowPitch);
    FillRectColor(_blank.GetHdc(), RECT{0, 0, width, kMediaRowPitch}, kMediaGround);
    _width = width;
    _slotRows.assign((size_t)slots, -1);
}

void CRowCanvas::ForgetAll() { std::fill(_slotRows.begin(), _slotRows.end(), -1); }

void CRowCanvas::Forget(int row) {
    if (row < 0 || _slotRows.empty()) return;
    int& slot = _slotRows[(size_t)row % _slotRows.size()];
    // Another row may have taken the slot since: with 8 slots, Forget(3) leaves slot 3 alone while
    // it holds row 11.
    if (slot == row) slot = -1;
}

int CRowCanvas::Ensure(int row, const DrawRow& drawRow) {
    const int slot = row % SlotCount();
    if (_slotRows[(size_t)slot] != row) {
        const int y = slot * kMediaRowPitch;
        HDC dc = _surface.GetHdc();
        BitBlt(dc, 0, y, _width, kMediaRowPitch, _blank.GetHdc(), 0, 0, SRCCOPY);
        drawRow(dc, row, y);
        _slotRows[(size_t)slot] = row;
    }
    return slot;
}

void CRowCanvas::Paint(HDC dc, int top, int height, int rowCount, const DrawRow& drawRow) {
    if (_slotRows.empty() || height <= 0) return;
    const int bottom = top + height;
    const int first = std::max(top, 0) / kMediaRowPitch;
    // These rows never outnumber the slots, so no two share one and drawing a later row can't
    // overwrite an earlier one before the copy.
    int last = first;  // one past the last row shown
    // A taller view than the ring holds leaves its lowest rows blank.
    const int end = std::min(rowCount, first + SlotCount());
    while (last < end && last * kMediaRowPitch < bottom) Ensure(last++, drawRow);
    // Rows in neighbouring slots go in one copy: at most two, where the ring wraps.
    for (int row = first; row < last;) {
        const int slot = row % SlotCount();
        // With 8 slots, rows 6 to 10 go as slots 6 and 7, then 0 to 2.
        const int run = std::min(last - row, SlotCount() - slot);
        const int from = std::max(row * kMediaRowPitch, top);
        const int to = std::min((row + run) * kMediaRowPitch, bottom);
        BitBlt(dc, 0, from - top, _width, to - from, _surface.GetHdc(), 0,
               slot * kMediaRowPitch + (from - row * kMediaRowPitch), SRCCOPY);
        row += run;
    }
}

size_t CRowCanvas::Bytes() const {
    BITMAP bitmap{};
    if (!_surface.GetBitmap() || !GetObjectW(_surface.GetBitmap(), sizeof bitmap, &bitmap)) return 0;
    return (size_t)bitmap.bmWidthBytes * (size_t)bitmap.bmHeight;
}
