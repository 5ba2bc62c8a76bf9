// CPlaceholderPage: a page of the console that is not built yet. It shows
// the page's background, the page's class name and a line of state, and its
// Back button (index 1) posts WM_CONSOLE_BACK to the main window, so that a
// person can walk through the console and the main window's routing can be
// exercised before every page exists. Each page that is not built yet is a
// class of its own under its real name (PlaceholderPages.h), holding the
// operations the main window calls on it; the page's own library replaces it.
// GUI thread.
#pragma once

#include "ImageButton.h"
#include "PageWnd.h"
#include "foundation/TextElement.h"

#include <string>

class CPlaceholderPage : public CPageWnd {
public:
    CPlaceholderPage(CWnd* parent, const wchar_t* className, int backgroundImageId);

    void Show() override;
    void OnPaint() override;

    const std::wstring& ClassName() const { return _className; }
    std::wstring StatusText() const { return _status.GetText(); }

    DECLARE_MESSAGE_MAP()
    afx_msg LRESULT OnButtonClick(WPARAM button, LPARAM index);

protected:
    // The line of state under the class name; the page repaints.
    void SetStatusText(const std::wstring& text);
    void SetBackground(int imageId);

private:
    std::wstring _className;
    CTextElement _name;
    CTextElement _status;
    CImageButton _back;
};

// The Back button's index, as every page reports it.
constexpr int kPlaceholderBackIndex = 1;
