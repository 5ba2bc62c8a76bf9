// Text styles and the console's fonts.
//
// A CTextStyle is a font description and a text colour, turned into a real
// font only while text is drawn: Select creates the font, selects it into
// the DC with a transparent background and the style's colour, and keeps
// what it replaced; Restore puts back what was there (a previous background
// mode or colour of 0 is not put back, as the pages expect) and deletes the
// font. So no style holds a font between drawings, and a style may be
// selected into one DC at a time.
//
// The console has 90 styles, text style 1 to text style 90, one data table
// (TextStyleTable.cpp) of face kind, height, weight and colour for the large
// (1368 x 768) and the 10-inch screen. SetupTextStyles fills them all for the
// current screen and a language's face (FaceForLanguage); the main window
// calls it at start-up and at every language change, before the texts are
// reloaded. On the large screen styles 13 and 14 are never filled. InstallFonts
// makes the three font files under "\nand flash\fonts\" known once at
// start-up. GUI thread; the styles have no lock.
#pragma once

#include "gui/GdiText.h"

#include <functional>
#include <string>

class CTextStyle {
public:
    CTextStyle();
    // Deletes a font the style still holds.
    ~CTextStyle();
    CTextStyle(const CTextStyle&) = delete;
    CTextStyle& operator=(const CTextStyle&) = delete;

    // Deletes a font the style holds, then takes the description and colour.
    void SetFont(LOGFONTW font, COLORREF colour);
    void Select(HDC dc);
    void Restore(HDC dc);

    const LOGFONTW& GetFont() const { return _font; }
    COLORREF GetColour() const { return _colour; }
    // The font made by the last Select; null between drawings.
    HFONT GetFontHandle() const { return _fontHandle; }

private:
    LOGFONTW _font;
    HFONT _fontHandle;
    HGDIOBJ _previousFont;
    int _previousBkMode;
    COLORREF _colour;
    COLORREF _previousColour;
};

constexpr int kTextStyleCount = 90;

// Text style 1 is g_textStyles[0].
extern CTextStyle g_textStyles[kTextStyleCount];
// Text style `number` (1 to 90); null for any other number.
CTextStyle* TextStyle(int number);

// A style's family on this screen: the styles of its face, weight and
// colour (`style` among them, also when it is not one of the 90 but made
// from one at another size). Of those no taller than `style`, the tallest
// for which `fits` holds (`style` itself when it does), else the family's
// smallest: the smaller style a caption takes where its own does not fit
// its place.
CTextStyle* LargestFittingStyle(CTextStyle* style, const std::function<bool(CTextStyle*)>& fits);

// The face of a language (tagLANGUAGE): "MingLiU" (Big5) for both Chinese,
// "DFGHSGothic-W3" (Shift-JIS) for Japanese, "Avenir LT 65 Medium" (ANSI)
// for every other language.
struct LanguageFace {
    const wchar_t* face;
    BYTE charset;
};
LanguageFace FaceForLanguage(int language);
// True for a language whose face is not the Latin one (both Chinese and
// Japanese): the pages give its texts their own styles and places.
bool HasAsianFace(int language);

// A text all of Latin letters (a product name such as "iPod") drawn in a
// style of the Chinese or Japanese face: `latin` becomes the style's font and
// colour with the Latin face, so that the text looks as it does in the other
// languages (those faces draw Latin letters larger and lower in a taller
// cell). False, and nothing set, for a style of the Latin face or a text with
// any other character (below U+0250: Basic Latin to Latin Extended-B).
bool LatinFaceStyle(const CTextStyle& style, const std::wstring& text, CTextStyle* latin);

// The Chinese and Japanese faces fill their whole cell (their em) with
// ideographs, and the Latin letters they draw reach past it: lines of them
// one cell apart touch. Where lines stack, they are drawn in `fitted`: the
// style's font at the em
// the Latin face has in the style's cell, which leaves the room that face
// leaves inside it, its lines stepped by `pitch`, the real height of what it
// draws (the Latin face's cell, which its Latin letters fill). False, and
// nothing set, for a style of the Latin face, which leaves that room itself.
bool CellFittedStyle(const CTextStyle& style, CTextStyle* fitted, int* pitch);

// Fills every style that has values for this screen (CSystemSettings::
// IsLargeScreen) with its face kind's face (`languageFace` for styles 1 to
// 83), height (styles 27 to 29 take their smaller height when the charset is
// not ANSI), weight, colour and quality.
void SetupTextStyles(std::wstring languageFace, BYTE languageCharset);

// AddFontResourceW of the three font files, results ignored, then
// WM_FONTCHANGE to every top-level window.
void InstallFonts();
