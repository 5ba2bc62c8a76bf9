// CRegionSetupScreen: the page on which the user sets the display, region
// and connection: brightness, earphone volume and energy saving on a
// display tab; time zone, time, date, language, units and the 12- or 24-hour
// clock on a region tab; the Wi-Fi network and the Vandero media link on a
// connection tab. A club console shows one reduced page instead (the
// brightness, the units and the language).
//
// One of the main window's pages (a menu screen; the home page opens it).
// Its three tabs are the shared program buttons 10 to 12; it owns its
// keyboard, entry pad, time-zone selector and two pinned level sliders and
// borrows the shared Wi-Fi panel. Posted to the main window:
// WM_CONSOLE_BACK (back), WM_VANDERO_ENABLE (the Vandero button, or console
// keys 71, 72 and 61 on the connection tab); sent: WM_CONSOLE_SET_LANGUAGE.
// The main window reports the Vandero link's state by SetVanderoState.
//
// Button indices: 45 to 53 the languages, 54 and 55 the two-way choice, 56
// Wi-Fi, 57 Vandero, 58 and 59 the 12- and 24-hour clock. GUI thread only.
#pragma once

#include "RegionSetupLanguages.h"
#include "TimeZoneSelector.h"
#include "WifiJoin.h"
#include "device/Corvix.h"
#include "foundation/TextElement.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/textentry/EntryPad.h"
#include "foundation/controls/textentry/Keyboard.h"
#include "foundation/controls/values/LevelSlider.h"
#include "foundation/controls/windows/ImageButton.h"

#include <array>
#include <cstdint>
#include <vector>

enum RegionTab : int { REGION_DISPLAY_TAB = 0, REGION_REGION_TAB = 1, REGION_CONNECTION_TAB = 2, REGION_CLUB_PAGE = 3 };

enum RegionButton : int {
    REGION_FIRST_LANGUAGE = 45,
    REGION_OPTION_A = 54,
    REGION_OPTION_B = 55,
    REGION_WIFI = 56,
    REGION_VANDERO = 57,
    REGION_12_HOUR = 58,
    REGION_24_HOUR = 59,
    REGION_FIRST_TAB = MENU_FIRST_PROGRAM,  // the shared program buttons 10 to 12
};

// The region tab's lines, top to bottom, and its sub-mode values.
enum RegionLine : int {
    REGION_LINE_TIME_ZONE = 0,
    REGION_LINE_TIME = 1,
    REGION_LINE_DATE = 2,
    REGION_LINE_LANGUAGE = 3
};
enum RegionSubMode : int { REGION_EDIT_TIME = 0, REGION_EDIT_DATE = 1, REGION_EDIT_TIME_ZONE = 2 };

class CRegionSetupScreen : public CMenuScreen {
public:
    explicit CRegionSetupScreen(CWnd* parent);
    ~CRegionSetupScreen() override;

    void Show() override;
    void Hide() override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void PaintPage(HDC dc) override;
    // The connection tab joins networks: the status icon animates the join.
    bool ShowsWifiJoin() const override;
    // Also the connection tab's Wi-Fi button, when the link came or went.
    afx_msg LRESULT OnWifiStatusChanged(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnButton(WPARAM button, LPARAM index) override;
    LRESULT OnConsoleKey(WPARAM key, LPARAM) override;
    afx_msg LRESULT OnWifiListUpdated(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnClockSynced(WPARAM, LPARAM);
    afx_msg LRESULT OnEntryDone(WPARAM kind, LPARAM text);

    // The main window's report of the Vandero link (VanderoLinkState or
    // another state of the link): a new state is stored and, while the page
    // shows, a named one is told in the message popup.
    void SetVanderoState(int state);
    void RefreshClockTexts();

    void ShowDisplayTab();
    void ShowRegionTab();
    void ShowConnectionsTab();
    void ShowClubPage();

    // ---- state the tests read ----
    int GetTabMode() const { return _tabMode; }
    int GetSubMode() const { return _lineSubMode; }
    int VanderoState() const { return _vanderoState; }
    CImageButton& Button(int index);
    CToggleButton& LanguageButton(int i) { return _languageButtons[(size_t)i]; }
    CLevelSlider& BrightnessSlider() { return _brightnessSlider; }
    CLevelSlider& VolumeSlider() { return _volumeSlider; }
    CKeyboard& Keyboard() { return _keyboard; }
    CEntryPad& EntryPad() { return _entryPad; }
    CTimeZoneSelector& TimeZoneSelector() { return _timeZoneSelector; }
    const RECT& LineRect(int line) const { return _lineRects[(size_t)line]; }
    std::wstring LabelText(int i) const { return _labels[(size_t)i]->GetText(); }
    std::wstring ValueText(int line) const;
    // The time-zone value as drawn last: the name, or its start cut to its line.
    const CTextElement& TimeZoneValue() const { return _timeZoneValue; }
    const CWifiJoin& Join() const { return _join; }

    DECLARE_MESSAGE_MAP()

private:
    void CreateChildren();
    // Every tab's controls hidden, and the status icon back in its place.
    void HideAllControls();
    // On the connection tab, the Wi-Fi button says CONNECTED or CONNECT
    // when that changed since it last did.
    void FollowWifiButton();
    void SelectTab(int index);
    void ShowOptions(int captionA, int captionB, bool aSelected);
    void ChooseOption(bool optionA);
    void ChooseLanguage(int language);
    void SelectClockFormat(int format);
    void OpenLanguageList();
    void HideLanguageList();
    void AskForVandero();
    bool UnitsLocked() const;
    void SetRegionLabels();
    void DrawLine(HDC dc, int line, CTextElement& label, CTextElement* value);

    CTextElement _title;
    CTextElement _subtitle;
    CTextElement _thirdLabel;
    CTextElement _fourthLabel;
    CTextElement _timeZoneValue;
    std::wstring _timeZoneName;  // the value's whole text
    CTextElement _dateValue;
    CTextElement _timeValue;
    CTextElement _languageValue;
    std::array<CTextElement*, 4> _labels;  // title, subtitle, third, fourth
    int _tabMode;
    CToggleButton _optionA;
    CToggleButton _optionB;
    CToggleButton _wifiButton;
    CImageButton _vanderoButton;
    CToggleButton _12HourButton;
    CToggleButton _24HourButton;
    int _lineSubMode;
    int _valueInset;
    CLevelSlider _brightnessSlider;
    CLevelSlider _volumeSlider;
    std::array<RECT, 4> _lineRects;
    uint16_t _vanderoState;
    std::array<CToggleButton, kLanguageCount> _languageButtons;
    // The clock-format and units buttons the open language list stands
    // over: hidden while it is open, shown again when it closes.
    std::vector<CToggleButton*> _underLanguageList;
    CTimeZoneSelector _timeZoneSelector;
    CEntryPad _entryPad;
    CKeyboard _keyboard;
    CWifiJoin _join;
    bool _drawnConnected;
};
