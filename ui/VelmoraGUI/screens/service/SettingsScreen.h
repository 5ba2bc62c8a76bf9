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
// Posted to the main window: WM_CONSOLE_BACK (back), WM_CONSOLE_ACTIVITY,
// WM_CONSOLE_APPLY_LIMITS (a model change); sent: WM_CONSOLE_SET_LANGUAGE (a
// language choice; the texts are new on return). GUI thread only. Methods are
// spread over files by section (SettingsAbout, SettingsDefaults,
// SettingsRegion, SettingsLogs, SettingsMachine).
#pragma once

#include "EngineeringTestScreen.h"
#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/popups/QuestionPopup.h"
#include "foundation/controls/textentry/EntryPad.h"
#include "foundation/controls/windows/ImageButton.h"
#include "foundation/layout/LayoutMetrics.h"
#include "records/ServiceLog.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class CImage;
struct IXMLDOMNode;

// The two timers of the page (241 is the menu pages' refresh timer).
constexpr UINT_PTR TIMER_SETTINGS_INCLINE = 228;
constexpr UINT kSettingsInclinePeriodMs = 2000;

// The factory-reset marker: the console restores the factory databases at its
// next start when it finds it (app/StartupDatabases.h).
constexpr const wchar_t* kSettingsFactoryMarker = L"\\NAND\\RestoreFactory.txt";

enum SettingsSection : int {
    SECTION_ABOUT = 0,
    SECTION_SETTINGS = 1,
    SECTION_DEFAULTS = 2,
    SECTION_REGION = 3,
    SECTION_TEST = 4,
    SECTION_ERROR_LOG = 5,
    SECTION_SERVICE_LOG = 6,
};

enum SettingsAccess : int { ACCESS_SERVICE = 0, ACCESS_SETTINGS = 1 };

// Button indexes of the page's own buttons.
enum SettingsButton : int {
    SETTINGS_FIRST_SIDE = 10,  // the shared side buttons 10 to 16
    SETTINGS_FIRST_CHOICE = 45,
    SETTINGS_RESET_COUNTERS = 56,
    SETTINGS_FACTORY_RESET = 57,
    SETTINGS_INCLINE_MIN = 58,
    SETTINGS_INCLINE_MAX = 59,
    SETTINGS_INCLINE_STOP = 60,
};

// The side button of a section.
constexpr int SideButtonOf(int section) { return (int)SETTINGS_FIRST_SIDE + section; }

// What a yes answer of the question popup does: 0 the counter reset, 1 the
// factory reset, 2 to 11 a replaced part (service events 2 to 11).
enum SettingsQuestion : int { QUESTION_RESET_COUNTERS = 0, QUESTION_FACTORY_RESET = 1, QUESTION_FIRST_PART = 2 };

class CSettingsScreen : public CMenuScreen {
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

    // ---- sections (one file each) ----
    void ShowAboutSection();
    void BuildAboutText();
    void UpdateNetworkInfo();
    void ClearNetworkInfo();
    void LoadMediaVersions();
    void ShowSettingsSection();
    void ShowDefaultsSection();
    void ShowRegionSection();
    void ShowTestSection();
    void ShowErrorLogSection();
    void ShowServiceLogSection();

    // ---- what tests and the page gallery read ----
    int Section() const { return _section; }
    int Access() const { return _access; }
    // The console's service keys open the page in settings access.
    bool OpenedFromServiceKeys() const { return _access == ACCESS_SETTINGS; }
    int Item() const { return _item; }
    int PendingQuestion() const { return _pendingQuestion; }
    const CTextElement& Label(int row) const { return _labels[(size_t)row]; }
    const CTextElement& Value(int row) const { return _values[(size_t)row]; }
    bool RowShown(int row) const { return _labelShown[(size_t)row] && _valueShown[(size_t)row]; }
    CToggleButton& Choice(int i) { return _choices[(size_t)i]; }
    CImageButton& ResetCountersButton() { return _resetCountersButton; }
    CImageButton& FactoryResetButton() { return _factoryResetButton; }
    CEntryPad& EntryPad() { return _entryPad; }
    // 0 to minimum, 1 to maximum, 2 stop.
    CToggleButton& InclineButton(int i) {
        return i == 0 ? _inclineMinButton : i == 1 ? _inclineMaxButton : _inclineStopButton;
    }
    CQuestionPopup& Question() { return _question; }
    CEngineeringTestScreen& TestScreen() { return _testScreen; }
    const CTextElement& Title() const { return _title; }
    const CTextElement& InfoText() const { return _infoText; }
    const std::wstring& VersionText() const { return _versionText; }
    const std::vector<ServiceEvent>& ServiceEvents() const { return _serviceEvents; }
    // The rows of the log lists as the last paint drew them: date and text of
    // each service event, the four columns of each error.
    const std::vector<std::array<std::wstring, 2>>& DrawnServiceRows() const { return _drawnServiceRows; }
    const std::vector<std::array<std::wstring, 4>>& DrawnErrorRows() const { return _drawnErrorRows; }

    DECLARE_MESSAGE_MAP()

private:
    static const ServicePageMetrics& Places() { return g_layoutMetrics->service; }
    static void DrawElement(CTextElement& text, HDC dc) {
        RECT used;
        text.Draw(&used, dc, 0, 0);
    }

