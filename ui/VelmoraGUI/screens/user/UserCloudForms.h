// CUserCloudForms: the user page's cloud forms (creation, log-in, PIN), the
// terms step, and the outcomes of the cloud requests the page starts.
//
// Owns the form shown (UserFormState) and its title, the selection's buttons
// (create, log in, their info buttons, back to the selection, on to the
// profile: 76, 77, 82 to 85), the terms toggle (87) and the terms viewer (it
// reports WM_TERMS_ACCEPTED or WM_TERMS_DECLINED to the page, which hands
// them here). The rows it fills it reaches through IUserFormRows
// (UserFormRows.h), which the profile part implements; it knows nothing else
// of the profile, and the profile nothing of it. Its requests only post to the Wi-Fi
// client (g_wifiInterface), and only while the client is online; their
// outcomes come back through the page (CloudResult). It changes the selected
// and current users' records (UserRecords.h), the current user and units
// settings after a log-in, and asks the page (IUserPage) for the popup, the
// leave timer and messages to the main window (the account's language).
// GUI thread only.
#pragma once

#include "UserFormRows.h"
#include "UserPageHost.h"
#include "foundation/TextElement.h"
#include "foundation/controls/popups/TextViewer.h"
#include "foundation/controls/windows/ImageButton.h"

#include <string>

class CUserCloudForms {
public:
    CUserCloudForms(IUserPage& page, IUserFormRows& rows);

    // The title's place by the screen's layout; the texts the page reloads.
    void Place();
    CTextElement* Title() { return &_title; }
    // Its button of `index`; null for other indexes.
    CImageButton* Button(int index);
    CTextViewerPopup& Terms() { return _terms; }

    int State() const { return _state; }
    // The selection of a profile: no form.
    void ShowSelection();
    void ShowCreateForm();
    void ShowLoginForm();
    // The log-in form of a profile set up before: its account kept, the PIN asked.
    void ShowPinForm();

    // A touch on a form row (-1 none).
    void TouchRow(int row);
    // An entry done on the form shown.
    void Enter(const std::wstring& text);

    void ToggleTerms();
    void TermsDeclined();
    void TermsAccepted();
    // The outcome of a cloud request (WifiRequest) the page relayed.
    void CloudResult(int request, int status);
    // A new passcode for the current user's account (the profile's button 88).
    void ResetPasscode();
    // Today's calories of the current user from the cloud.
    void RequestTodayCalories();

    void DrawTitle(HDC dc);

private:
    // A form's view (its buttons) and the shared back button shown.
    void ShowFormButtons(int view);
    // The log-in form (FORM_LOGIN), or the PIN form (FORM_PIN) of a profile
    // set up before, with the view's buttons.
    void OpenLoginForm(int state, int view);
    void EnterLoginField(const std::wstring& text);
    // False (and kNoResponseText shown under `titleId`) while the client is not online.
    bool CloudReachable(UINT titleId);
    void OnLoginSuccess();
    void OnLoginFailure(int status);
    void OnRegisterResult(int status);
    void OnCheckXidResult(int status);

    IUserPage& _page;
    IUserFormRows& _rows;
    int _state;
    CTextElement _title;
    CImageButton _toSelection;
    CImageButton _toProfile;
    CImageButton _create;
    CImageButton _login;
    CImageButton _createInfo;
    CImageButton _loginInfo;
    CToggleButton _termsToggle;
    CTextViewerPopup _terms;
};
