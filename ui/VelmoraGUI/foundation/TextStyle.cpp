// CTextStyle, the 90 global styles and the font files.
#include "TextStyle.h"

#include "gui/Windows.h"

#include <cstring>

CTextStyle::CTextStyle()
    : _font{}, _fontHandle(nullptr), _previousFont(nullptr), _previousBkMode(0), _colour(0), _previousColour(0) {}

CTextStyle::~CTextStyle() {
    if (_fontHandle) DeleteObject(_fontHandle);
}

void CTextStyle::SetFont(LOGFONTW font, COLORREF colour) {
    if (_fontHandle) DeleteObject(_fontHandle);
    _fontHandle = nullptr;
    _font = font;
    _colour = colour;
}

void CTextStyle::Select(HDC dc) {
    _fontHandle = CreateFontIndirectW(&_font);
    // A font that cannot be made leaves the DC's own font in place.
    _previousFont = _fontHandle ? SelectObject(dc, _fontHandle) : nullptr;
    _previousBkMode = SetBkMode(dc, TRANSPARENT);
    _previousColour = SetTextColor(dc, _colour);
}

void CTextStyle::Restore(HDC dc) {
    if (_previousBkMode != 0) SetBkMode(dc, _previousBkMode);
    if (_previousColour != 0) SetTextColor(dc, _previousColour);
    if (_previousFont) SelectObject(dc, _previousFont);
    if (_fontHandle) DeleteObject(_fontHandle);
    _fontHandle = nullptr;
    _previousFont = nullptr;
    _previousBkMode = 0;
    _previousColour = 0;
}

CTextStyle* TextStyle(int number) {
    return number >= 1 && number <= kTextStyleCount ? &g_textStyles[number - 1] : nullptr;
}

LanguageFace FaceForLanguage(int language) {
    switch (language) {
    case 6:
    case 8: return LanguageFace{L"MingLiU", CHINESEBIG5_CHARSET};
    case 7: return LanguageFace{L"DFGHSGothic-W3", SHIFTJIS_CHARSET};
    default: return LanguageFace{L"Avenir LT 65 Medium", ANSI_CHARSET};
    }
}

void InstallFonts() {
    AddFontResourceW(L"\\nand flash\\fonts\\lte50344.ttf");
    AddFontResourceW(L"\\nand flash\\fonts\\dfhsg3.ttc");
    AddFontResourceW(L"\\nand flash\\fonts\\mingliu.ttc");
    PostMessageW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
}
