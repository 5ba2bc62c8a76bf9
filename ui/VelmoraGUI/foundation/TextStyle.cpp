// CTextStyle, the 90 global styles and the font files.
#include "TextStyle.h"

#include "MemoryDC.h"

#include "settings/SettingsTypes.h"

#include "gui/Windows.h"

#include <algorithm>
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
    case LANGUAGE_CHINESE_SIMPLIFIED:
    case LANGUAGE_CHINESE_TRADITIONAL: return LanguageFace{L"MingLiU", CHINESEBIG5_CHARSET};
    case LANGUAGE_JAPANESE: return LanguageFace{L"DFGHSGothic-W3", SHIFTJIS_CHARSET};
    default: return LanguageFace{L"Avenir LT 65 Medium", ANSI_CHARSET};
    }
}

bool HasAsianFace(int language) { return FaceForLanguage(language).charset != ANSI_CHARSET; }

namespace {

// `font` with the Latin face: its height, weight and the rest unchanged.
LOGFONTW InLatinFace(LOGFONTW font) {
    const LanguageFace latin = FaceForLanguage(0);
    wcsncpy(font.lfFaceName, latin.face, LF_FACESIZE - 1);
    font.lfFaceName[LF_FACESIZE - 1] = 0;
    font.lfCharSet = latin.charset;
    return font;
}

// The Latin face's cell and internal leading for `font`'s height.
bool LatinCell(LOGFONTW font, TEXTMETRICW* metrics) {
    font = InLatinFace(font);
    HDC dc = ::GetDC(nullptr);
    HFONT made = CreateFontIndirectW(&font);
    HGDIOBJ previous = SelectObject(dc, made);
    const BOOL measured = GetTextMetricsW(dc, metrics);
    SelectObject(dc, previous);
    DeleteObject(made);
    ::ReleaseDC(nullptr, dc);
    return measured && metrics->tmHeight > metrics->tmInternalLeading;
}

// The tallest and deepest glyphs a line of these faces draws: accented
// capitals, descenders, brackets, ideographs and their brackets.
// One past Latin Extended-B: the letters the Latin face draws.
constexpr wchar_t kLatinEnd = 0x0250;

constexpr wchar_t kTallAndDeep[] = L"\u00C1\u00C9gjpqy()[]|\u56FD\u8A9E\u8BF7\u4E03\u300C\u300D";

// Whether `font`'s line, centred in a row `pitch` high as rows stand apart
// (CTextElement::SetRowPitch), leaves the row's first and last pixel rows
// without ink.
bool LeavesTheEdgeRowsFree(const LOGFONTW& font, int pitch) {
    constexpr int kWidth = 400;
    CMemoryDC picture;
    picture.CreateDIB(kWidth, pitch);
    HDC dc = picture.GetHdc();
    const RECT all{0, 0, kWidth, pitch};
    FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    HFONT made = CreateFontIndirectW(&font);
    HGDIOBJ previous = SelectObject(dc, made);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0xFFFFFF);
    RECT line{0, (pitch - (int)metrics.tmHeight) / 2, kWidth, pitch};
    DrawTextW(dc, kTallAndDeep, -1, &line, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    GdiFlush();
    SelectObject(dc, previous);
    DeleteObject(made);
    // Bottom-up: the picture's last row is the first in memory, its first the last.
    const auto* bits = static_cast<const unsigned char*>(picture.GetBits());
    const size_t row = (size_t)kWidth * 3;
    const auto dark = [](unsigned char c) { return c == 0; };
    return std::all_of(bits, bits + row, dark) && std::all_of(bits + row * (pitch - 1), bits + row * pitch, dark);
}

}  // namespace

bool LatinFaceStyle(const CTextStyle& style, const std::wstring& text, CTextStyle* latin) {
    if (style.GetFont().lfCharSet == ANSI_CHARSET) return false;
    if (!std::all_of(text.begin(), text.end(), [](wchar_t c) { return c < kLatinEnd; })) return false;
    latin->SetFont(InLatinFace(style.GetFont()), style.GetColour());
    return true;
}

bool CellFittedStyle(const CTextStyle& style, CTextStyle* fitted, int* pitch) {
    LOGFONTW font = style.GetFont();
    TEXTMETRICW cell{};
    if (font.lfCharSet == ANSI_CHARSET || !LatinCell(font, &cell)) return false;
    // The em of the Latin face in that cell, smaller while the line's ink
    // would still reach a neighbouring row's.
    LONG em = cell.tmHeight - cell.tmInternalLeading;
    constexpr LONG kSmallestEm = 6;
    do {
        font.lfHeight = -em;  // negative: the em
    } while (!LeavesTheEdgeRowsFree(font, cell.tmHeight) && --em >= kSmallestEm);
    fitted->SetFont(font, style.GetColour());
    *pitch = cell.tmHeight;
    return true;
}

void InstallFonts() {
    AddFontResourceW(L"\\nand flash\\fonts\\lte50344.ttf");
    AddFontResourceW(L"\\nand flash\\fonts\\dfhsg3.ttc");
    AddFontResourceW(L"\\nand flash\\fonts\\mingliu.ttc");
    PostMessageW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
}
