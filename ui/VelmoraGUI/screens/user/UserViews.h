// The user page's views: one row per view that says, for each of the page's
// buttons, whether the view shows it, hides it or leaves it as it is (the
// history's workout steps, which the count of the workouts shown decides).
// The page and its three parts show a view through IUserPage::ShowView, which
// applies the row with ApplyUserView; no part shows or hides another part's
// button by itself. GUI thread only.
#pragma once

#include "UserPageHost.h"

enum class UserButtonAct : unsigned char { Hide, Show, Keep };

// The page's buttons in the order of the table's columns (the order the page
// creates them in).
constexpr int kUserButtonCount = 19;
constexpr int kUserButtons[kUserButtonCount] = {
    USER_NEXT_WORKOUT,   USER_PREVIOUS_WORKOUT,
    USER_HISTORY_TAB,    USER_PROFILE_TAB,
    USER_DELETE,         USER_INFO,
    USER_TO_SELECTION,   USER_TO_PROFILE,
    USER_MALE,           USER_FEMALE,
    USER_METRIC,         USER_STANDARD,
    USER_CREATE,         USER_LOGIN,
    USER_CREATE_INFO,    USER_LOGIN_INFO,
    USER_SHARE,          USER_TERMS,
    USER_RESET_PASSCODE,
};

// What `view` (UserView) does with button `index` (UserButton); Keep for a
// view or a button the table does not know.
UserButtonAct UserViewAct(int view, int index);
// The row of `view` applied to the page's buttons; a button the page does not
// hand out (null) is passed over, an unknown view changes nothing.
void ApplyUserView(IUserPage& page, int view);
