// The table of the user page's views and its application.
#include "UserViews.h"

#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/windows/ImageButton.h"

namespace {

using A = UserButtonAct;
constexpr A H = A::Hide, S = A::Show, K = A::Keep;

// Columns in kUserButtons order: next and previous workout, history tab,
// profile tab, delete, calories' info, back to the selection, on to the
// profile, male, female, metric, standard, create, log in, create info,
// log-in info, share, terms, reset passcode.
// clang-format off
constexpr A kViews[kUserViewCount][kUserButtonCount] = {
    /* none          */ {H, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H},
    /* selection     */ {H, H, H, H, H, H, H, S, H, H, H, H, S, S, S, S, H, H, H},
    /* create form   */ {H, H, H, H, H, H, S, H, S, S, S, S, H, H, H, H, S, S, H},
    /* log-in form   */ {H, H, H, H, H, H, S, H, H, H, H, H, H, H, H, H, H, H, H},
    /* PIN form      */ {H, H, H, H, S, H, H, H, H, H, H, H, H, H, H, H, H, H, H},
    /* local profile */ {H, H, S, H, S, H, H, H, S, S, H, H, H, H, H, H, H, H, H},
    /* cloud profile */ {H, H, S, H, S, H, H, H, S, S, S, S, H, H, H, H, S, H, S},
    /* history       */ {K, K, H, S, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H},
    /* history alone */ {K, K, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H},
    /* chart         */ {K, K, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H},
    /* result        */ {H, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H},
    /* result, cloud */ {H, H, H, H, H, S, H, H, H, H, H, H, H, H, H, H, H, H, H},
};
// clang-format on

// The views that hide the menu's two-way choice (the profiles and the history).
constexpr bool kHidesMenuChoices[kUserViewCount] = {
    false, false, false, false, false, true, true, true, true, false, false, false,
};

int Column(int index) {
    for (int i = 0; i < kUserButtonCount; ++i)
        if (kUserButtons[i] == index) return i;
    return -1;
}

}  // namespace

UserButtonAct UserViewAct(int view, int index) {
    const int column = Column(index);
    if (view < 0 || view >= kUserViewCount || column < 0) return A::Keep;
    return kViews[view][column];
}

void ApplyUserView(IUserPage& page, int view) {
    for (int index : kUserButtons) {
        const A act = UserViewAct(view, index);
        CImageButton* button = act == A::Keep ? nullptr : page.Button(index);
        if (!button) continue;
        if (act == A::Show) button->Show();
        else button->Hide();
    }
    if (view >= 0 && view < kUserViewCount && kHidesMenuChoices[view]) HideMenuChoices();
}
