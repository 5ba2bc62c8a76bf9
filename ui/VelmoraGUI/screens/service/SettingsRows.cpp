// CSettingsRows: the row table and the choices of the settings page.
#include "SettingsRows.h"

#include "SettingsHost.h"
#include "SettingsStyles.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/textentry/EntryPad.h"
#include "foundation/controls/windows/BaseWnd.h"

namespace {

// Keeps a table of label and value texts with dividers, and one set of choice buttons that the
// page's sections take turns using. The page creates the choices, then their captions, then the
// texts; after that a section sets how many rows show, writes them and offers choices. Writing a
// row's text only stores it, and DrawRows draws the shown rows when the page paints. TouchList
// takes a touch from the hit test to the section's own editor, then closes an editor left from
// before.
constexpr int kChoiceImage = 536, kChoicePressedImage = 537;
constexpr int kDividerImage = 653;
constexpr UINT kFirstChoiceCaption = 28;
// Dividers start this far left of a row's value.
constexpr int kDividerLeft = 18;

const ServicePageMetrics& Places() { return g_layoutMetrics->service; }

void DrawElement(CTextElement& text, HDC dc) {
    RECT used;
    text.Draw(&used, dc, 0, 0);
}

}  // namespace

// With all flags zero DrawRows draws nothing until the first Show, and -1 means no row has been
// opened.
CSettingsRows::CSettingsRows() : _dividers{}, _labelShown{}, _valueShown{}, _item(-1) {}

void CSettingsRows::CreateChoices(CBaseWnd* page) {
    for (int i = 0; i < kServiceChoiceCount; ++i) {
        CToggleButton& choice = _choices[(size_t)i];
        const POINT at = Places().choices[(size_t)i];
        // The page subtracts SETTINGS_FIRST_CHOICE from a pressed button's id to get the choice's
        // index, so the ids must stay consecutive.
        choice.Create(page, g_imageModule, kChoiceImage, kChoicePressedImage, at.x, at.y, SETTINGS_FIRST_CHOICE + i);
        page->AddButton(&choice);
    }
    for (CImage*& divider : _dividers) divider = GetImage(g_imageModule, kDividerImage);
}

void CSettingsRows::CaptionChoices() {
    for (CToggleButton& choice : _choices) {
        // Each button starts with the same caption id; Offer gives it the real one before showing
        // it.
        choice.CreateCaption(kFirstChoiceCaption, TextStyle(kSettingsChoiceStyle), kCaptionInside, 0, 0);
        choice.SetCaptionStyles(TextStyle(kSettingsChoiceStyle), TextStyle(kSettingsChoiceSelectedStyle));
    }
}

void CSettingsRows::CreateTexts() {
    for (CTextElement& label : _labels) label.SetTextStyle(TextStyle(kSettingsLabelStyle));
    for (CTextElement& value : _values) value.SetTextStyle(TextStyle(kSettingsValueStyle));
    Place(false);
}

void CSettingsRows::Place(bool wide) {
    const ServicePageMetrics& p = Places();
    for (size_t i = 0; i < kServiceRowCount; ++i) {
        const POINT label = wide ? p.wideLabels[i] : p.listLabels[i];
        const POINT value = wide ? p.wideValues[i] : p.listValues[i];
        // Labels are held at their right edge and values at their left, so longer texts grow away
        // from the gap between the columns.
        _labels[i].SetPosition(label.x, label.y, kAnchorRightMiddle, kTextRightMiddle);
        _values[i].SetPosition(value.x, value.y, kAnchorLeftMiddle, kTextLeftMiddle);
    }
}

void CSettingsRows::Show(int count) {
    for (int i = 0; i < kServiceRowCount; ++i) _labelShown[(size_t)i] = _valueShown[(size_t)i] = i < count;
}

void CSettingsRows::SetLabel(int row, int stringId) { SetLabelText(row, LoadUIString(stringId) + L":"); }

