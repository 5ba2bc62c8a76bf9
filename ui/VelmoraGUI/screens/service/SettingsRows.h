// CSettingsRows: the settings page's table of rows and its choice buttons.
//
// Owns the 19 labels and values with their shown flags, the ten choice
// buttons (45 to 54, a radio group), the row dividers and the row whose editor
// is open. It touches nothing else: the sections write their rows and offer
// their choices through it, the page creates it on itself and draws it. The
// one exception is the list sections' touch (TouchList), which asks the page
// (ISettingsPage) for its pad, the question closed and a redraw. The page's
// layout (g_layoutMetrics->service) places it. GUI thread only.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/controls/windows/ImageButton.h"
#include "foundation/layout/LayoutMetrics.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class CBaseWnd;
class CImage;
class CTextStyle;
class ISettingsPage;

class CSettingsRows {
public:
    CSettingsRows();

    // The choice buttons on the page (ids SETTINGS_FIRST_CHOICE + i, among
    // the page's buttons), then their captions once the page's own buttons are
    // made; the texts' styles and the list table's places.
    void CreateChoices(CBaseWnd* page);
    void CaptionChoices();
    void CreateTexts();

    // Places the labels and values at the About and Settings table (wide) or
    // at the table of the other sections.
    void Place(bool wide);
    // Rows 0 to count - 1 shown, the rest hidden.
    void Show(int count);
    void SetLabel(int row, int stringId);  // the string and a colon
    void SetLabelText(int row, const std::wstring& text);
    void SetLabelStyle(int row, CTextStyle* style);
    void SetValueId(int row, int stringId);
    void SetValue(int row, const std::wstring& text);

    // Choices 0 to count - 1 with these captions shown, `selected` selected.
    void Offer(const std::vector<int>& captionIds, int selected);
    void Select(int index);
    void HideChoices();
    // The choices' captions in the page's normal styles.
    void StyleChoices();
    void CancelPresses();

    // The row whose editor is open (-1 none).
    int Item() const { return _item; }
    void SetItem(int row) { _item = row; }

    // The first of `count` rectangles holding the point, or -1.
    static int Hit(const RECT* rows, int count, CPoint point);

    // What a touched row of a list section opened.
    enum class Opened { Nothing, Pad, Choices };
    // A touch on the first `count` rows of a list section (defaults, region):
    // the row under it closes the question and opens its editor (`open`), then
    // the pad closes unless the touch opened it, or else the choices close
    // unless it opened them, and the page is drawn again.
    static void TouchList(ISettingsPage& page, int count, CPoint point, const std::function<Opened(int row)>& open);

    // Dividers on the top edges of the first `count` rows, under the values.
    void DrawDividers(HDC dc, int count, bool wide) const;
    void DrawRows(HDC dc);

    const CTextElement& Label(int row) const { return _labels[(size_t)row]; }
    const CTextElement& Value(int row) const { return _values[(size_t)row]; }
    bool Shown(int row) const { return _labelShown[(size_t)row] && _valueShown[(size_t)row]; }
    CToggleButton& Choice(int i) { return _choices[(size_t)i]; }

private:
    std::array<CToggleButton, kServiceChoiceCount> _choices;
    std::array<CImage*, 16> _dividers;
    std::array<CTextElement, kServiceRowCount> _labels;
    std::array<CTextElement, kServiceRowCount> _values;
    std::array<BYTE, kServiceRowCount> _labelShown;
    std::array<BYTE, kServiceRowCount> _valueShown;
    int _item;
};
