// The current user's weight and age for the set-up pages.
#include "SetupUser.h"

#include "device/Corvix.h"
#include "foundation/ProgramGlobals.h"
#include "records/User.h"
#include "settings/SystemSettings.h"
#include "settings/WorkoutSettings.h"

namespace setupuser {
namespace {

bool CopyCurrent(CUser& user) { return CUsers::CopyUser(&g_users, g_currentUserSlot, user); }

}  // namespace

bool ShowsPounds() { return _systemSettings.UnitsInUse() == Units::Imperial; }

double ShownWeight() {
    CUser user;
    if (!CopyCurrent(user)) return 0.0;
    return ShowsPounds() ? user._weight : user._weight * kKgPerPoundSixPlaces;
}

int CurrentSex() {
    CUser user;
    if (!CopyCurrent(user)) return -1;
    return user._sex ? 1 : 0;
}

int CurrentAge() {
    CUser user;
    if (g_currentUserSlot < 1 || !CopyCurrent(user)) return _systemSettings.GetAge();
    return user.Age();
}

int TakeWeight(double fieldValue) {
    // Kept as the page shows it: whole pounds, which read as the same
    // kilograms again.
    const double pounds = ShowsPounds() ? (double)(int)fieldValue : (double)PoundsFromKilograms(fieldValue);
    CUsersLock lock;
    if (g_currentUserSlot >= 0 && g_currentUserSlot < (int)g_users.size())
        g_users[(size_t)g_currentUserSlot]._weight = pounds;
    return (int)pounds;
}

void SaveCurrentUser() {
    CUser user;
    if (CopyCurrent(user)) user.SaveUser();
}

void TakeAndSaveWeight(double fieldValue, WorkoutSettings& settings) {
    settings._weight = TakeWeight(fieldValue);
    SaveCurrentUser();
}

}  // namespace setupuser
