// CFirstBootSetupScreen: the page a new console shows instead of the home
// page while the first-boot setting is set. It leads the installer through
// five steps on one page: 0 the language, 1 the machine type and model, 2 a
// Wi-Fi network, 3 the clock (time zone, date, time, 12- or 24-hour), 4 a
// summary on which every choice can be changed again; Next on the summary
// clears the first-boot setting and hands the console to the home page or
// the user page.
//
// One of the main window's pages (a menu screen): it owns its keyboard,
// entry pad and time-zone selector, borrows the shared Wi-Fi panel on the
// summary, and lists networks itself on the Wi-Fi step (CWifiJoinList).
// Posted to the main window: WM_CONSOLE_APPLY_LIMITS after a model change,
// WM_CONSOLE_BACK (0) or WM_CONSOLE_GOTO_USER (0 or 1) when it finishes;
// sent: WM_CONSOLE_SET_LANGUAGE for a language choice. kConsoleKeyGo does
// nothing here (a workout before the machine is set up); kConsoleKeyBack
// leaves the page.
//
// Button indices: 60 to 69 and 101 to 104 the fourteen step buttons, 70
// Back, 71 Next, 72 hidden network, 73 refresh, 74 and 75 the list's pages,
// 89 and 90 the 12- and 24-hour clock, 91 to 100 the summary's list.
// GUI thread only.
#pragma once

#include "TimeZoneSelector.h"
#include "WifiJoin.h"
#include "WifiJoinList.h"
#include "foundation/TextElement.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/textentry/EntryPad.h"
#include "foundation/controls/textentry/Keyboard.h"
#include "foundation/controls/windows/ImageButton.h"

#include <array>
#include <string>

constexpr int kFirstBootStepButtons = 14;
constexpr int kFirstBootSummaryButtons = 10;
constexpr int kFirstBootSummaryLines = 6;
constexpr int kFirstBootClockLines = 3;

enum FirstBootStep : int {
    FIRST_BOOT_LANGUAGE = 0,
    FIRST_BOOT_MACHINE = 1,
    FIRST_BOOT_WIFI = 2,
    FIRST_BOOT_CLOCK = 3,
    FIRST_BOOT_SUMMARY = 4,
    FIRST_BOOT_FINISHED = 5,
};

enum FirstBootButton : int {
    FIRST_BOOT_FIRST_STEP = 60,  // step button i < 10: 60 + i
    FIRST_BOOT_BACK = 70,
    FIRST_BOOT_NEXT = 71,
    FIRST_BOOT_HIDDEN_NETWORK = 72,
    FIRST_BOOT_REFRESH = 73,
    FIRST_BOOT_PREVIOUS_PAGE = 74,
    FIRST_BOOT_NEXT_PAGE = 75,
    FIRST_BOOT_12_HOUR = 89,
    FIRST_BOOT_24_HOUR = 90,
    FIRST_BOOT_FIRST_SUMMARY = 91,  // summary list button i: 91 + i
    FIRST_BOOT_LATE_STEP = 101,     // step button i from 10 on: 91 + i
};

// Lines of the summary, and its sub-mode (which line was tapped last).
enum FirstBootSummaryLine : int {
    SUMMARY_LANGUAGE = 0,
    SUMMARY_MODEL = 1,
    SUMMARY_WIFI = 2,
    SUMMARY_TIME_ZONE = 3,
    SUMMARY_DATE = 4,
    SUMMARY_TIME = 5,
};

class CFirstBootSetupScreen : public CMenuScreen {
public:
    explicit CFirstBootSetupScreen(CWnd* parent);
    ~CFirstBootSetupScreen() override;

