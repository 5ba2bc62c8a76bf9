// IUserFormRows: what the user page's cloud forms (CUserCloudForms) ask of
// the rows they fill. The profile part (CUserProfile) holds the rows, as the
// cloud profile shows the same seven; the forms reach them only through this
// interface, and the profile knows nothing of the forms. Rows are UserFormRow
// (UserPageHost.h). GUI thread only.
#pragma once

#include <string>

class CUser;

class IUserFormRows {
public:
    // The creation form afresh: every row labelled and empty, the toggles
    // from the current user's record, no consent given.
    virtual void StartCreation() = 0;
    // The log-in forms afresh: two rows labelled, both empty but the slot's
    // account number `xid` when it is an account.
    virtual void StartLogin(const std::wstring& xid) = 0;
    // A row's text as entered; the row shows it (the PIN masked).
    virtual const std::wstring& FormText(int row) const = 0;
    virtual void SetFormValue(int row, const std::wstring& text) = 0;
    // The row an entry goes to.
    virtual int SelectedField() const = 0;
    virtual void SelectField(int row) = 0;
    // The account number's row (3 to 14 digits) or the PIN's (3 or 4,
    // masked) selected and its number pad opened on `text`.
    virtual void OpenAccountRow(int row, const std::wstring& text) = 0;
    // A touch on a row of the creation form, and an entry into the row
    // selected after the account number: each entry opens the next row's.
    virtual void TouchCreateRow(int row) = 0;
    virtual void EnterCreateRow(const std::wstring& text) = 0;
    // The creation form's account (number, PIN, e-mail), the share consent
    // and the units chosen, into `user`.
    virtual void TakeAccount(CUser& user) const = 0;
    // The creation form's profile rows taken as the profile's and saved into
    // the current user's record.
    virtual void SaveCreation() = 0;

protected:
    ~IUserFormRows() = default;
};
