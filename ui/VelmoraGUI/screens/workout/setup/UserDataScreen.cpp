// CUserDataScreen: the constant-watts set-up page.
#include "UserDataScreen.h"

#include "SetupUser.h"
#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "foundation/controls/values/FieldControls.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/layout/LayoutMetrics.h"
#include "settings/SystemSettings.h"

namespace {

// Sets up a constant-watts workout from a time, a watts and a weight field. Show prepares the
// shared controls and hides the choices and program buttons this page does not use, while
// PaintPage covers the rail behind them. PrepareWorkoutSettings turns the fields into workout
// settings and saves the weight to the user.
constexpr int kOwnTab = MENU_FIRST_CATEGORY + 2;
constexpr int kWattsRow = 2, kWattsCount = 3;
// The list pages' background, whose ground and light are the page
// background's without the rail behind the program buttons: this page has no
// program buttons.
constexpr int kPlainGround = 638;

}  // namespace

CUserDataScreen::CUserDataScreen(CWnd* parent)
    : CSetupScreen(parent), _plainGround(GetImage(g_imageModule, kPlainGround)) {
    SetValueRow(kWattsRow, kWattsCount);
}

void CUserDataScreen::PaintPage(HDC dc) {
    if (!_plainGround) return;
    const RECT& r = g_layoutMetrics->menu.programRail;
    // Source and target are the same rectangle, so the piece is copied unscaled and lines up with
    // the surrounding background.
    _plainGround->DrawStretched(dc, r.left, r.top, r.right, r.bottom, r.left, r.top, r.right, r.bottom, false);
}

void CUserDataScreen::Show() {
    CSetupScreen::Show();
    SetValueRow(kWattsRow, kWattsCount);
    // With setValue false the 0 is not shown: time and watts get only their range, and just the
    // weight is filled in.
    SetUpField(Field(0), kFieldWorkoutTime, 0, false);
    SetUpField(Field(1), kFieldWatts, 0, false);
    SetUpField(Field(2), kFieldWeight, setupuser::ShownWeight(), true);
    AttachSharedControls();
    SelectCategory(kOwnTab);
    HideMenuChoices();
    HideProgramButtons();
    FinishShow();
}

void CUserDataScreen::PrepareWorkoutSettings() {
    WorkoutSettings& w = _workoutSettings;
    // This page has no age field, so the age comes from the user, or from the system settings for
    // the guest.
    w._age = setupuser::CurrentAge();
    w._time = (int)FieldValue(0) * 60;
    w._targetWatts = (int)FieldValue(1);
    setupuser::TakeAndSaveWeight(FieldValue(2), w);
    w._programNumber = PROGRAM_CONSTANT_WATTS;
}
