// Profile editing: the local profile's fields and saving, the weight's units
// and limits, birthdays, names and the creation form's fields.
#include "UserPageTestSupport.h"

#include "foundation/Image.h"
#include "foundation/TextEscape.h"

namespace userpagetest {
namespace {

// Drives the user page through its window messages, as touches and entries would, and then
// compares what the page shows with the record in g_users and the one read back from the database.
// Each test opens the local profile or the creation form on slot 2, touches a row and hands over a
// text; leaving by the back button or key is what saves a local profile. The fixture sets units,
// slot and current user before Open, which also clears the recorded messages, so counts from Sent
// start at zero for each opening.
class ProfileTest : public UserPageTest {
protected:
    // The local profile of slot 2, the current user.
    void OpenLocal(int units) {
        _systemSettings.SetUnits(UnitsFromStored(units));
        SetUserSlots(2);
        _systemSettings.SetCurrentUser(2);
        Open(USER_PROFILE);
        // The local row helpers need the local profile in view. A failed ASSERT ends just this
        // helper, not the test that called it.
        ASSERT_FALSE(page->Profile().CloudShown());
    }
    // The finished entry carries a text but no row, so the touch has to come first: it selects the
    // field that takes the text.
    void EnterLocal(int row, const std::wstring& text) {
        TouchLocalRow(row);
        Enter(text);
    }
    // The creation form of slot 2, its units toggles by `displayUnits`.
    void OpenCreateForm(int displayUnits) {
        {
            // g_users is shared with the cloud client's thread, so the write is made under the
            // lock, which is held for this block alone.
            CUsersLock lock;
            g_users[2]._displayUnits = displayUnits;
        }
        SetUserSlots(2);
        _systemSettings.SetCurrentUser(2);
        Open(USER_SELECT);
        Press(USER_CREATE);
        ASSERT_EQ(page->Forms().State(), FORM_CREATE);
    }
};

struct BirthdayCase {
    const wchar_t* entered;
    int year, month, day;
};

// Month and day are brought into range one by one, and the day by the length of the month:
// 13/05/1880 becomes 5 December 1900, and 02/29/1900 ends on the 28th because 1900 was no leap
// year.
TEST_F(ProfileTest, BirthdaysAreCorrectedByTheGregorianCalendarWhenSaved) {
    const BirthdayCase cases[] = {
        {L"02/30/2011", 2011, 2, 28}, {L"02/30/2012", 2012, 2, 29}, {L"13/05/1880", 1900, 12, 5},
        {L"02/29/1900", 1900, 2, 28}, {L"00/00/2000", 2000, 1, 1},  {L"04/31/1999", 1999, 4, 30},
    };
    for (const BirthdayCase& c : cases) {
        OpenLocal(1);
        EnterLocal(LOCAL_BIRTHDAY, c.entered);
        EXPECT_TRUE(page->Profile().IsDirty());
        Press(MENU_BACK);
        EXPECT_EQ(Sent(WM_CONSOLE_BACK), 1);
        // Both copies are checked, since a save must reach the record in memory as well as the
        // database.
        for (const CUser& user : {Record(2), Stored(2)}) {
            EXPECT_EQ(user._birthDate.wYear, c.year) << c.entered;
            EXPECT_EQ(user._birthDate.wMonth, c.month) << c.entered;
            EXPECT_EQ(user._birthDate.wDay, c.day) << c.entered;
        }
    }
}

TEST_F(ProfileTest, TheLocalWeightIsInTheUnitsOfTheSettingAndSavedInPounds) {
    // The limit is applied in the units of entry, before the conversion: 200 kg is cut to 180, and
    // 180 x 2.2046 = 396.8 is stored as 397, not as the 400 that limits an entry in pounds.
    struct Case {
        int units;
        const wchar_t* entered;
        const wchar_t* shown;
        double stored;
    } cases[] = {
        {0, L"80", L"80", 176},    // 80 kg
        {0, L"200", L"180", 397},  // over the model's 180 kg
        {1, L"500", L"400", 400},  // over its 400 lb
        {1, L"7", L"50", 50},
    };
    for (const Case& c : cases) {
        OpenLocal(c.units);
        EnterLocal(LOCAL_WEIGHT, c.entered);
        EXPECT_EQ(page->Profile().LocalValue(LOCAL_WEIGHT).GetText(), c.shown) << c.entered;
        Press(MENU_BACK);
        EXPECT_EQ(Stored(2)._weight, c.stored) << c.entered;
        EXPECT_EQ(Record(2)._weight, c.stored) << c.entered;
    }
}

TEST_F(ProfileTest, NamesAreStoredAsTypedAndAnEmptiedNameKeepsTheOldOne) {
    OpenLocal(1);
    const std::wstring before = Record(2)._name;
    // The keyboard hands "&" doubled.
    EnterLocal(LOCAL_LAST_NAME, L"Smith && Sons");
    EnterLocal(LOCAL_FIRST_NAME, L"");
    // The value on screen keeps the doubled ampersand; the single one appears in the saved record.
    EXPECT_EQ(page->Profile().LocalValue(LOCAL_LAST_NAME).GetText(), L"Smith && Sons");
    Key(kConsoleKeyBack);
    EXPECT_EQ(Sent(WM_CONSOLE_BACK), 1);
    EXPECT_EQ(Stored(2)._lastName, L"Smith & Sons");
    EXPECT_EQ(Stored(2)._name, before);
    EXPECT_EQ(Record(2)._lastName, L"Smith & Sons");
}

TEST_F(ProfileTest, ALongNameEndsInsideItsFieldAndIsStoredWhole) {
    OpenLocal(1);
    const std::wstring name(50, L'W');
    EnterLocal(LOCAL_FIRST_NAME, name);
    const std::wstring shown = page->Profile().LocalValue(LOCAL_FIRST_NAME).GetText();
    ASSERT_FALSE(shown.empty());
    // The ellipsis belongs to the shown text alone; all 50 letters must still reach the database
    // below.
    EXPECT_EQ(shown.back(), L'\u2026');
    // The value starts 25 pixels inside its frame and keeps as much room at its end.
    auto& value = const_cast<CTextElement&>(page->Profile().LocalValue(LOCAL_FIRST_NAME));
    EXPECT_LE(value.GetTextWidth(), GetImage(g_imageModule, 642)->GetWidth() - 50);
    Key(kConsoleKeyBack);
    EXPECT_EQ(Stored(2)._name, name);
}

TEST_F(ProfileTest, SavingChangesOnlyTheProfilesFieldsOfTheRecord) {
    OpenLocal(1);
    EnterLocal(LOCAL_WEIGHT, L"150");
    // Meanwhile the client's thread puts a reply into the record.
    {
        // The page is already open with an unsaved weight. Writing back a whole record copied at
        // opening would lose these two values, so the save has to put its own fields into the
        // current record.
        CUsersLock lock;
        g_users[2]._caloriesAnswer[0] = 777;
        g_users[2]._xid = L"55555555555555";
    }
    Press(MENU_BACK);
    EXPECT_EQ(Record(2)._caloriesAnswer[0], 777);
    EXPECT_EQ(Record(2)._xid, L"55555555555555");
    EXPECT_EQ(Stored(2)._weight, 150);
    EXPECT_EQ(Stored(2)._xid, L"55555555555555");
}

TEST_F(ProfileTest, TheGuestIsNeverSavedAndACancelledEntryChangesNothing) {
    SetUserSlots(0);
    _systemSettings.SetCurrentUser(0);
    const CUser before = Stored(0);
    Open(USER_PROFILE);
    // Presses the toggle of the other sex, so that there is a real change which leaving must then
    // drop.
    Press(before._sex ? USER_MALE : USER_FEMALE);
    EXPECT_TRUE(page->Profile().IsDirty());
    Press(MENU_BACK);
    EXPECT_EQ(Sent(WM_CONSOLE_BACK), 1);
    EXPECT_EQ(Stored(0)._sex, before._sex);
    EXPECT_EQ(Record(0)._sex, before._sex);

    OpenLocal(1);
    TouchLocalRow(LOCAL_FIRST_NAME);
    EXPECT_TRUE(Visible(&page->Keyboard()));
    entered = L"Nobody";
    // The 2 marks the entry as cancelled, where Enter sends 0. The text is passed all the same, to
    // show that it is ignored.
    page->SendMessage(WM_ENTRY_DONE, 2, (LPARAM)&entered);
    EXPECT_FALSE(page->Profile().IsDirty());
    EXPECT_NE(page->Profile().LocalValue(LOCAL_FIRST_NAME).GetText(), L"Nobody");
}

TEST_F(ProfileTest, TheLanguageSettingIsStoredAsItIs) {
    // Set before the profile opens; the weight edit below merely gives the page something to save,
    // and the language number goes along with it.
    _systemSettings.SetLanguage((tagLANGUAGE)1);
    OpenLocal(1);
    EnterLocal(LOCAL_WEIGHT, L"150");
    Press(MENU_BACK);
    EXPECT_EQ(Stored(2)._language, 1);
}

TEST_F(ProfileTest, ThePadTakesAccountNumbersAndPinsOfTheirLengthsOnly) {
    struct Case {
        int form;
        int row;
        int minimum, bound;  // the pad takes minimum to bound + 1 digits
    } cases[] = {{FORM_CREATE, ROW_XID, 9, 13},
                 {FORM_CREATE, ROW_PIN, 3, 3},
                 {FORM_CREATE, ROW_WEIGHT, 1, 2},
                 {FORM_LOGIN, ROW_XID, 3, 13},
                 {FORM_LOGIN, ROW_PIN, 3, 3}};
    for (const Case& c : cases) {
        Open(USER_SELECT);
        Press(c.form == FORM_CREATE ? USER_CREATE : USER_LOGIN);
        TouchFormRow(c.row);
        ASSERT_TRUE(Visible(&page->Pad())) << c.form << "/" << c.row;
        EXPECT_EQ(page->Pad().GetMode(), ENTRY_NUMBER);
        EXPECT_EQ(page->Pad()._minimumLength, c.minimum) << c.form << "/" << c.row;
        EXPECT_EQ(page->Pad()._lengthBound, c.bound) << c.form << "/" << c.row;
    }
}

TEST_F(ProfileTest, AMetricWeightOverTheLimitsShowsTheLimitInBothUnits) {
    OpenCreateForm(1);
    EXPECT_TRUE(page->Button(USER_METRIC) && static_cast<CToggleButton*>(page->Button(USER_METRIC))->IsSelected());
    TouchFormRow(ROW_WEIGHT);
    ASSERT_TRUE(Visible(&page->Pad()));
    Enter(L"200");
    EXPECT_EQ(page->Profile().FormText(ROW_WEIGHT), L"180");
    Press(USER_STANDARD);
    // In pounds the row shows the model's own limit of 400, not 397, the conversion of 180 kg.
    EXPECT_EQ(page->Profile().FormText(ROW_WEIGHT), L"400");
}

// 176 lb is 79.8 kg, shown as 80, and 80 kg is 176.4 lb, shown as 176 again. A second conversion
// on the repeated press would turn 80 into 36.
TEST_F(ProfileTest, PressingMetricTwiceConvertsOnce) {
    OpenCreateForm(0);
    TouchFormRow(ROW_WEIGHT);
    Enter(L"176");
    EXPECT_EQ(page->Profile().FormText(ROW_WEIGHT), L"176");
    Press(USER_METRIC);
    EXPECT_EQ(page->Profile().FormText(ROW_WEIGHT), L"80");
    Press(USER_METRIC);
    EXPECT_EQ(page->Profile().FormText(ROW_WEIGHT), L"80");
    Press(USER_STANDARD);
    EXPECT_EQ(page->Profile().FormText(ROW_WEIGHT), L"176");
}

TEST_F(ProfileTest, AnEmailAddressTheCloudCannotTakeReopensTheKeyboardWithIt) {
    OpenCreateForm(1);
    // 65 characters: what the keyboard holds, one over the field.
    const std::wstring longAddress = std::wstring(53, L'a') + L"@example.com";
    // The four fail for different reasons: a bullet character, nothing after the @, one character
    // too many, and an accented letter. Each leaves the row empty and selected, with the undoubled
    // text back in the keyboard for correction.
    for (const std::wstring& bad : {std::wstring(L"dana\u2022smith@example.com"), std::wstring(L"dana@"), longAddress,
                                    std::wstring(L"d\u00e9na@example.com")}) {
        TouchFormRow(ROW_EMAIL);
        Enter(DoubleAmpersands(bad));
        EXPECT_TRUE(Visible(&page->Keyboard()));
        EXPECT_EQ(page->Keyboard().GetText(), bad);
        EXPECT_EQ(page->Profile().FormText(ROW_EMAIL), L"");
        EXPECT_EQ(page->Profile().SelectedField(), ROW_EMAIL);
    }
    // No touch is needed here, as the refused entry left the e-mail row selected. An accepted
    // address moves the selection on to the first name, with an empty keyboard.
    Enter(L"o&&neil@example.com");
    EXPECT_EQ(page->Profile().FormText(ROW_EMAIL), L"o&neil@example.com");
    EXPECT_EQ(page->Profile().SelectedField(), ROW_FIRST_NAME);
    EXPECT_TRUE(Visible(&page->Keyboard()));
    EXPECT_EQ(page->Keyboard().GetText(), L"");
}

TEST_F(ProfileTest, TheTermsNeedEverySevenRows) {
    OpenCreateForm(1);
    // The texts stand in the order of the row numbers, because the loop uses its index as the row.
    const wchar_t* rows[kFormRows] = {L"123456789", L"1234", L"a@example.com", L"Ann", L"Lee", L"07/09/1988", L"70"};
    for (int row = 0; row < kFormRows; ++row) {
        // Pressed before row number `row` is filled, so the terms are refused with none to six
        // rows done; the last round lacks just the weight.
        Press(USER_TERMS);
        EXPECT_FALSE(Visible(&page->Forms().Terms())) << row;
        TouchFormRow(row);
        Enter(rows[row]);
    }
    Press(USER_TERMS);
    EXPECT_TRUE(Visible(&page->Forms().Terms()));
    // Declining must also release the terms toggle, or it would stay selected without consent.
    page->SendMessage(WM_TERMS_DECLINED, 0, 0);
    EXPECT_FALSE(static_cast<CToggleButton*>(page->Button(USER_TERMS))->IsSelected());
}

}  // namespace
}  // namespace userpagetest
