// GDI fonts and text: creating fonts, installing font files, measuring and
// drawing text into a DC.
//
// A font is a description (LOGFONTW) until text is measured or drawn with it;
// then it is realised from the installed fonts (fontconfig) and rendered with
// FreeType as anti-aliased grey glyphs blended onto the DC's surface in the
// DC's text colour. lfHeight means what it means in GDI: a positive value is
// the cell height (ascent + descent), a negative one the character (em)
// height, 0 the default (a 16-pixel cell). Weight 600 or more is bold; face
// names the installed fonts do not carry map to free substitutes (a Latin
// sans, or Noto Sans CJK in the regional forms of the console's language);
// characters a face lacks come from the substitutes glyph by glyph, and in
// Chinese and Japanese requests Latin letters come from the Latin face. The
// stand-ins for the console's Chinese and Japanese faces have a cell one em
// high (the ideographic em box), so a 20-pixel cell holds 20-pixel
// ideographs.
// NONANTIALIASED_QUALITY draws without anti-aliasing; every other quality,
// ClearType included, draws grey anti-aliased. Width, escapement, italic,
// underline and strike-out are kept in the description but not drawn.
//
// Widths are whole pixels per character, as in GDI: the extent of a string
// is the sum of its characters' advances, and drawing places each character
// exactly there. Control characters have no width and draw nothing.
//
// The same GDI lock as every other drawing call; any thread.
#pragma once

#include "gui/Gdi.h"

typedef int* LPINT;

#define LF_FACESIZE 32

struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONTW* PLOGFONTW;
typedef LOGFONTW* LPLOGFONTW;

struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
typedef TEXTMETRICW* PTEXTMETRICW;
typedef TEXTMETRICW* LPTEXTMETRICW;

// Weights.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900

// Character sets.
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SHIFTJIS_CHARSET 128
#define HANGUL_CHARSET 129
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136

// Precisions, qualities, pitch and family.
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define DEFAULT_PITCH 0
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0
#define FF_SWISS 0x20

// TEXTMETRICW.tmPitchAndFamily bits.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04

// DrawTextW formats.
#define DT_TOP 0x00000000u
#define DT_LEFT 0x00000000u
#define DT_CENTER 0x00000001u
#define DT_RIGHT 0x00000002u
#define DT_VCENTER 0x00000004u
#define DT_BOTTOM 0x00000008u
#define DT_WORDBREAK 0x00000010u
#define DT_SINGLELINE 0x00000020u
#define DT_NOCLIP 0x00000100u
#define DT_CALCRECT 0x00000400u
#define DT_NOPREFIX 0x00000800u

extern "C" {

// A font from a description; null (ERROR_INVALID_PARAMETER) for a null
// description. Deleted with DeleteObject; GetObjectW gives the description.
HFONT CreateFontIndirectW(const LOGFONTW* font);

// Makes the faces of a font file (a device path) available to
// CreateFontIndirectW for the rest of the process. Returns the number of
// faces added; 0 when the file is missing or not a font.
int AddFontResourceW(LPCWSTR fileName);

// Measuring with the DC's font. GetTextExtentExPointW: *size receives the
// extent of all `count` characters; dx[i] (count entries) the extent of the
// first i + 1; *fit the number of leading characters whose extent is at most
// maxExtent (all of them when maxExtent is negative).
BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size);
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size);
BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW metrics);

// Draws (or, with DT_CALCRECT, measures) text in `rect` with the DC's font,
// text colour and background mode. `count` -1: up to the terminating null.
// Lines end at "\r\n", "\n" or "\r" (unless DT_SINGLELINE), and a line end
// closing the text starts no new line; an empty text is one empty line.
// DT_WORDBREAK breaks lines at spaces, and between two characters where one
// is Chinese or Japanese (not before closing punctuation or small kana, not
// after an opening bracket); a word wider than the rectangle stays whole on
// its own line.
// Unless DT_NOPREFIX, "&&" draws "&" and "&x" draws x underlined.
// DT_VCENTER and DT_BOTTOM apply to DT_SINGLELINE text only. Drawing clips
// to `rect` unless DT_NOCLIP, and always to the DC's clip. OPAQUE fills each
// line's cell box with the background colour first. Returns the height of
// the text (for DT_VCENTER and DT_BOTTOM: from rect->top to the bottom of
// the text), 0 on failure. DT_CALCRECT sets rect->right to left plus the
// widest line and rect->bottom to top plus the height.
int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format);
}

// The console's UI language (tagLANGUAGE: 0 English ... 6 simplified Chinese,
// 7 Japanese, 8 traditional Chinese), which a font request cannot say: "MingLiU"
// with the Big5 set serves both Chinese languages. The console sets it
// whenever it loads a language; fonts realised from then on draw Chinese and
// Japanese in that language's regional glyph forms. Until set, English
// (Chinese requests then take the traditional forms their Big5 set stands for).
void PlatformText_SetLanguage(int language);
int PlatformText_Language();

// Whether DT_WORDBREAK may end a line between `before` and `after` (the rule
// DrawTextW describes), for callers that lay out rows of their own as
// DrawTextW would.
bool PlatformText_MayBreakBetween(wchar_t before, wchar_t after);
