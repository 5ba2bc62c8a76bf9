// CTreadmillUserDataScreen: the fitness test's set-up page.
#include "TreadmillUserDataScreen.h"

#include "SetupUser.h"
#include "foundation/Image.h"
#include "foundation/controls/values/FieldControls.h"
#include "foundation/controls/windows/ImageButton.h"
#include "settings/SystemSettings.h"

#include <algorithm>

namespace {

// Collects age, weight and gender for the fitness test and derives the test's length from the
// machine's highest incline. Show fills the two fields and the gender pair from the current user;
// PrepareWorkoutSettings reads them back at the start. The weight also goes into the user's
// record, whereas age and gender go only into the workout settings.
constexpr int kBackground = 104;
constexpr int kOwnTab = MENU_FIRST_CATEGORY + 2;
constexpr int kTestRow = 1, kTestCount = 2;
// The gender pair, left of the fields.
constexpr POINT kMaleAt = {38, 219}, kFemaleAt = {38, 277};
constexpr int kLongestTestMinutes = 17;

}  // namespace

int FitnessTestSeconds(int maxInclineHundredths) {
    // The setting's hundredths go through single precision, as the test
    // protocol's table was made.
    const int percent = (int)((float)maxInclineHundredths * 0.01f);
    // Halving as an integer, doubling and adding 1 makes the minutes odd: 1500 gives 15 minutes,
    // or 900 seconds. 2000 would exceed the limit and gives 17 minutes; 0 still gives one.
    return 60 * std::min(2 * (percent / 2) + 1, kLongestTestMinutes);
}

CTreadmillUserDataScreen::CTreadmillUserDataScreen(CWnd* parent) : CSetupScreen(parent) {
    SetValueRow(kTestRow, kTestCount);
}

void CTreadmillUserDataScreen::Show() {
    SetBackgroundImage(GetImage(g_imageModule, kBackground));
    CSetupScreen::Show();
    SetValueRow(kTestRow, kTestCount);
    SetUpField(Field(0), kFieldAge, setupuser::CurrentAge(), true);
    SetUpField(Field(1), kFieldWeight, setupuser::ShownWeight(), true);
    AttachSharedControls();
    SelectCategory(kOwnTab);
    const int sex = setupuser::CurrentSex();
    const POINT places[2] = {kMaleAt, kFemaleAt};
    for (int i = 0; i < 2; ++i) {
        CToggleButton* choice = Toggle(MENU_FIRST_CHOICE + i);
        if (!choice) continue;
        choice->MoveTo(places[i].x, places[i].y);
        // Without a user the sex is -1, which matches neither button, so both start unselected.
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
    // Stored as 1 unless the male button is selected, so also when neither is.
    w._sex = male && male->IsSelected() ? 0 : 1;
    w._programNumber = PROGRAM_FITNESS_TEST;
    w._time = FitnessTestSeconds(_systemSettings.GetModelMaxIncline());
}
