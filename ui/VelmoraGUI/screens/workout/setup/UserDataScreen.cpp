// CUserDataScreen: the constant-watts set-up page.
#include "UserDataScreen.h"

#include "NumericKeypad.h"
#include "SetupUser.h"
#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "settings/SystemSettings.h"

namespace {

constexpr int kOwnTab = MENU_FIRST_CATEGORY + 2;
constexpr int kWeight = 0, kTime = 10, kWatts = 29;
constexpr int kWattsRow = 2, kWattsCount = 3;
// The page background's rail behind the program buttons, with its edge, and
// the list pages' background, whose ground and light are the same without
// it: this page has no program buttons.
constexpr int kPlainGround = 638;
constexpr RECT kRailLarge = {20, 202, 286, 618}, kRailTenInch = {6, 108, 230, 474};

}  // namespace

CUserDataScreen::CUserDataScreen(CWnd* parent)
    : CSetupScreen(parent), _plainGround(GetImage(g_imageModule, kPlainGround)) {
    SetValueRow(kWattsRow, kWattsCount);
}

void CUserDataScreen::PaintPage(HDC dc) {
    if (!_plainGround) return;
    const RECT& r = CSystemSettings::IsLargeScreen() ? kRailLarge : kRailTenInch;
    _plainGround->DrawStretched(dc, r.left, r.top, r.right, r.bottom, r.left, r.top, r.right, r.bottom, false);
}

void CUserDataScreen::Show() {
    CSetupScreen::Show();
    SetValueRow(kWattsRow, kWattsCount);
    SetUpField(Field(0), kTime, 0, false);
    SetUpField(Field(1), kWatts, 0, false);
    SetUpField(Field(2), kWeight, setupuser::ShownWeight(), true);
    AttachSharedControls();
    SelectCategory(kOwnTab);
    for (int i = MENU_FIRST_CHOICE; i < MENU_FIRST_PROGRAM; ++i) g_menuButtons.at((size_t)i)->Hide();
    HideProgramButtons();
    FinishShow();
}

void CUserDataScreen::PrepareWorkoutSettings() {
    WorkoutSettings& w = _workoutSettings;
    w._age = setupuser::CurrentAge();
    w._time = (int)FieldValue(0) * 60;
    w._targetWatts = (int)FieldValue(1);
    setupuser::TakeAndSaveWeight(FieldValue(2), w);
    w._programNumber = PROGRAM_CONSTANT_WATTS;
}
