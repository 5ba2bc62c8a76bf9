// CTextViewer shows a long text of the language library (the terms of use,
// "TERMS" resource 521) a page of rows at a time, with an up and a down
// button; CTextViewerPopup is the centred box around it with a title, a close
// button and an accept button, which hide the box and post
// WM_TERMS_DECLINED or WM_TERMS_ACCEPTED (0, 0) to its parent.
//
// The pages are cut from the rows the text area draws the whole text in (its
// line feeds, then its breaks between words or, in Chinese and Japanese,
// between characters), so every row is shown on exactly one page and none
// runs off the area's bottom; a last line without a line feed is shown too.
// A page holds as many rows as the text area's height takes, at least one,
// so a text without rows, a zero line height or a tiny area never divides by
// zero or pages without end; a missing or empty text shows an empty area
// without page buttons (the popup's accept button stays). Every Show loads
// the text anew in the current language and starts at the first page.
// GUI thread.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/controls/windows/ImageButton.h"

#include <array>
#include <string>
#include <vector>

class CTextViewer : public CTimerWnd {
public:
    CTextViewer();

    using CBaseWnd::Create;
    BOOL Create(CWnd* parent, int left, int top, int right, int bottom) override;
    // Loads and pages the text, then shows the viewer.
    void Show() override;
    void Refresh();
    void PageUp();
    void PageDown();

    BOOL DrawTo(CBaseWnd* requester, int left, int top, int right, int bottom, HDC dc) override;
    void DrawContent(HDC dc) override;
    afx_msg LRESULT OnButton(WPARAM button, LPARAM index);

    int TotalLines() const { return _totalLines; }
    int LinesPerPage() const { return _linesPerPage; }
    int FirstLine() const { return _firstLine; }
    const CTextElement& Area() const { return _area; }
    CImageButton& UpButton() { return _up; }
    CImageButton& DownButton() { return _down; }

    DECLARE_MESSAGE_MAP()

private:
    void Paginate();

    CTextElement _area;
    CTextStyle _stackedStyle;  // the rows in Chinese and Japanese (CellFittedStyle)
    CImageButton _down;
    CImageButton _up;
    int _lineHeight;
    int _totalLines;
    int _linesPerPage;
    int _firstLine;
    int _textWidth;
    int _textHeight;
    std::wstring _text;
    std::vector<std::wstring> _rows;
};

enum TermsPopupButton : int { TERMS_CLOSE = 0, TERMS_PAGE_A = 1, TERMS_PAGE_B = 2, TERMS_ACCEPT = 3 };

class CTextViewerPopup : public CTimerWnd {
public:
    CTextViewerPopup();

    using CBaseWnd::Create;
    BOOL Create(CWnd* parent);
    void Show() override;

    void DrawContent(HDC dc) override;
    afx_msg LRESULT OnButton(WPARAM button, LPARAM index);

    CTextViewer& Viewer() { return _viewer; }
    CImageButton& Button(int index) { return _buttons[(size_t)index]; }

    DECLARE_MESSAGE_MAP()

private:
    CTextElement _title;
    CTextViewer _viewer;
    std::array<CImageButton, 4> _buttons;
};
