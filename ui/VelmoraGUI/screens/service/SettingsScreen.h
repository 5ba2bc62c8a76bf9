// CSettingsScreen: the settings and service page, on which the machine is
// configured and serviced.
//
// One of seven sections shows at a time, chosen by the seven shared side
// buttons of the menu pages (10 to 16): About, Settings (machine
// configuration), Defaults, Region, Test, Error log and Service log. A section
// is a list of up to 19 rows (a label and a value each) or a special view
// (the About text, the two logs). A row's touch opens its editor: up to ten
// choice buttons (45 to 54, a radio group applied at once), the page's entry
// pad (dates, times, numbers; WM_ENTRY_DONE) or the shared numeric keypad of
// the menu pages (WM_VALUE_CHANGED). The page also carries the confirmed
// service actions (counter reset, factory reset, a replaced part logged),
// asked through its question popup.
//
// The main window makes the page once and opens it with an access level: 0
// service access (the home page's corner gesture), 1 settings access (the
// console's service keys), which hides the counter-reset button and makes the
// service rows inert. Every Open starts in About with timer 228 (2 s: the
// treadmill's incline for the Settings section's row) and the menu pages'
// refresh timer 241 running; Hide stops 228, as nothing reads the incline
// while the page is hidden. The page keeps no Wi-Fi status: the main window
// keeps it for every page.
//
// The page owns the side buttons' sections, the question popup, the entry
// pad, the action buttons and the engineering test page, and routes buttons,
// touches, keys and messages to the part of the section that shows: the row
// table (SettingsRows.h), About (SettingsAbout.h), Settings
// (SettingsMachine.h), Defaults (SettingsDefaults.h), Region
// (SettingsRegion.h) and the two logs with the service actions
// (SettingsLogs.h). The parts ask the page for what is not theirs through
// ISettingsPage (SettingsHost.h). The Test section is the page's own
// (SettingsTestSection.cpp).
//
// Posted to the main window: WM_CONSOLE_BACK (back), WM_CONSOLE_ACTIVITY,
// WM_CONSOLE_APPLY_LIMITS (a model change); sent: WM_CONSOLE_SET_LANGUAGE (a
// language choice; the texts are new on return). GUI thread only.
#pragma once

#include "EngineeringTestScreen.h"
#include "SettingsAbout.h"
#include "SettingsDefaults.h"
#include "SettingsHost.h"
#include "SettingsLogs.h"
#include "SettingsMachine.h"
#include "SettingsRegion.h"
#include "SettingsRows.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/popups/QuestionPopup.h"
#include "foundation/controls/textentry/EntryPad.h"
#include "foundation/controls/windows/ImageButton.h"
#include "foundation/layout/LayoutMetrics.h"

class CSettingsScreen : public CMenuScreen, public ISettingsPage {
public:
    explicit CSettingsScreen(CWnd* parent);
    ~CSettingsScreen() override;

    // Shows the page in an access level (SettingsAccess).
    virtual void Open(int access);
    void Hide() override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void PaintPage(HDC dc) override;
    void OnTimer(UINT_PTR id) override;
    LRESULT OnButton(WPARAM button, LPARAM index) override;
    LRESULT OnConsoleKey(WPARAM key, LPARAM lParam) override;
    // The keypad's info area shows nothing here.
    LRESULT OnValueInfo(WPARAM control, LPARAM tapRect) override;

    afx_msg LRESULT OnValueChanged(WPARAM control, LPARAM);
    afx_msg LRESULT OnQuestionYes(WPARAM, LPARAM);
    afx_msg LRESULT OnQuestionNo(WPARAM, LPARAM);
    afx_msg LRESULT OnEntryDone(WPARAM, LPARAM text);
    afx_msg LRESULT OnMachineIdResult(WPARAM, LPARAM);

    // ---- what the parts ask of the page (ISettingsPage) ----
    CSettingsRows& Rows() override { return _rows; }
    CEntryPad& EntryPad() override { return _entryPad; }
    int Access() const override { return _access; }
    void ShowSection(int section) override;
    void HideQuestion() override;
    void Tell(UINT message) override;
    void ChangeLanguage(int language) override;
    void Redraw() override;

    // ---- what tests and the page gallery read ----
    int Section() const { return _section; }
    // The console's service keys open the page in settings access.
    bool OpenedFromServiceKeys() const { return _access == ACCESS_SETTINGS; }
    CImageButton& ResetCountersButton() { return _resetCountersButton; }
    CQuestionPopup& Question() { return _question; }
    CEngineeringTestScreen& TestScreen() { return _testScreen; }
    CSettingsAbout& About() { return _about; }
    CSettingsMachine& Machine() { return _machine; }
    CSettingsLogs& Logs() { return _logs; }

    DECLARE_MESSAGE_MAP()

private:
    static const ServicePageMetrics& Places() { return g_layoutMetrics->service; }

    void CreateActionButtons();
    // What every section's set-up does first and last: the rows placed, the
    // previous section's editors and flags cleared; then the section set,
    // the keypad hidden, the factory-reset button shown or hidden, a redraw.
    void BeginSection(bool wide);
    void EndSection(int section, bool factoryReset);
    void SelectSideButton(int index);
    void ShowAboutSection();
    void AskQuestion(int titleId, int textId, int pending);
    void FactoryReset();

    // ---- the Test section (SettingsTestSection.cpp) ----
    void ShowTestSection();
    void ApplyTestChoice(int index);
    void ForwardKeyToTestPage(WPARAM key, LPARAM lParam);

    CSettingsRows _rows;
    CSettingsAbout _about;
    CSettingsMachine _machine;
    CSettingsDefaults _defaults;
    CSettingsRegion _region;
    CSettingsLogs _logs;
    CImageButton _resetCountersButton;
    CImageButton _factoryResetButton;
    CEntryPad _entryPad;
    CQuestionPopup _question;
    CEngineeringTestScreen _testScreen;
    int _section;
    int _pendingQuestion;
    BYTE _access;
    BYTE _questionAsked;
};
