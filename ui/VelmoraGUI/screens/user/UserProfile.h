// CUserProfile: the user page's fields and the profile they edit.
//
// Owns the seven rows of the cloud forms and the cloud profile (labels,
// values as drawn, texts as entered), the four rows of the local profile,
// the two consent lines, the edit buffers of the profile (names, birthday,
// weight in both units) with whether they changed, the row being entered,
// the gender, units and share toggles (78 to 81, 86) and the reset-passcode
// button (88) before the PIN row of the cloud profile, whose press the page
// hands to the cloud forms. The cloud forms fill its form rows through
// IUserFormRows (UserFormRows.h). It reads and
// changes the current user's record through UserRecords.h and saves it
// (Save); it opens the page's pad and keyboard for a row (IUserPage), shows
// the profiles' views through the page (UserViews.h), reads the units
// setting and the model's weight limits, and writes the units setting when a cloud
// profile is loaded or saved. It asks the cloud nothing. GUI thread only.
#pragma once

#include "UserFormRows.h"
#include "UserPageHost.h"
#include "foundation/TextElement.h"
#include "foundation/controls/windows/ImageButton.h"
#include "records/User.h"
#include "settings/SystemSettings.h"

#include <array>
#include <string>
#include <vector>

class CImage;

class CUserProfile : public IUserFormRows {
public:
    explicit CUserProfile(IUserPage& page);

    // Places the rows and consent lines by the screen's layout; the texts
    // the page reloads with the language.
    void Place();
    std::vector<CTextElement*> Texts();
    // Its toggle or button of `index`; null for other indexes.
    CImageButton* Button(int index);

    // ---- the rows ----
    // The touch rectangles of the rows, in the page's coordinates.
    RECT FormRowRect(int row) const;
    RECT LocalRowRect(int row) const;
    // The form row holding the point, or -1.
    int FormRowAt(POINT point) const;
    // A form row's text as entered (the PIN drawn masked, a long text fitted).
    void SetFormValue(int row, const std::wstring& text) override;
    const std::wstring& FormText(int row) const override { return _formTexts[(size_t)row]; }
    const CTextElement& FormValue(int row) const { return _formValues[(size_t)row]; }
    const CTextElement& LocalValue(int row) const { return _localValues[(size_t)row]; }
    // The local rows' labels, the weight's in the units setting.
    void ShowLabels();

    // ---- the profile ----
    // The current user's record into the local profile, or into the cloud
    // profile (its units into the units setting).
    void ShowLocal();
    void ShowCloud();
    // The fields of a deleted user's record, nothing changed.
    void ResetTo(const CUser& user);
    // Writes the profile into the current user's record and saves it: not
    // the guest's, nor from the history entry.
    void Save();
    bool IsDirty() const { return _dirty; }
    void SetDirty(bool dirty) { _dirty = dirty; }
    bool CloudShown() const { return _cloudProfile; }

    // ---- the cloud forms' rows (IUserFormRows) ----
    void StartCreation() override;
    void StartLogin(const std::wstring& xid) override;
    void OpenAccountRow(int row, const std::wstring& text) override;
    void TouchCreateRow(int row) override { TouchFormRow(row, true); }
    void EnterCreateRow(const std::wstring& text) override;
    void TakeAccount(CUser& user) const override;
    void SaveCreation() override;

    // ---- entering ----
    int SelectedField() const override { return _selectedField; }
    void SelectField(int row) override { _selectedField = row; }
    void TouchLocalRow(POINT point);
    // A touch on a form row of the cloud profile, or of the creation form
    // (`create`).
    void TouchFormRow(int row, bool create);
    void EnterLocalField(const std::wstring& text);
    void EnterCloudField(const std::wstring& text);
    void OnGender(int index);
    void OnUnits(int index);

    // ---- drawing ----
    // The first `rows` form rows; the account number read-only on the PIN form.
    void DrawFormRows(HDC dc, int rows, bool pinForm);
    void DrawLocal(HDC dc);
    // The cloud profile's rows (its account, PIN and e-mail read-only) and
    // the share line.
    void DrawCloud(HDC dc);
    void DrawConsents(HDC dc);

private:
    // The first `rows` form rows labelled, the others without a label.
    void SetFormLabels(int rows);
    void OpenKeyboard(const std::wstring& text, int prompt);
    void OpenNumberPad(const std::wstring& text, int prompt, int minimum, int maximum, bool masked);
    void OpenBirthdayPad();
    // The keyboard holds the first or the last name.
    void PrepareNameKeyboard(bool first);
    // The buffers from the record; the names kept to restore an emptied one.
    void LoadBuffers(const CUser& user, bool keepNames);
    // A name, birthday or weight entry (`item` 0 to 3 in that order) into its
    // buffer, the weight normalised; the buffer.
    const std::wstring& TakeEntry(int item, const std::wstring& text);
    void SetLocalValues();
    // Both unit texts from a weight in pounds; the kilograms clamped to the
    // model's limits when `clamp`.
    void SetWeightTexts(double pounds, bool clamp);
    void NormalizeWeight();
    // The unit the weight text is in: true kilograms.
    bool WeightTextIsMetric() const;
    // How wide a value may be inside its field's frame.
    int FieldTextRoom() const;
    void DrawFrame(HDC dc, POINT label, bool readOnly);

    IUserPage& _page;
    std::array<CTextElement, kFormRows> _formLabels;
    std::array<CTextElement, kFormRows> _formValues;
    // What the rows hold as entered (the PIN's digits, names undoubled).
    std::array<std::wstring, kFormRows> _formTexts;
    std::array<CTextElement, kLocalRows> _localLabels;
    std::array<CTextElement, kLocalRows> _localValues;
    std::array<CTextElement, 2> _consentLabels;
    // Row places, by the screen size.
    std::array<POINT, kFormRows> _formAnchors;
    std::array<POINT, kLocalRows> _localAnchors;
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
    CToggleButton _maleToggle;
    CToggleButton _femaleToggle;
    CToggleButton _metricToggle;
    CToggleButton _standardToggle;
    CToggleButton _shareToggle;
    CImageButton _resetPasscode;
    int _selectedField;
    bool _dirty;
    bool _standardUnits;
    bool _female;
    bool _cloudProfile;
};
