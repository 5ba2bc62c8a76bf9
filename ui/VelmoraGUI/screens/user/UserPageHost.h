// What the user page and its parts share: the entry modes, views, form
// states, rows and button indexes of the page, and IUserPage, what a part of
// the page may ask of the page that owns it.
//
// A part (the profile with its fields, the cloud forms, the history) owns its
// state and its own buttons and widgets; the cloud forms reach the profile's
// rows through IUserFormRows (UserFormRows.h); everything else goes through
// IUserPage: the entry mode and the view shown, the buttons of a view (the
// table of UserViews.h), another part's button by its index, the pad and
// keyboard, the page's picture, the shared message popup, a message to the
// main window, the leave timer, a redraw. A part never reaches for the
// page's window. GUI thread only.
#pragma once

#include "core/Types.h"

#include <string>

class CEntryPad;
class CImageButton;
class CKeyboard;

constexpr UINT_PTR TIMER_USER_LEAVE = 245;
constexpr UINT kUserLeaveDelayMs = 30000;

enum UserEntryMode : int { USER_SELECT = 0, USER_PROFILE = 1, USER_HISTORY = 2, USER_RESULT = 3 };
enum UserSubView : int { SUBVIEW_PROFILE = 0, SUBVIEW_HISTORY = 1, SUBVIEW_CHART = 2 };
enum UserFormState : int { FORM_SELECTION = 0, FORM_CREATE = 1, FORM_LOGIN = 2, FORM_PIN = 3 };
enum UserFormRow : int {
    ROW_XID = 0,
    ROW_PIN = 1,
    ROW_EMAIL = 2,
    ROW_FIRST_NAME = 3,
    ROW_LAST_NAME = 4,
    ROW_BIRTHDAY = 5,
    ROW_WEIGHT = 6,
};
enum UserLocalRow : int { LOCAL_FIRST_NAME = 0, LOCAL_LAST_NAME = 1, LOCAL_BIRTHDAY = 2, LOCAL_WEIGHT = 3 };
// The page's own buttons, by the index they report.
enum UserButton : int {
    USER_NEXT_WORKOUT = 29,
    USER_PREVIOUS_WORKOUT = 30,
    USER_HISTORY_TAB = 31,
    USER_PROFILE_TAB = 32,
    USER_DELETE = 43,
    USER_INFO = 44,
    USER_TO_SELECTION = 76,
    USER_TO_PROFILE = 77,
    USER_MALE = 78,
    USER_FEMALE = 79,
    USER_METRIC = 80,
    USER_STANDARD = 81,
    USER_CREATE = 82,
    USER_LOGIN = 83,
    USER_CREATE_INFO = 84,
    USER_LOGIN_INFO = 85,
    USER_SHARE = 86,
    USER_TERMS = 87,
    USER_RESET_PASSCODE = 88,
};

// The page's views, by the buttons they show (UserViews.h): the cloud forms
// (selection, creation, log-in, PIN), the local and the cloud profile, the
// history with the profile tab or alone (the history entry), the chart, the
// result without and with the calories' info.
enum UserView : int {
    USER_VIEW_NONE,
    USER_VIEW_SELECTION,
    USER_VIEW_CREATE_FORM,
    USER_VIEW_LOGIN_FORM,
    USER_VIEW_PIN_FORM,
    USER_VIEW_LOCAL_PROFILE,
    USER_VIEW_CLOUD_PROFILE,
    USER_VIEW_HISTORY,
    USER_VIEW_HISTORY_ALONE,
    USER_VIEW_CHART,
    USER_VIEW_RESULT,
    USER_VIEW_RESULT_CLOUD,
    kUserViewCount
};

constexpr int kFormRows = 7;
constexpr int kLocalRows = 4;

class IUserPage {
public:
    // UserEntryMode, and the view shown (UserSubView).
    virtual int EntryMode() const = 0;
    virtual int SubView() const = 0;
    virtual void SetSubView(int view) = 0;
    // The page's button of `index` (UserButton), whichever part holds it;
    // null otherwise.
    virtual CImageButton* Button(int index) = 0;
    // The buttons of `view` (UserView) shown and the others hidden, whichever
    // part holds them.
    virtual void ShowView(int view) = 0;
    // The pad and the keyboard the fields are entered with; both report
    // WM_ENTRY_DONE to the page.
    virtual CEntryPad& Pad() = 0;
    virtual CKeyboard& Keyboard() = 0;
    // The page's picture for a view.
    virtual void SetViewBackground(int imageId) = 0;
    // The shared message popup made the page's child; then shown with string
    // ids or texts (`leave`: its close leaves the page).
    virtual void TakePopup() = 0;
    virtual void ShowPopup(UINT titleId, UINT textId, bool leave) = 0;
    virtual void ShowPopupText(const std::wstring& title, const std::wstring& text, bool leave) = 0;
    // Posted, and sent, to the main window.
    virtual void Tell(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) = 0;
    virtual void Ask(UINT message, WPARAM wParam) = 0;
    // Whether the page shows.
    virtual bool Shown() const = 0;
    // The page leaves by itself after kUserLeaveDelayMs (TIMER_USER_LEAVE).
    virtual void StartLeaveTimer() = 0;
    // Whether the main window relayed the cloud's result while its workout
    // page showed.
    virtual bool WorkoutPageCurrent() const = 0;
    // The slot of g_users that became the current user.
    virtual void UserChanged(int slot) = 0;
    virtual void Redraw() = 0;

protected:
    ~IUserPage() = default;
};
