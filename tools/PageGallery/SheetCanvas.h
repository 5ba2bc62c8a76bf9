// A drawing surface of the gallery with the marks its sheets use: pictures
// of the image library, outlined and named rectangles, points and labels.
#pragma once

#include "core/Types.h"
#include "gui/Gdi.h"
#include "gui/GdiText.h"

#include <string>

class SheetCanvas {
public:
    SheetCanvas(int width, int height, HMODULE images);
    ~SheetCanvas();
    SheetCanvas(const SheetCanvas&) = delete;
    SheetCanvas& operator=(const SheetCanvas&) = delete;

    HDC Dc() const { return _dc; }
    int Width() const { return _width; }
    int Height() const { return _height; }

    void Fill(COLORREF colour);
    // Image `id` with its top-left at (x, y), key colour see-through; its
    // size, (0, 0) when the library lacks it.
    SIZE Picture(int id, LONG x, LONG y);
    SIZE PictureSize(int id);
    // Darkens everything drawn so far (behind popups).
    void Dim(double keep);

    void Outline(const RECT& r, COLORREF colour, const std::wstring& label);
    // Picture `normal` at the origin, outlined and named: a button.
    void Button(POINT origin, int normal, COLORREF colour, const std::wstring& label, POINT parent = {0, 0});
    // A cross at the point and its name beside it.
    void Point(POINT p, COLORREF colour, const std::wstring& label);
    void Dot(POINT p, COLORREF colour);
    void Label(LONG x, LONG y, COLORREF colour, const std::wstring& text);
    void Title(const std::wstring& text);

    bool Save(const std::string& hostPath) const;

private:
    int _width, _height;
    HMODULE _images;
    HDC _dc;
    HBITMAP _bitmap;
    HGDIOBJ _previous;
    HFONT _font;
    HFONT _titleFont;
};

// Mark colours by kind of member.
constexpr COLORREF kButtonMark = RGB(255, 210, 60);
constexpr COLORREF kWindowMark = RGB(80, 220, 255);
constexpr COLORREF kTextMark = RGB(255, 110, 220);
constexpr COLORREF kImageMark = RGB(120, 255, 120);
constexpr COLORREF kPathMark = RGB(255, 70, 50);
