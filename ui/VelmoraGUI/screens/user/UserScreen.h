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
// (request id, status); before relaying one the main window sets
// _workoutPageCurrent. Posted to the parent (the main window):
// WM_CONSOLE_ACTIVITY, WM_CONSOLE_BACK, WM_WORKOUT_REPEAT (stored workout,
// user record); sent: WM_CONSOLE_SET_LANGUAGE and WM_WORKOUT_SHOW_NOTICE.
// GUI thread only.
//
// Methods live in files by concern: UserScreen.cpp (frame, showing, dispatch,
// paint, deleting a user), UserProfiles.cpp, UserCloudForms.cpp,
// UserHistory.cpp.
#pragma once

#include "WorkoutCalendar.h"
#include "WorkoutStatsChart.h"
#include "WorkoutSummaryPanel.h"
#include "foundation/TextElement.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/popups/InfoPopup.h"
#include "foundation/controls/popups/QuestionPopup.h"
#include "foundation/controls/popups/TextViewer.h"
#include "foundation/controls/textentry/EntryPad.h"
#include "foundation/controls/textentry/Keyboard.h"
#include "foundation/controls/windows/ImageButton.h"
#include "records/User.h"
#include "records/Workout.h"

#include <array>
#include <string>
#include <vector>

class CImage;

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

constexpr int kFormRows = 7;
constexpr int kLocalRows = 4;

class CUserScreen : public CMenuScreen {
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
    afx_msg LRESULT OnCalendarSelect(WPARAM, LPARAM);
    afx_msg LRESULT OnSummaryClick(WPARAM, LPARAM);
    afx_msg LRESULT OnChartInfo(WPARAM, LPARAM);
    afx_msg LRESULT OnDeleteConfirmed(WPARAM, LPARAM);
    afx_msg LRESULT OnDeleteCancelled(WPARAM, LPARAM);
    afx_msg LRESULT OnEntryDone(WPARAM kind, LPARAM text);
    afx_msg LRESULT OnCloudResult(WPARAM request, LPARAM status);
    afx_msg LRESULT OnTermsAccepted(WPARAM, LPARAM);
    afx_msg LRESULT OnTermsDeclined(WPARAM, LPARAM);

    // ---- in view for tests and the gallery ----
    int EntryMode() const { return _entryMode; }
    int SubView() const { return _subView; }
    int FormState() const { return _formState; }
    int SelectedField() const { return _selectedField; }
    bool IsDirty() const { return _dirty; }
    bool CloudProfileShown() const { return _cloudProfile; }
    const CTextElement& Title() const { return _title; }
    const CTextElement& FormValue(int row) const { return _formValues[(size_t)row]; }
    const std::wstring& FormText(int row) const { return _formTexts[(size_t)row]; }
    const CTextElement& LocalValue(int row) const { return _localValues[(size_t)row]; }
    const CTextElement& PositionText() const { return _position; }
    const std::vector<CWorkout>& Workouts() const { return _workouts; }
    int ShownWorkout() const { return _shownWorkout; }
    const CWorkout& Result() const { return _result; }
    // The page's own button of `index` (29 to 32, 43, 44, 76 to 88); null otherwise.
    CImageButton* Button(int index);
    CEntryPad& Pad() { return _pad; }
    CKeyboard& Keyboard() { return _keyboard; }
    CQuestionPopup& Question() { return _question; }
    CTextViewerPopup& Terms() { return _terms; }
    CWorkoutCalendar& Calendar() { return _calendar; }
    CWorkoutSummaryPanel& Summary() { return _summary; }
    CWorkoutStatsChart& Chart() { return _chart; }
    // The touch rectangles of the rows, in the page's coordinates.
    RECT FormRowRect(int row) const;
    RECT LocalRowRect(int row) const;

    // Set by the main window before it relays a cloud result.
    bool _workoutPageCurrent = false;

    DECLARE_MESSAGE_MAP()

private:
    // The gallery's scenes put the page into its views without a cloud.
    friend class UserPageSceneAccess;

    // ---- frame (UserScreen.cpp) ----
    void CreateButtons();
    void CreateWidgets();
    void PlaceTexts();
    void HideEverything();
    void ShowUserList();
    void ShowProfileTab();
    void LeavePage();
    void SaveIfDirty();
    void DrawFormRows(HDC dc, int rows, bool pinForm);
    void DrawLocalProfile(HDC dc);
    void DrawCloudProfile(HDC dc);
    void DrawFrame(HDC dc, POINT label, bool readOnly);
    void DrawDeleteToggle(HDC dc);
    void RefreshWifiIcon();
    void ShowPopupIds(UINT titleId, UINT textId, bool leave);
    void ReloadBuffersFromRecord(const CUser& user);

