// The fitness-test and constant-watts set-up pages.
#include "UserDataScreens.h"

#include "FieldControls.h"
#include "ImageButton.h"
#include "NumericKeypad.h"
#include "SetupUser.h"
#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "settings/SystemSettings.h"

#include <algorithm>

namespace {

constexpr int kBackground = 104;
constexpr int kOwnTab = MENU_FIRST_CATEGORY + 2;
// Each row of value fields goes with its count, and the counts bound the Field indices used below:
// 0 and 1 on the test page, 0 to 2 on the watts page.
constexpr int kTestRow = 1, kTestCount = 2, kWattsRow = 2, kWattsCount = 3;
// The gender pair stands at the same place of both screens.
constexpr POINT kMaleAt = {38, 219}, kFemaleAt = {38, 277};
constexpr int kLongestTestMinutes = 17;
// The page background's rail behind the program buttons, with its edge, and
// the list pages' background, whose ground and light are the same without
// it: this page has no program buttons.
constexpr int kPlainGround = 638;
constexpr RECT kRailLarge = {20, 202, 286, 618}, kRailTenInch = {6, 108, 230, 474};

// Stops short of MENU_ZOOM, which stays as it is. The checked at() throws if the button list is
// shorter than that.
void HideProgramButtons() {
    for (int i = MENU_FIRST_PROGRAM; i < MENU_ZOOM; ++i) g_menuButtons.at((size_t)i)->Hide();
}

// With setValue false the value is ignored and the field keeps the number it holds; only its range
// is set.
void SetUp(CNumericKeypad* field, int kind, double value, bool setValue) {
    if (!field) return;
    SetFieldRange(field, kind, false);
    if (setValue) field->SetValue(value, true);
}

}  // namespace

// Halving in whole numbers and adding one keeps the minutes odd: 1250 gives 12 percent, 2 * 6 + 1
// = 13 minutes, 780 seconds. 4000 would give about 40 minutes and is cut to 17, 1020 seconds.
int FitnessTestSeconds(int maxInclineHundredths) {
    // The setting's hundredths go through single precision, as the test
    // protocol's table was made.
    const int percent = (int)((float)maxInclineHundredths * 0.01f);
    return 60 * std::min(2 * (percent / 2) + 1, kLongestTestMinutes);
}

// ---- fitness test ----

CTreadmillUserDataScreen::CTreadmillUserDataScreen(CWnd* parent) : CSetupScreen(parent) {
    SetValueRow(kTestRow, kTestCount);
}

void CTreadmillUserDataScreen::Show() {
    SetBackgroundImage(GetImage(g_imageModule, kBackground));
    CSetupScreen::Show();
    SetValueRow(kTestRow, kTestCount);
    SetUp(Field(0), kFieldAge, setupuser::CurrentAge(), true);
    SetUp(Field(1), kFieldWeight, setupuser::ShownWeight(), true);
    AttachSharedControls();
    SelectCategory(kOwnTab);
    const int sex = setupuser::CurrentSex();
    const POINT places[2] = {kMaleAt, kFemaleAt};
    // The loop index doubles as the stored sex, 0 for the male button and 1 for the female, so the
    // two places must keep that order.
    for (int i = 0; i < 2; ++i) {
        CToggleButton* choice = Toggle(MENU_FIRST_CHOICE + i);
        if (!choice) continue;
        choice->MoveTo(places[i].x, places[i].y);
        choice->SetSelected(sex == i);
        choice->Show();
    }
    HideProgramButtons();
    FinishShow();
}

void CTreadmillUserDataScreen::PrepareWorkoutSettings() {
    WorkoutSettings& w = _workoutSettings;
    w._age = (int)FieldValue(0);
    setupuser::TakeAndSaveWeight(FieldValue(1), w);
    CToggleButton* male = Toggle(MENU_FIRST_CHOICE);
    // Anything but a selected male button counts as 1, a missing button included.
    w._sex = male && male->IsSelected() ? 0 : 1;
    w._programNumber = PROGRAM_FITNESS_TEST;
    w._time = FitnessTestSeconds(_systemSettings.GetModelMaxIncline());
}

// ---- constant watts ----

CUserDataScreen::CUserDataScreen(CWnd* parent)
    : CSetupScreen(parent), _plainGround(GetImage(g_imageModule, kPlainGround)) {
    SetValueRow(kWattsRow, kWattsCount);
}

void CUserDataScreen::PaintPage(HDC dc) {
    if (!_plainGround) return;
    // The same rectangle serves as source and target, so the plain piece covers the rail at its
    // own size and place.
    const RECT& r = CSystemSettings::IsLargeScreen() ? kRailLarge : kRailTenInch;
    _plainGround->DrawStretched(dc, r.left, r.top, r.right, r.bottom, r.left, r.top, r.right, r.bottom, false);
}

void CUserDataScreen::Show() {
    CSetupScreen::Show();
    SetValueRow(kWattsRow, kWattsCount);
    // Time and watts get only their ranges here, so figures entered earlier stay; the 0 is not
    // used.
    SetUp(Field(0), kFieldWorkoutTime, 0, false);
    SetUp(Field(1), kFieldWatts, 0, false);
    SetUp(Field(2), kFieldWeight, setupuser::ShownWeight(), true);
    AttachSharedControls();
    SelectCategory(kOwnTab);
    // The menu buttons are shared through g_menuButtons, so the choice buttons the test page shows
    // have to be hidden here.
    for (int i = MENU_FIRST_CHOICE; i < MENU_FIRST_PROGRAM; ++i) g_menuButtons.at((size_t)i)->Hide();
    HideProgramButtons();
    FinishShow();
}

void CUserDataScreen::PrepareWorkoutSettings() {
    WorkoutSettings& w = _workoutSettings;
    // This page has no age field, so the age comes from the current user.
    w._age = setupuser::CurrentAge();
    // The cast comes before the multiplication, so only whole minutes count: 30 gives 1800
    // seconds.
    w._time = (int)FieldValue(0) * 60;
    w._targetWatts = (int)FieldValue(1);
    setupuser::TakeAndSaveWeight(FieldValue(2), w);
    w._programNumber = PROGRAM_CONSTANT_WATTS;
}
