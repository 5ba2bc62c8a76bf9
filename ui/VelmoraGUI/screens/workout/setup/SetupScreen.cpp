// CSetupScreen.
#include "SetupScreen.h"

#include "ConsoleMessages.h"
#include "FieldControls.h"
#include "ImageButton.h"
#include "NumericKeypad.h"
#include "SetupUser.h"
#include "core/Time.h"
#include "foundation/TextStyle.h"
#include "foundation/layout/LayoutMetrics.h"
#include "settings/SystemSettings.h"

namespace {

constexpr int kSelectedCategoryStyle = 9;
constexpr int kWeightKind = 0;
// The weight column's size; its corner is the level page's origin.
constexpr SIZE kLargeWeightSize = {185, 503}, kTenInchWeightSize = {150, 386};

}  // namespace

CSetupScreen::CSetupScreen(CWnd* parent) : CMenuScreen(parent), _lastStart(0), _started(false) {}

bool CSetupScreen::TakeStart() {
    const DWORD now = GetTickCount();
    if (_started && now - _lastStart < kRepeatStartMs) return false;
    _started = true;
    _lastStart = now;
    return true;
}

void CSetupScreen::StartOnce() {
    if (TakeStart()) StartWorkout();
}

LRESULT CSetupScreen::OnButton(WPARAM button, LPARAM index) {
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
    return field ? field->GetValue() : 0.0;
}

CToggleButton* CSetupScreen::Toggle(int index) {
    return index >= 0 && index < (int)g_menuButtons.size() ? dynamic_cast<CToggleButton*>(g_menuButtons[(size_t)index])
                                                           : nullptr;
}

void CSetupScreen::SelectCategory(int index) {
    if (CToggleButton* category = Toggle(index)) {
        category->SetSelected(true);
        category->SetCaptionStyle(TextStyle(kSelectedCategoryStyle));
    }
}

void CSetupScreen::ShowWeightColumn() {
    CNumericKeypad* weight = g_sharedKeypad;
    if (!weight) return;
    SetFieldRange(weight, kWeightKind, false);
    weight->SetValue(setupuser::ShownWeight(), true);
    const POINT at = g_layoutMetrics->menu.levelPage.origin;
    const SIZE size = CSystemSettings::IsLargeScreen() ? kLargeWeightSize : kTenInchWeightSize;
    const RECT place{at.x, at.y, at.x + size.cx, at.y + size.cy};
    weight->SetParent(this);
    weight->SetWindowRect(&place, TRUE);
    weight->ResetKeys();
    weight->Show();
}

void CSetupScreen::FinishShow() {
    StartTimer();
    CBaseWnd::Show();
    Invalidate();
}