    // ---- profiles (UserProfiles.cpp) ----
    void ShowLocalProfile();
    void ShowCloudProfile();
    void ShowProfileLabels();
    void PrepareNameKeyboard(bool first);
    void OpenBirthdayPad();
    void NormalizeWeight();
    void SaveProfile();
    void OpenKeyboard(const std::wstring& text, int prompt);
    void OpenNumberPad(const std::wstring& text, int prompt, int minimum, int maximum, bool masked);
    void TouchLocalRow(POINT point);
    void TouchFormRow(POINT point);
    void EnterLocalField(const std::wstring& text);
    void EnterCloudProfileField(const std::wstring& text);
    void EnterCreateField(const std::wstring& text);
    void OnGender(int index);
    void OnUnits(int index);
    // Both unit texts from a weight in pounds; the kilograms clamped to the
    // model's limits when `clamp`.
    void SetWeightTexts(double pounds, bool clamp);
    void SetFormValue(int row, const std::wstring& text);
    void SetLocalValues();
    // How wide a value may be inside its field's frame.
    int FieldTextRoom() const;
    // The unit the weight text is in: true kilograms.
    bool WeightTextIsMetric() const;
    int ModelLimit(bool maximum, Units units) const;

    // ---- cloud forms (UserCloudForms.cpp) ----
    void ShowCreateForm();
    void ShowLoginForm();
    void ShowPinForm();
    void SetFormLabels(int rows, int titleId);
    void EnterLoginField(const std::wstring& text);
    void OnTermsToggle();
    void OnResetPasscode();
    void OnLoginResult(int status);
    void OnLoginSuccess();
    void OnLoginFailure(int status);
    void OnRegisterResult(int status);
    void OnCheckXidResult(int status);
    void RequestTodayCalories();
    // False (and kNoResponseText shown under `titleId`) while the client is not online.
    bool CloudReachable(UINT titleId);
    void StartLeaveTimer();
    bool CloudOnline() const;
    // The page's picture for a view. The shared back button stays shown
    // from view to view and was composed over the picture before: it is
    // painted again over the new one.
    void SetViewBackground(int imageId);

    // ---- history (UserHistory.cpp) ----
    void ShowHistory();
    void ShowResultView();
    void StepWorkout(int step);
    void ShowChartOf(CWorkout& workout);
    void BackToHistory(bool keepSelection);
    void UpdatePosition();
    std::wstring ProgramName(const CWorkout& workout) const;
    bool CanRepeat(const CWorkout& workout) const;
    void RepeatWorkout();

    // Local-profile labels and values.
    std::array<CTextElement, kLocalRows> _localLabels;
    std::array<CTextElement, kLocalRows> _localValues;
    CImage* _fieldFrame;
    CImage* _readOnlyFrame;
    // Edit buffers.
    std::wstring _firstName;
    std::wstring _lastName;
    std::wstring _savedFirstName;
    std::wstring _savedLastName;
    std::wstring _birthday;
    std::wstring _weight;
    std::wstring _weightKg;
    std::wstring _weightLb;
    CToggleButton _deleteToggle;
    CWorkoutCalendar _calendar;
    CWorkoutSummaryPanel _summary;
    CWorkoutStatsChart _chart;
    std::vector<CWorkout> _workouts;
    int _shownWorkout;
    CWorkout _result;
    CInfoPopup _info;
    CImageButton _infoButton;
    CImageButton _nextButton;
    CImageButton _previousButton;
    CImageButton _historyTab;
    CImageButton _profileTab;
    int _entryMode;
    CEntryPad _pad;
    CKeyboard _keyboard;
    int _subView;
    CTextElement _position;
    CQuestionPopup _question;
    CTextElement _formTitle;
    std::array<CTextElement, kFormRows> _formLabels;
    int _selectedField;
    std::array<CTextElement, kFormRows> _formValues;
    // What the rows hold as entered (the PIN's digits, names undoubled).
    std::array<std::wstring, kFormRows> _formTexts;
    std::array<CTextElement, 2> _consentLabels;
    bool _emailValid;
    int _formState;
    CImageButton _toSelection;
    CImageButton _toProfile;
    CToggleButton _maleToggle;
    CToggleButton _femaleToggle;
    CToggleButton _metricToggle;
    CToggleButton _standardToggle;
    CImageButton _create;
    CImageButton _login;
    CImageButton _createInfo;
    CImageButton _loginInfo;
    CTextElement _title;
    CToggleButton _shareToggle;
    CToggleButton _termsToggle;
    CImageButton _resetPasscode;
    CTextViewerPopup _terms;
    bool _dirty;
    bool _standardUnits;
    bool _female;
    bool _cloudProfile;
    // After Go posted a repeat, presses wait for the next show.
    bool _repeatPosted;
    // The Wi-Fi icon's cache of the page.
    int _lastWifiState;
    int _lastSignal;
    // Row places, by the screen size.
    std::array<POINT, kFormRows> _formAnchors;
    std::array<POINT, kLocalRows> _localAnchors;
};