void CSettingsRows::SetLabelText(int row, const std::wstring& text) { _labels[(size_t)row].SetText(text); }

void CSettingsRows::SetLabelStyle(int row, CTextStyle* style) { _labels[(size_t)row].SetTextStyle(style); }

void CSettingsRows::SetValueId(int row, int stringId) { _values[(size_t)row].SetStringId(stringId); }

void CSettingsRows::SetValue(int row, const std::wstring& text) { _values[(size_t)row].SetText(text); }

void CSettingsRows::Offer(const std::vector<int>& captionIds, int selected) {
    for (size_t i = 0; i < _choices.size(); ++i) {
        CToggleButton& choice = _choices[i];
        // Captions beyond the last button are dropped, and a `selected` that matches no index,
        // such as -1, leaves no choice selected.
        if (i < captionIds.size()) {
            choice.SetCaptionId((UINT)captionIds[i]);
            choice.SetSelected((int)i == selected);
            choice.Show();
        } else {
            choice.SetSelected(false);
            choice.Hide();
        }
    }
}

void CSettingsRows::Select(int index) {
    for (int i = 0; i < kServiceChoiceCount; ++i) _choices[(size_t)i].SetSelected(i == index);
}

void CSettingsRows::HideChoices() {
    for (CToggleButton& choice : _choices) {
        choice.SetSelected(false);
        choice.Hide();
    }
}

void CSettingsRows::StyleChoices() {
    for (CToggleButton& choice : _choices)
        choice.SetCaptionStyles(TextStyle(kSettingsChoiceStyle), TextStyle(kSettingsChoiceSelectedStyle));
}

void CSettingsRows::CancelPresses() {
    for (CToggleButton& choice : _choices) choice.CancelPress();
}

int CSettingsRows::Hit(const RECT* rows, int count, CPoint point) {
    for (int i = 0; i < count; ++i)
        if (PtInRect(&rows[i], POINT{point.x, point.y})) return i;
    return -1;
}

void CSettingsRows::TouchList(ISettingsPage& page, int count, CPoint point,
                              const std::function<Opened(int row)>& open) {
    CSettingsRows& rows = page.Rows();
    CEntryPad& pad = page.EntryPad();
    const int row = Hit(g_layoutMetrics->service.listRowTouch.data(), count, point);
    Opened opened = Opened::Nothing;
    // A touch outside the rows opens nothing and leaves the question alone, but still closes an
    // editor below.
    if (row >= 0) {
        page.HideQuestion();
        opened = open(row);
    }
    // With the pad visible, a touch that opens choices hides the pad and keeps the choices. The
    // choices are hidden when the pad was just opened, or when nothing was opened and no pad was
    // visible.
    if (pad.IsWindowVisible() && opened != Opened::Pad) {
        pad.Hide();
    } else if (opened != Opened::Choices) {
        for (CToggleButton& choice : rows._choices) choice.Hide();
    }
    page.Redraw();
}

void CSettingsRows::DrawDividers(HDC dc, int count, bool wide) const {
    const auto& values = wide ? Places().wideValues : Places().listValues;
    // The first two rows give the step for the whole table, so rows must be evenly spaced. With
    // values at y 100 and 140 the step is 40, and the dividers lie at 80 and 120.
    const int rowStep = values[1].y - values[0].y;
    // There are 16 dividers, so rows past the sixteenth get none.
    for (int i = 0; i < count && i < (int)_dividers.size(); ++i) {
        // Value anchors are the rows' middles: the divider lies on a row's
        // top edge, under the value column.
        if (CImage* divider = _dividers[(size_t)i])
            divider->Draw(dc, values[(size_t)i].x - kDividerLeft, values[(size_t)i].y - rowStep / 2, true);
    }
}

void CSettingsRows::DrawRows(HDC dc) {
    for (size_t i = 0; i < kServiceRowCount; ++i) {
        if (_labelShown[i]) DrawElement(_labels[i], dc);
        if (_valueShown[i]) DrawElement(_values[i], dc);
    }
}