    // ---- construction ----
    void CreateChoices();
    void CreateActionButtons();
    void PlaceTexts();

    // ---- sections and rows ----
    // Places the 19 labels and values at the About and Settings table (wide)
    // or at the table of the other sections.
    void PlaceRows(bool wide);
    // What every section's set-up does first and last: the rows placed, the
    // previous section's editors and flags cleared; then the section set,
    // the keypad hidden, the factory-reset button shown or hidden, a redraw.
    void BeginSection(bool wide);
    void EndSection(int section, bool factoryReset);
    void SelectSideButton(int index);
    void ShowRows(int count);
    void HideChoices();
    void StyleChoices();
    void HideEditors();
    void SetLabel(int row, int stringId);
    void SetValueId(int row, int stringId);
    void SetValue(int row, const std::wstring& text);
    // Choices 0 to count - 1 with these captions shown, `selected` selected.
    void OfferChoices(const std::vector<int>& captionIds, int selected);
    void SelectChoice(int index);
    int HitRow(const RECT* rows, int count, CPoint point) const;
    void OpenNumberEntry(const std::wstring& text, int lengthBound);

    // ---- About ----
    std::wstring AboutUseLines();
    std::wstring AboutBoardLines();
    void ReadMediaVersions(IXMLDOMNode* node);
    std::wstring NetworkLines(bool live) const;
    void ShowEnvironmentChoice();
    void CycleEnvironment();

    // ---- Settings (machine configuration) and the tests ----
    // What a row's touch opened.
    static constexpr int kOpenedChoices = 1, kOpenedPad = 2, kOpenedKeypad = 3;
    int MachineRowAt(int row) const;
    int MachineRowCount() const;
    void FillMachineRows();
    void ReadBrakePoints();
    void SetMachineValue(int row, int kind);
    void OnSettingsTouch(CPoint point);
    int OpenMachineRow(int row);
    int OfferModels(int row);
    void OpenCalibrationEntry(const std::wstring& text, int lengthBound);
    int OpenKeypad(const std::function<void()>& setUp);
    void OnSettingsChoice(int index);
    void ApplyMachineChoice(int index);
    void ApplySettingsEntry(const std::wstring& text);
    void ApplyCalibrationEntry();
    void LogAccumulatedEditOnce();
    void OnInclineButton(int id);
    void OfferQuickStandby();
    void QuickStandby();
    void ForwardKeyToTestPage(WPARAM key, LPARAM lParam);
    int SettingsDividerCount() const;

    // ---- Defaults ----
    void FillDefaultsRows();
    void OnDefaultsTouch(CPoint point);
    void ApplyDefaultsChoice(int index);
    void ApplyDefaultsEntry(const std::wstring& text);

    // ---- Region ----
    void FillRegionRows();
    void OnRegionTouch(CPoint point);
    void ApplyRegionChoice(int index);
    void ApplyRegionEntry();

    // ---- logs and questions ----
    void AskQuestion(int titleId, int textId, int pending);
    void HideQuestion();
    void DrawServiceLog(HDC dc);
    void DrawErrorLog(HDC dc);
    void ResetCounters();
    void FactoryReset();
    void ApplyTestChoice(int index);

    // ---- paint ----
    void DrawDividers(HDC dc);

    CImageButton _resetCountersButton;
    CImageButton _factoryResetButton;
    std::array<CToggleButton, kServiceChoiceCount> _choices;
    std::wstring _serialNumber;
    std::wstring _minInclineAdcText;
    std::wstring _maxInclineAdcText;
    std::wstring _minRpmText;
    std::wstring _maxRpmText;
    std::array<std::wstring, 5> _pwmTexts;
    std::array<CImage*, 16> _dividers;
    int _entryTarget;
    CEntryPad _entryPad;
    std::array<CTextElement, kServiceRowCount> _labels;
    std::array<CTextElement, kServiceRowCount> _values;
    CQuestionPopup _question;
    std::array<BYTE, kServiceRowCount> _labelShown;
    std::array<BYTE, kServiceRowCount> _valueShown;
    BYTE _showErrorLog;
    BYTE _showServiceLog;
    BYTE _quickErpShown;
    int _entryOpened;
    int _section;
    int _rowSet;
    int _item;
    int _pendingQuestion;
    std::vector<ServiceEvent> _serviceEvents;
    std::array<CTextElement, 2> _serviceHeaders;
    std::vector<ErrorEvent> _errorEvents;
    std::array<CTextElement, 4> _errorHeaders;
    CToggleButton _inclineMinButton;
    CToggleButton _inclineMaxButton;
    CToggleButton _inclineStopButton;
    CEngineeringTestScreen _testScreen;
    CTextElement _title;
    CTextElement _infoText;
    CTextStyle _stackedInfoStyle;  // the About lines in Chinese and Japanese (CellFittedStyle)
    std::wstring _versionText;
    std::wstring _demoMediaVersion;
    std::wstring _courseMediaVersion;
    BYTE _access;
    BYTE _accumulatedEditLogged;
    BYTE _questionAsked;
    std::vector<std::array<std::wstring, 2>> _drawnServiceRows;
    std::vector<std::array<std::wstring, 4>> _drawnErrorRows;
};
