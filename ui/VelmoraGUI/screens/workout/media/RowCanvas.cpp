#include "RowCanvas.h"

#include <algorithm>

namespace {

constexpr COLORREF kRowGround = 0xFFFFFF;

}  // namespace

void CRowCanvas::Create(int width, int minRows) {
    const int slots = std::max(minRows, 1);
    _surface.CreateForScreen(width, slots * kMediaRowPitch);
    _width = width;
    _slotRows.assign((size_t)slots, -1);
    _rowsDrawn = 0;
}

void CRowCanvas::ForgetAll() { std::fill(_slotRows.begin(), _slotRows.end(), -1); }

void CRowCanvas::Forget(int row) {
    if (row < 0 || _slotRows.empty()) return;
    int& slot = _slotRows[(size_t)row % _slotRows.size()];
    if (slot == row) slot = -1;
}

int CRowCanvas::Ensure(int row, const DrawRow& drawRow) {
    const int slot = row % SlotCount();
    if (_slotRows[(size_t)slot] != row) {
        const int y = slot * kMediaRowPitch;
        HDC dc = _surface.GetHdc();
        FillRectColor(dc, RECT{0, y, _width, y + kMediaRowPitch}, kRowGround);
        drawRow(dc, row, y);
        _slotRows[(size_t)slot] = row;
        ++_rowsDrawn;
    }
    return slot;
}

void CRowCanvas::Paint(HDC dc, int top, int height, int rowCount, const DrawRow& drawRow) {
    if (_slotRows.empty() || height <= 0) return;
    const int bottom = top + height;
    for (int row = std::max(top, 0) / kMediaRowPitch; row < rowCount && row * kMediaRowPitch < bottom; ++row) {
        const int slot = Ensure(row, drawRow);
        // The part of the row's band inside [top, bottom).
        const int from = std::max(row * kMediaRowPitch, top);
        const int to = std::min((row + 1) * kMediaRowPitch, bottom);
        BitBlt(dc, 0, from - top, _width, to - from, _surface.GetHdc(), 0,
               slot * kMediaRowPitch + (from - row * kMediaRowPitch), SRCCOPY);
    }
}

size_t CRowCanvas::Bytes() const {
    BITMAP bitmap{};
    if (!_surface.GetBitmap() || !GetObjectW(_surface.GetBitmap(), sizeof bitmap, &bitmap)) return 0;
    return (size_t)bitmap.bmWidthBytes * (size_t)bitmap.bmHeight;
}
