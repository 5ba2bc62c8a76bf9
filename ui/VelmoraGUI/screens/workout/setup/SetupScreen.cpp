// CSetupScreen.
#include "SetupScreen.h"

#include "SetupUser.h"
#include "core/Time.h"
#include "device/Corvix.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextStyle.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/values/FieldControls.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/ImageButton.h"
#include "foundation/layout/LayoutMetrics.h"

namespace {

// Gives the set-up pages their common behaviour: access to the shared value fields, guarded starts
// and an answer to refused entries. Fields and buttons belong to shared menu state, and a page
// reaches them through a row and a place, with null for what is not there. Starts from the button
// and from the console key both pass TakeStart, so they share one time limit. A page prepares its
// controls first and ends its Show with FinishShow.
constexpr int kSelectedCategoryStyle = 9;
// What the notice box says of a refused entry.
constexpr UINT kRangeText = 623, kWholeNumbersText = 624;

}  // namespace

BEGIN_MESSAGE_MAP(CSetupScreen, CMenuScreen)
ON_MESSAGE(WM_VALUE_REFUSED, &CSetupScreen::OnValueRefused)
END_MESSAGE_MAP()

CSetupScreen::CSetupScreen(CWnd* parent) : CMenuScreen(parent), _lastStart(0), _started(false) {}

// An entry a field did not take: the page beeps and says why in its notice
// box, under the field's title.
LRESULT CSetupScreen::OnValueRefused(WPARAM control, LPARAM reason) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    // The message carries the field's address in wParam, so the sender must pass a CNumericKeypad.
    auto* field = reinterpret_cast<CNumericKeypad*>(control);
    if (!field || !IsWindowVisible()) return 0;
    PostToParent(WM_KEY_BEEP);
    if (!g_pageShared._messagePopup) return 0;
    std::wstring body;
    if ((int)reason == KEYPAD_WHOLE_NUMBERS) {
        body = LoadUIString(kWholeNumbersText);
    } else {
        body = LoadUIString(kRangeText);
        // The field formats its own limits, so the notice writes them as the field writes its
        // values.
        ReplaceAll(&body, L"{min}", field->FormatValue(field->GetMinimum()));
        ReplaceAll(&body, L"{max}", field->FormatValue(field->GetMaximum()));
    }
    const CTextElement* title = field->GetTitle();
    g_pageShared._messagePopup->ShowText(title ? title->GetText() : std::wstring(), body, false, false);
    return 0;
}

bool CSetupScreen::TakeStart() {
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. _started lets the first start through however low the count is. A refused start leaves
    // _lastStart alone, so the wait runs from the last accepted one.
    if (_started && now - _lastStart < kRepeatStartMs) return false;
    _started = true;
    _lastStart = now;
    return true;
}

void CSetupScreen::StartOnce() {
    if (TakeStart()) StartWorkout();
}

LRESULT CSetupScreen::OnButton(WPARAM button, LPARAM index) {
    // TakeStart is used up here, so a derived page that calls this handler must not call it
    // beforehand, or the start would be refused as a repeat.
    if ((int)index == MENU_GO && !TakeStart()) {
        PostToParent(WM_CONSOLE_ACTIVITY);
        return 0;
    }
    return CMenuScreen::OnButton(button, index);
}

LRESULT CSetupScreen::OnConsoleKey(WPARAM key, LPARAM lParam) {
    if ((int)key == kConsoleKeyGo) {
        StartOnce();
        return 0;
    }
    return CMenuScreen::OnConsoleKey(key, lParam);
}

CNumericKeypad* CSetupScreen::RowField(int row, int i) {
    if (row < 0 || row >= kMenuValueRowCount || i < 0 || i >= kMenuValueRowLength) return nullptr;
    return g_menuShared._valueRows[row][i];
}

CNumericKeypad* CSetupScreen::Field(int i) const { return RowField(_valueRow, i); }

double CSetupScreen::FieldValue(int i) const {
    CNumericKeypad* field = Field(i);
    // A missing field reads as 0, the same as a field holding 0.
    return field ? field->GetValue() : 0.0;
}

CToggleButton* CSetupScreen::Toggle(int index) {
    // Null for an index outside the list and for a button that is not a toggle.
    return index >= 0 && index < (int)g_menuButtons.size() ? dynamic_cast<CToggleButton*>(g_menuButtons[(size_t)index])
                                                           : nullptr;
}

void CSetupScreen::SelectCategory(int index) {
    if (CToggleButton* category = Toggle(index)) {
        category->SetSelected(true);
        category->SetCaptionStyle(CategoryCaptionStyle(TextStyle(kSelectedCategoryStyle)));
    }
}

void CSetupScreen::ShowWeightColumn() {
    CNumericKeypad* weight = g_sharedKeypad;
    if (!weight) return;
    // The range is set before the value, as in SetUpField.
    SetFieldRange(weight, kFieldWeight, false);
    weight->SetValue(setupuser::ShownWeight(), true);
    const POINT at = g_layoutMetrics->menu.levelPage.origin;
    const SIZE size = g_layoutMetrics->menu.levelPage.weightColumn;
    const RECT place{at.x, at.y, at.x + size.cx, at.y + size.cy};
    // The keypad is one shared window, so it is moved to this page before it is placed and shown.
    weight->SetParent(this);
    weight->SetWindowRect(&place, TRUE);
    weight->ResetKeys();
    weight->Show();
}

void CSetupScreen::HideProgramButtons() {
    for (int i = MENU_FIRST_PROGRAM; i < MENU_ZOOM; ++i) g_menuButtons.at((size_t)i)->Hide();
}

void CSetupScreen::SetUpField(CNumericKeypad* field, int kind, double value, bool setValue) {
    if (!field) return;
    SetFieldRange(field, kind, false);
    if (setValue) field->SetValue(value, true);
}

void CSetupScreen::FinishShow() {
    StartTimer();
    // The qualified call bypasses the page's own Show, which is where this is called from and
    // which would otherwise run again without end.
    CBaseWnd::Show();
    Invalidate();
}
