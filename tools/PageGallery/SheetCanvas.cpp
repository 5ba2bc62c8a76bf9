/*
 * Draws a sheet into an off-screen bitmap through one memory DC that lives as long as the canvas.
 * Marks land in call order and later ones cover earlier ones, so pictures come first and their
 * outlines and names after them. Button builds on Picture and Outline, and named marks end in
 * Label, which puts the text on a dark plate. Pictures come from the image library handed to the
 * constructor, which the canvas does not own and which must stay loaded while it draws. Save
 * writes out what the DC holds at that moment.
 */
#include "SheetCanvas.h"

#include "gui/internal/Png.h"
#include "foundation/Image.h"

#include <algorithm>
#include <cwchar>

namespace {

// A positive height asks for the height of the whole character cell, not of the letters alone.
HFONT LabelFont(int height, int weight) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfQuality = ANTIALIASED_QUALITY;
    std::wcsncpy(lf.lfFaceName, L"DejaVu Sans", LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

}  // namespace

SheetCanvas::SheetCanvas(int width, int height, HMODULE images)
    : _width(width), _height(height), _images(images), _font(LabelFont(12, FW_NORMAL)),
      _titleFont(LabelFont(18, FW_BOLD)) {
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, with row 0 at the top; 24 bits a pixel leave
    // no alpha.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    _bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    _dc = CreateCompatibleDC(nullptr);
    // The DC's first bitmap is kept so that the destructor can put it back.
    _previous = SelectObject(_dc, _bitmap);
    SetBkMode(_dc, TRANSPARENT);
    Fill(RGB(12, 16, 24));
}

SheetCanvas::~SheetCanvas() {
    // A bitmap cannot be deleted while a DC holds it, so the old one is selected back first.
    SelectObject(_dc, _previous);
    DeleteDC(_dc);
    DeleteObject(_bitmap);
    DeleteObject(_font);
    DeleteObject(_titleFont);
}

void SheetCanvas::Fill(COLORREF colour) {
    RECT all{0, 0, _width, _height};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(_dc, &all, brush);
    DeleteObject(brush);
}

SIZE SheetCanvas::Picture(int id, LONG x, LONG y) {
    CImage* image = GetImage(_images, id);
    // The image is not deleted here: it stays in the cache that FreeImageCache empties.
    image->Draw(_dc, x, y, true);
    return {image->GetWidth(), image->GetHeight()};
}

SIZE SheetCanvas::PictureSize(int id) {
    CImage* image = GetImage(_images, id);
    return {image->GetWidth(), image->GetHeight()};
}

// Scales each channel and cuts off the fraction: with keep 0.5, 201 becomes 100. Keep must lie
// within 0 to 1, as a larger factor could push a channel past 255.
void SheetCanvas::Dim(double keep) {
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) {
            const COLORREF c = GetPixel(_dc, x, y);
            SetPixel(_dc, x, y,
                     RGB(int(GetRValue(c) * keep), int(GetGValue(c) * keep), int(GetBValue(c) * keep)));
        }
}

void SheetCanvas::Outline(const RECT& r, COLORREF colour, const std::wstring& label) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldPen = SelectObject(_dc, pen);
    MoveToEx(_dc, r.left, r.top, nullptr);
    // Right and bottom lie just outside the rectangle, hence the - 1: left 10 and right 20 mark
    // columns 10 to 19. LineTo leaves out its end pixel, which the next side then draws.
    LineTo(_dc, r.right - 1, r.top);
    LineTo(_dc, r.right - 1, r.bottom - 1);
    LineTo(_dc, r.left, r.bottom - 1);
    LineTo(_dc, r.left, r.top);
    SelectObject(_dc, oldPen);
    DeleteObject(pen);
    if (!label.empty()) Label(r.left + 2, r.top + 1, colour, label);
}

void SheetCanvas::Button(POINT origin, int normal, COLORREF colour, const std::wstring& label, POINT parent) {
    const LONG x = parent.x + origin.x, y = parent.y + origin.y;
    const SIZE size = Picture(normal, x, y);
    // At least 8 pixels each way, so a picture of size (0, 0) still shows as an 8 x 8 box.
    Outline(RECT{x, y, x + std::max<LONG>(size.cx, 8), y + std::max<LONG>(size.cy, 8)}, colour, label);
}

void SheetCanvas::Point(POINT p, COLORREF colour, const std::wstring& label) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldPen = SelectObject(_dc, pen);
    MoveToEx(_dc, p.x - 5, p.y, nullptr);
    // The end pixel is not drawn, so + 6 reaches p.x + 5 and the arm is 11 pixels long, centred on
    // the point.
    LineTo(_dc, p.x + 6, p.y);
    MoveToEx(_dc, p.x, p.y - 5, nullptr);
    LineTo(_dc, p.x, p.y + 6);
    SelectObject(_dc, oldPen);
    DeleteObject(pen);
    if (!label.empty()) Label(p.x + 4, p.y + 2, colour, label);
}

void SheetCanvas::Dot(POINT p, COLORREF colour) {
    // Points off the canvas are skipped.
    if (p.x >= 0 && p.y >= 0 && p.x < _width && p.y < _height) SetPixel(_dc, p.x, p.y, colour);
}

void SheetCanvas::Label(LONG x, LONG y, COLORREF colour, const std::wstring& text) {
    HGDIOBJ old = SelectObject(_dc, _font);
    SIZE extent{};
    // Measures with the font selected just above; the plate and text rectangle both follow from
    // this extent.
    GetTextExtentPoint32W(_dc, text.c_str(), int(text.size()), &extent);
    // A dark plate keeps the name readable over any picture.
    RECT plate{x - 1, y, x + extent.cx + 2, y + extent.cy};
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(_dc, &plate, brush);
    DeleteObject(brush);
    SetTextColor(_dc, colour);
    RECT at{x, y, x + extent.cx + 2, y + extent.cy};
    DrawTextW(_dc, text.c_str(), int(text.size()), &at, DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(_dc, old);
}

void SheetCanvas::Title(const std::wstring& text) {
    HGDIOBJ old = SelectObject(_dc, _titleFont);
    SIZE extent{};
    GetTextExtentPoint32W(_dc, text.c_str(), int(text.size()), &extent);
    // Sits in the bottom-right corner: on a 1368-wide canvas a text 200 wide starts at 1156, and
    // its plate ends at 1362.
    const LONG x = _width - extent.cx - 12, y = _height - extent.cy - 8;
    RECT plate{x - 6, y - 3, x + extent.cx + 6, y + extent.cy + 3};
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(_dc, &plate, brush);
    DeleteObject(brush);
    SetTextColor(_dc, RGB(255, 255, 255));
    RECT at{x, y, x + extent.cx + 2, y + extent.cy};
    // DT_NOPREFIX draws an ampersand as it stands instead of underlining the next letter.
    DrawTextW(_dc, text.c_str(), int(text.size()), &at, DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(_dc, old);
}

bool SheetCanvas::Save(const std::string& hostPath) const { return plat::SnapshotDc(_dc, hostPath); }