    // Background 619, every own button hidden, step 0, the Wi-Fi panel taken
    // in, the refresh timer started, shown.
    void Show() override;
    void Hide() override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void PaintPage(HDC dc) override;
    void OnTimer(UINT_PTR id) override;
    LRESULT OnButton(WPARAM button, LPARAM index) override;
    LRESULT OnConsoleKey(WPARAM key, LPARAM) override;
    afx_msg LRESULT OnWifiListUpdated(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnClockSynced(WPARAM, LPARAM);
    afx_msg LRESULT OnEntryDone(WPARAM kind, LPARAM text);

    void ShowLanguageStep();
    void ShowMachineStep();
    void ShowWifiStep();
    void ShowClockStep();
    void ShowSummaryStep();
    // The list refreshed with the network in use first; redrawn.
    void RefreshNetworkList();

    // ---- state the tests read ----
    int GetStep() const { return _step; }
    int GetSubMode() const { return _subMode; }
    CToggleButton& StepButton(int i) { return _stepButtons[(size_t)i]; }
    CToggleButton& SummaryButton(int i) { return _summaryButtons[(size_t)i]; }
    CImageButton& Button(int index);
    CKeyboard& Keyboard() { return _keyboard; }
    CEntryPad& EntryPad() { return _entryPad; }
    CTimeZoneSelector& TimeZoneSelector() { return _timeZoneSelector; }
    CWifiJoinList& NetworkList() { return _networkList; }
    const CWifiJoin& Join() const { return _join; }
    const RECT& ClockLine(int i) const { return _clockLines[(size_t)i]; }
    const RECT& SummaryLine(int i) const { return _summaryLines[(size_t)i]; }
    // A summary line's value (the clock step's lines are its last three) as
    // drawn last, and its whole text.
    const CTextElement& Value(int line) const;
    std::wstring ValueText(int line) const;

    DECLARE_MESSAGE_MAP()

private:
    void CreateChildren();
    void CreateStepButtons();
    // Column (x) and row (y) of step button i in the table of its screen.
    static POINT StepButtonCell(int i);
    void CentreStepButtons();
    void PlaceTexts();
    // Every step's own controls hidden, then the step's title.
    void HideStepControls();
    void SetTitle(int stringId);
    void ShowMachineButtons();
    void ChooseLanguage(int language);
    void ChooseMachine(int index);
    void ChooseSummaryItem(int index);
    void Finish();
    void SelectClockFormat(int format);
    void ShowClockValues();
    void ShowClockRows(int step, int titleId);
    void OpenLanguageList();
    void OpenModelList();
    void OpenEntryPad(int mode, const std::wstring& text);
    void ShowPicker(CBaseWnd& picker);
    // A tap beside the open picker closes it; the one `opened` now stays.
    void ClosePickerBeside(const CBaseWnd* opened, bool listOpened);
    void TapNetworkRow(POINT point);
    bool IsK75() const;
    std::wstring ModelName() const;
    std::wstring NetworkValue() const;
    void HideSummaryList();
    // `whole`, when given, is the value's text, cut to the line if too long.
    void DrawLine(HDC dc, const RECT& line, CTextElement& label, CTextElement& value,
                  const std::wstring* whole = nullptr);

    CTextElement _title;
    CTextElement _subtitle;
    CTextElement _timeZoneLabel;
    CTextElement _dateLabel;
    CTextElement _timeLabel;
    CTextElement _timeZoneValue;
    std::wstring _timeZoneName;  // the value's whole text
    CTextElement _dateValue;
    CTextElement _timeValue;
    CTextElement _wifiLabel;
    CTextElement _languageLabel;
    CTextElement _modelLabel;
    CTextElement _networkValue;
    CTextElement _languageValue;
    CTextElement _modelValue;
    int _step;
    std::array<RECT, kFirstBootClockLines> _clockLines;
    CImageButton _backButton;
    CImageButton _nextButton;
    int _valueInset;
    CTimeZoneSelector _timeZoneSelector;
    CToggleButton _12HourButton;
    CToggleButton _24HourButton;
    CImageButton _hiddenNetworkButton;
    CImageButton _refreshButton;
    CImageButton _previousPageButton;
    CImageButton _nextPageButton;
    CWifiJoinList _networkList;
    int _subMode;
    std::array<RECT, kFirstBootSummaryLines> _summaryLines;
    std::array<CToggleButton, kFirstBootStepButtons> _stepButtons;
    std::array<CToggleButton, kFirstBootSummaryButtons> _summaryButtons;
    CEntryPad _entryPad;
    CKeyboard _keyboard;
    CWifiJoin _join;
};
