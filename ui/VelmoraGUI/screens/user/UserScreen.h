// CUserScreen: the page on which a person picks or creates a profile, links
// it to a cloud account, edits it, browses its stored workouts and sees the
// result of the workout just finished.
//
// The main window makes it once and opens it in one of four entry modes
// (SetEntryMode, then its show; ShowWorkoutResult shows at once): 0 the
// selection of a profile with its cloud forms (creation, log-in, PIN), 1 the
// profile (local, or the cloud profile of a logged-in user), 2 the history,
// 3 the result. The page works on the console's user list g_users through
// g_currentUserSlot and g_selectedUserSlot: every index is bounds-checked, and
// because the Wi-Fi client's thread changes the same records, each step
// changes only its own fields under CUsers::Lock and saves a copy taken there.
//
// The page never waits on the cloud: its requests only post to the client,
// and their outcomes come back from the main window as WM_CLOUD_USER_RESULT
// (request id, status); before relaying one the main window tells the page
// whether its workout page showed (SetWorkoutPageCurrent). Posted to the
// parent (the main window):
// WM_CONSOLE_ACTIVITY, WM_CONSOLE_BACK, WM_WORKOUT_REPEAT (stored workout,
// user record); sent: WM_CONSOLE_SET_LANGUAGE and WM_WORKOUT_SHOW_NOTICE.
// GUI thread only.
//
// The page is the frame: it owns its parts, the profile with its fields
// (CUserProfile), the cloud forms (CUserCloudForms) and the history
// (CUserHistory), and the tabs, the delete toggle, the calories' info, the
// pad, the keyboard and the question; it shows the views, hands its messages
// to the parts and paints. The parts ask it for the rest through IUserPage.
#pragma once

#include "UserCloudForms.h"
#include "UserHistory.h"
#include "UserPageHost.h"
#include "UserProfile.h"
#include "foundation/TextElement.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/popups/InfoPopup.h"
#include "foundation/controls/popups/QuestionPopup.h"
#include "foundation/controls/textentry/EntryPad.h"
#include "foundation/controls/textentry/Keyboard.h"
#include "foundation/controls/windows/ImageButton.h"
#include "records/Workout.h"

#include <string>

class CUserScreen : public CMenuScreen, private IUserPage {
public:
    explicit CUserScreen(CWnd* parent);
    ~CUserScreen() override;

    // ---- what the main window calls ----
    void SetEntryMode(int mode);
    void ShowWorkoutResult(const CWorkout& workout);
    void Show() override;
    void Hide() override;

    // ---- the window's handlers ----
    void PaintPage(HDC dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;
    LRESULT OnButton(WPARAM button, LPARAM index) override;
    LRESULT OnConsoleKey(WPARAM key, LPARAM) override;
    afx_msg LRESULT OnDeleteConfirmed(WPARAM, LPARAM);
    afx_msg LRESULT OnDeleteCancelled(WPARAM, LPARAM);
    afx_msg LRESULT OnEntryDone(WPARAM kind, LPARAM text);

    // ---- in view for tests and the gallery ----
    int EntryMode() const override { return _entryMode; }
    int SubView() const override { return _subView; }
    const CTextElement& Title() const { return _title; }
    // The page's button of `index` (29 to 32, 43, 44, 76 to 88), whichever
    // part holds it; null otherwise.
    CImageButton* Button(int index) override;
    CEntryPad& Pad() override { return _pad; }
    CKeyboard& Keyboard() override { return _keyboard; }
    CQuestionPopup& Question() { return _question; }
    CUserProfile& Profile() { return _profile; }
    CUserCloudForms& Forms() { return _forms; }
    CUserHistory& History() { return _history; }

    // The main window, before it relays a cloud result: whether the workout
    // page showed when the result came.
    void SetWorkoutPageCurrent(bool current) { _workoutPageCurrent = current; }
    bool WorkoutPageCurrent() const override { return _workoutPageCurrent; }

    DECLARE_MESSAGE_MAP()

private:
    // The gallery's scenes put the page into its views without a cloud.
    friend class UserPageSceneAccess;

    // ---- what the parts ask of the page ----
    void SetSubView(int view) override { _subView = view; }
    void ShowView(int view) override;
    void SetViewBackground(int imageId) override;
    void TakePopup() override;
    void ShowPopup(UINT titleId, UINT textId, bool leave) override;
    void ShowPopupText(const std::wstring& title, const std::wstring& text, bool leave) override;
    void Tell(UINT message, WPARAM wParam, LPARAM lParam) override { PostToParent(message, wParam, lParam); }
    void Ask(UINT message, WPARAM wParam) override;
    bool Shown() const override;
    void StartLeaveTimer() override;
    void UserChanged(int slot) override;
    void Redraw() override { Invalidate(); }

    // ---- frame ----
    void CreateButtons();
    void CreateWidgets();
    void PlaceTexts();
    void HideEverything();
    void ShowUserList();
    void ShowProfileTab();
    void ShowCloudProfile();
    void ShowResultView();
    void SaveIfDirty();
    // What the person did before a touch and the page has not seen yet (a
    // key of the pad or keyboard released, an entry's text on its way),
    // handled before the touch.
    void TakeEntryOnItsWay();

    // The parts: the profile before the forms, which fill its rows.
    CUserProfile _profile;
    CUserCloudForms _forms;
    CUserHistory _history;
    CToggleButton _deleteToggle;
    CInfoPopup _info;
    CImageButton _infoButton;
    CImageButton _historyTab;
    CImageButton _profileTab;
    CEntryPad _pad;
    CKeyboard _keyboard;
    CQuestionPopup _question;
    CTextElement _title;
    int _entryMode;
    int _subView;
    // After Go posted a repeat, presses wait for the next show.
    bool _repeatPosted;
    bool _workoutPageCurrent = false;
};
