// CKeypadTitle: the title at the top of a keypad, fitted to its box.
//
// The box follows the screen, the layout and the two layout flags the page
// sets: the narrow layouts of the workout page's small controls (4 and 5)
// have a box of their own, and a title wider than it takes the narrower
// style; on the 10-inch screen one long title (string 99) takes the narrower
// style in the one language where it does not fit. The flags place the next
// title, which then clears the offset flag.
//
// Owns the title's text (made with the first title) and its flags and tag;
// reads the screen size and the language; touches no window: the keypad
// repaints after a change and draws it with the rest of its texts.
#pragma once

#include "gui/Gdi.h"

#include <memory>
#include <string>

class CTextElement;
class CTextStyle;

class CKeypadTitle {
public:
    CKeypadTitle();
    ~CKeypadTitle();

    // A title from a string id, or a literal one, fitted for `layout`.
    void SetStringId(UINT stringId, int layout);
    void SetText(const std::wstring& text, int layout);
    // The offset title (cleared by the next title) and its wide variant.
    void SetLayoutFlags(bool offset, bool wide);
    void SetHidden(bool hidden) { _hidden = hidden; }
    void SetTag(int tag) { _tag = tag; }
    // The keypad took `layout`: a title fitted again where the box changes
    // with the layout.
    void LayoutChanged(int layout);
    // The title, unless there is none or it is hidden.
    void Draw(HDC dc);

    // Null before the first title.
    CTextElement* Text() const { return _text.get(); }
    int Tag() const { return _tag; }

private:
    CTextElement* Made();
    // The style, the box for `layout`, the offset flag cleared.
    void Place(CTextStyle* style, int layout);
    void Fit(int layout);
    // The wide offset title on one line, or on two in the narrower style.
    void FitWide(bool large);

    std::unique_ptr<CTextElement> _text;
    bool _offset = false;
    bool _wide = false;
    bool _hidden = false;
    int _tag = 0;
};
