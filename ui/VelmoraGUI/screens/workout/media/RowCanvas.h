// CRowCanvas: the off-screen rows of a media list, drawn as they come into
// view.
//
// A list may hold thousands of entries (the songs of a USB drive), so the
// rows are not kept all at once: the canvas is a ring of slots, a few pane
// heights in all, one row pitch (40 pixels) each. Row r lives in slot
// r % slot count; a paint draws a row into its slot only when the slot holds
// another row or an outdated drawing of it, and copies each visible row from
// its slot. A paint so draws only the rows that scrolled in since the last
// one, and a list of any length costs the same memory.
//
// Owned by its pane; GUI thread only.
#pragma once

#include "foundation/MemoryDC.h"

#include <cstddef>
#include <functional>
#include <vector>

constexpr int kMediaRowPitch = 40;
// The ground of the media pane, its list and every row.
constexpr COLORREF kMediaGround = 0xFFFFFF;

class CRowCanvas {
public:
    // Draws row `row` onto its white band, whose top is at `y` of dc.
    using DrawRow = std::function<void(HDC dc, int row, int y)>;

    // A surface `width` wide with at least `minRows` slots; every slot empty.
    void Create(int width, int minRows);
    // Every slot forgotten: a new list.
    void ForgetAll();
    // The row is drawn again when it is next shown.
    void Forget(int row);
    // Copies the rows 0 to rowCount - 1 that lie in [top, top + height) of
    // the list (list pixels; top may be negative) to dc, the list's `top`
    // at y 0, drawing those not in their slots. Other pixels are left alone.
    void Paint(HDC dc, int top, int height, int rowCount, const DrawRow& drawRow);

    int SlotCount() const { return (int)_slotRows.size(); }
    // The surface's pixel bytes.
    size_t Bytes() const;

private:
    // The slot of `row`, drawn if it does not hold it.
    int Ensure(int row, const DrawRow& drawRow);

    CMemoryDC _surface;
    CMemoryDC _blank;  // one white band: a slot is cleared by copying it
    int _width = 0;
    std::vector<int> _slotRows;  // the row each slot holds, -1 none
};
