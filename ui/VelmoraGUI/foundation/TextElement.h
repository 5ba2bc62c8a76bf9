// CTextElement: one piece of text a window draws (caption, label, value,
// message), not a window itself: its owner calls Draw from its paint code.
//
// The text is either UI string `id` of the language library (reloaded by
// ReloadAllTexts at every language change) or a literal that the owner sets
// (string id 0). It is drawn in a text style, either anchored at a point
// (point mode: the anchor alignment says which point of the text lies on the
// anchor, the text alignment how the lines sit) or wrapped in a bounding
// rectangle (rect mode, which stays on once set): between words in languages
// 0 to 5, between characters in Chinese and Japanese (6 to 8). A text set as
// rows (SetRows) is drawn a row to each of its lines and never broken again,
// so that rows taken from GetRows stay the rows they were.
//
// Placement (TextAlignment and Anchor, layout/LayoutMetrics.h): the text
// alignment is one horizontal bit (kAlignLeft, kAlignCentre, kAlignRight)
// with one vertical bit (kAlignTop, kAlignMiddle, kAlignBottom), default
// kTextLeftBottom; the anchor says which point of the text lies on the
// anchor point, one of kAnchorLeft, kAnchorCentre, kAnchorRight with one of
// kAnchorTop, kAnchorMiddle, kAnchorBottom, default kAnchorLeftTop.
//
// Every element is listed in g_textElements from construction to
// destruction, so ReloadAllTexts reaches exactly the living ones. GUI thread.
#pragma once

#include "foundation/layout/LayoutMetrics.h"
#include "gui/GdiText.h"

#include <string>
#include <vector>

class CTextStyle;

class CTextElement {
public:
    CTextElement();
    CTextElement(int stringId, CTextStyle* style, COLORREF colour = 0xFFFFFFFF);
    CTextElement(const wchar_t* text, CTextStyle* style, COLORREF colour = 0xFFFFFFFF);
    CTextElement(const std::wstring& text, CTextStyle* style, COLORREF colour = 0xFFFFFFFF);
    // Copies are listed on their own.
    CTextElement(const CTextElement& other);
    CTextElement& operator=(const CTextElement& other);
    virtual ~CTextElement();

    // A different id is stored and loaded at once; the same id changes nothing.
    void SetStringId(int id);
    void SetStringId(int id, CTextStyle* style, COLORREF colour);
    // A literal text; the string id becomes 0.
    void SetText(const std::wstring& text);
    void SetText(const std::wstring& text, CTextStyle* style, COLORREF colour);
    // A literal text of these rows, one a line, drawn without breaking them.
    void SetRows(const std::vector<std::wstring>& rows);
    void SetTextStyle(CTextStyle* style);
    // Point mode: the anchor and both alignments, then Layout.
    void SetPosition(int x, int y, Anchor anchorAlignment, TextAlignment textAlignment);
    // Rect mode from now on.
    void SetBoundingRect(int left, int top, int right, int bottom, Anchor anchorAlignment, TextAlignment textAlignment);
    // Point mode again, at the anchor SetPosition gives.
    void LeaveRectMode() { _rectMode = false; }

    std::wstring GetText() const { return _text; }
    int GetStringId() const { return _stringId; }
    CTextStyle* GetTextStyle() const { return _textStyle; }
    COLORREF GetColour() const { return _colour; }
    const RECT& GetTextRect() const { return _textRect; }
    bool IsRectMode() const { return _rectMode; }
    const RECT& GetBoundingRect() const { return _boundingRect; }
    void SetSingleLine(bool singleLine) { _singleLine = singleLine; }
    // The rows (in point mode the lines) stand `pixels` apart, each centred
    // on its place, instead of one font line apart; 0 puts back the font's line.
    void SetRowPitch(int pixels) { _rowPitch = pixels; }
    // `style`; where its face fills its cell (Chinese, Japanese) the rows
    // are drawn in `stacked`, made from it (CellFittedStyle), and stand a
    // cell of the Latin face apart, so that lines of a wrapped text keep
    // the room between them that they have in the other languages.
    void SetStackedTextStyle(CTextStyle* style, CTextStyle* stacked);

    // A string id's text from the language library; literal texts stay.
    virtual void ReloadText();
    // Draws into dc shifted by (dx, dy); *out receives the rectangle used.
    virtual RECT* Draw(RECT* out, HDC dc, int dx, int dy);
    // The extent of the whole text, one line high, in its style.
    virtual void Measure(HDC dc);

    // The text rect of point mode from the anchor and the measured size.
    void Layout();
    SIZE GetSize(HDC dc);
    // Measured on a screen DC.
    int GetTextWidth();
    // Height of the text wrapped to `width` as Draw wraps it in rect mode.
    int MeasureWrapped(int width);
    // The widest piece of the text that the layout never breaks: a word in
    // the languages broken between words, a character (or a run of Latin
    // letters and digits) in those broken between characters; measured on a
    // screen DC.
    int GetWidestUnbrokenWidth();
    // Height of a wrapped line: MeasureWrapped(1000) of the first two characters.
    int GetLineHeight();
    // The rows Draw lays the text out in at the bounding rect's width, top
    // to bottom, without their line ends and the spaces at a break; measured
    // on a screen DC.
    std::vector<std::wstring> GetRows();

private:
    void Register();
    // The rows at `width` in the style selected into dc (see GetRows).
    std::vector<std::wstring> RowsOn(HDC dc, int width) const;
    RECT* DrawAtPoint(RECT* out, HDC dc, int dx, int dy);
    RECT* DrawInRect(RECT* out, HDC dc, int dx, int dy);
    // The rows `_rowPitch` apart from out's top (or around its middle),
    // `out` becoming the rectangle they take.
    void DrawRowsApart(HDC dc, const std::vector<std::wstring>& rows, UINT format, RECT* out);

    int _stringId;
    RECT _textRect;
    CTextStyle* _textStyle;
    TextAlignment _textAlignment;
    int _anchorX;
    int _anchorY;
    Anchor _anchorAlignment;
    std::wstring _text;
    COLORREF _colour;
    SIZE _measuredSize;
    bool _rectMode;
    RECT _boundingRect;
    bool _singleLine;
    bool _rows = false;  // the text's lines are its rows (SetRows)
    int _rowPitch = 0;   // SetRowPitch; 0: one font line
};

// Every living text element, oldest first.
extern std::vector<CTextElement*> g_textElements;
// ReloadText on every living element.
void ReloadAllTexts();
// String id `id`, or for id 0 an empty literal text (SetStringId (0) would
// keep whatever literal the element held).
void SetStringIdOrEmpty(CTextElement& text, int id);

// Chinese and Japanese texts are broken between characters before drawing:
// each line of the text (a line end is a hard break) is cut into rows of at
// most one character fewer than fit into `width` (at least one), each ending
// with a line feed. A row ends at the last place within that where a row may
// end: beside a Chinese or Japanese character or after spaces (which belong
// to neither row), never inside a run of Latin letters and digits, never
// with a closing bracket or punctuation mark starting the next row or an
// opening bracket ending it. A run without such a place is cut where the row
// is full. A line's last row under a full one is at least a fifth of the
// width wide and holds four characters (the row above ends earlier where a
// break allows), never a lone tail. The style must be selected into dc.
std::wstring BreakByCharacters(HDC dc, const std::wstring& text, int width);
