// CRegionSetupScreen: buttons, taps, keys, the pickers' results and the
// Wi-Fi messages.
#include "RegionSetupScreen.h"

#include "foundation/TextUtilities.h"
#include "foundation/controls/wifi/WifiNetworks.h"
#include "foundation/controls/wifi/WifiPanel.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "settings/SystemSettings.h"

#include <algorithm>

// Turns button clicks, taps, console keys and picker results into changes of the page and its
// settings. A click arrives with the button's index in lParam and is dispatched by range; a tap is
// matched against the line rectangles. A tap that opens a picker records in _lineSubMode what is
// being edited, and OnEntryDone reads it later to put the result on the right line. _tabMode
// decides which lines and results count. Settings are written directly, while back, activity and
// language changes go to the parent window.
LRESULT CRegionSetupScreen::OnButton(WPARAM, LPARAM lParam) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    const int index = (int)lParam;
    bool languageChanged = false;
    if (index >= REGION_FIRST_LANGUAGE && index < REGION_FIRST_LANGUAGE + kLanguageCount) {
        // Index 47 gives language 47 - 45 = 2; the range ends at 53, just below REGION_OPTION_A.
        ChooseLanguage(index - REGION_FIRST_LANGUAGE);
        languageChanged = true;
    } else if (index == MENU_BACK) {
        PostToParent(WM_CONSOLE_BACK, 0);
    } else if (index >= REGION_FIRST_TAB && index < REGION_FIRST_TAB + 3) {
        SelectTab(index);
    } else if (index == REGION_OPTION_A || index == REGION_OPTION_B) {
        ChooseOption(index == REGION_OPTION_A);
    } else if (index == REGION_WIFI) {
        if (g_wifiPanel) {
            g_wifiPanel->Show();
            g_wifiPanel->BringWindowToTop();
        }
    } else if (index == REGION_VANDERO) {
        AskForVandero();
    } else if (index == REGION_12_HOUR || index == REGION_24_HOUR) {
        SelectClockFormat(index == REGION_12_HOUR ? 0 : 1);
    }
    // Runs after each click, whichever button it was, so that a choice closes the list and the
    // buttons it covered return.
    HideLanguageList();
    if (languageChanged) {
        for (int i = 0; i < 3; ++i) g_menuButtons[(size_t)(REGION_FIRST_TAB + i)]->Redraw();
        for (CImageButton* button :
             {static_cast<CImageButton*>(&_optionA), static_cast<CImageButton*>(&_optionB),
              static_cast<CImageButton*>(&_12HourButton), static_cast<CImageButton*>(&_24HourButton)})
            button->Redraw();
        _timeValue.SetText(GetCurrentTimeText());
        // The labels hold loaded text, not string ids, so they have to be loaded again in the new
        // language; the club page is rebuilt whole instead.
        if (_tabMode == REGION_REGION_TAB) SetRegionLabels();
        else if (_tabMode == REGION_CLUB_PAGE) ShowClubPage();
    }
    Invalidate();
    return 0;
}

LRESULT CRegionSetupScreen::OnConsoleKey(WPARAM key, LPARAM) {
    if (_tabMode == REGION_CONNECTION_TAB && std::find(std::begin(kConsoleVanderoKeys), std::end(kConsoleVanderoKeys),
                                                       (int)key) != std::end(kConsoleVanderoKeys))
        AskForVandero();
    return 0;
}

// The three tabs act as one group in which only the clicked one ends up selected. The methods that
// show a tab leave the selection alone, so it is set here.
void CRegionSetupScreen::SelectTab(int index) {
    for (int i = 0; i < 3; ++i)
        if (auto* tab = dynamic_cast<CToggleButton*>(g_menuButtons[(size_t)(REGION_FIRST_TAB + i)]))
            tab->SetSelected(REGION_FIRST_TAB + i == index);
    if (index == REGION_FIRST_TAB) ShowDisplayTab();
    else if (index == REGION_FIRST_TAB + 1) ShowRegionTab();
    else ShowConnectionsTab();
}

// Option A means Imperial where the pair stands for units, and energy saving off on the display
// tab, hence the inverted value for SetEUP. The ShowOptions calls that fill the pair use the same
// order.
void CRegionSetupScreen::ChooseOption(bool optionA) {
    _optionA.SetSelected(optionA);
    _optionB.SetSelected(!optionA);
    // A club console's choice is always the units.
    if (_systemSettings.GetIsInClub() || _tabMode == REGION_REGION_TAB)
        _systemSettings.SetUnits(optionA ? Units::Imperial : Units::Metric);
    else if (_tabMode == REGION_DISPLAY_TAB) _systemSettings.SetEUP(!optionA);
}

void CRegionSetupScreen::ChooseLanguage(int language) {
    _languageValue.SetText(LanguageName(language));
    StoreDefaultCountry(language);
    // Sent, not posted: the parent has handled the change when this returns, so the name below and
    // the labels OnButton reloads are read afterwards.
    if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageW(parent, WM_CONSOLE_SET_LANGUAGE, (WPARAM)language, 0);
    _languageValue.SetText(LanguageName(language));
}

void CRegionSetupScreen::SelectClockFormat(int format) {
    _12HourButton.SetSelected(format == 0);
    _24HourButton.SetSelected(format == 1);
    _systemSettings.SetTimeFormat(format);
    RefreshClockTexts();
}

void CRegionSetupScreen::OpenLanguageList() {
    // The list's three rows stand where the clock-format and units buttons
    // are: those give way while it is open, so that none shows between its
    // buttons.
    for (CToggleButton* button : {&_optionA, &_optionB, &_12HourButton, &_24HourButton})
        if (button->IsWindowVisible() &&
            std::find(_underLanguageList.begin(), _underLanguageList.end(), button) == _underLanguageList.end()) {
            // Only buttons that were showing are remembered. Units buttons kept hidden by
            // UnitsLocked therefore stay hidden when the list closes.
            button->Hide();
            _underLanguageList.push_back(button);
        }
    int current = (int)_systemSettings.GetLanguage();
    if (current < 0 || current >= kLanguageCount) current = 0;
    for (int i = 0; i < kLanguageCount; ++i) {
        CToggleButton& button = _languageButtons[(size_t)i];
        SetLanguageCaption(button, i);
        button.Show();
        button.BringWindowToTop();
    }
    // Done after the loop, because SetLanguageCaption deselects each button it prepares.
    _languageButtons[(size_t)current].SetSelected(true);
}

void CRegionSetupScreen::HideLanguageList() {
    for (CToggleButton& button : _languageButtons) {
        button.SetSelected(false);
        button.Hide();
    }
    for (CToggleButton* button : _underLanguageList) button->Show();
    _underLanguageList.clear();
}

void CRegionSetupScreen::OnLButtonUp(UINT flags, CPoint point) {
    if (_tabMode == REGION_REGION_TAB || _tabMode == REGION_CLUB_PAGE) {
        const POINT p{point.x, point.y};
        const CBaseWnd* opened = nullptr;
        // Keeps the tap that opens the list from closing it again in the chain below, as opened
        // does for the two pickers.
        bool listOpened = false;
        if (PtInRect(&_lineRects[REGION_LINE_LANGUAGE], p)) {
            OpenLanguageList();
            listOpened = true;
        } else if (_tabMode == REGION_REGION_TAB) {
            if (PtInRect(&_lineRects[REGION_LINE_DATE], p) || PtInRect(&_lineRects[REGION_LINE_TIME], p)) {
                const bool date = PtInRect(&_lineRects[REGION_LINE_DATE], p) != FALSE;
                _entryPad.SetText(date ? _dateValue.GetText() : _timeValue.GetText());
                _entryPad.Open(date ? ENTRY_DATE_SETS_CLOCK : ENTRY_TIME_SETS_CLOCK);
                _entryPad.BringWindowToTop();
                _lineSubMode = date ? REGION_EDIT_DATE : REGION_EDIT_TIME;
                opened = &_entryPad;
            } else if (PtInRect(&_lineRects[REGION_LINE_TIME_ZONE], p)) {
                _lineSubMode = REGION_EDIT_TIME_ZONE;
                _timeZoneSelector.Show();
                _timeZoneSelector.BringWindowToTop();
                opened = &_timeZoneSelector;
            }
        }
        // At most one open picker closes: a tap beside it.
        if (_entryPad.IsWindowVisible() && opened != &_entryPad) {
            // With the pad open, a tap on the time-zone line sets opened to the selector, so the
            // pad goes and the selector stays.
            _entryPad.Hide();
        } else if (_timeZoneSelector.IsWindowVisible() && opened != &_timeZoneSelector) {
            _timeZoneSelector.Hide();
        } else if (_keyboard.IsWindowVisible()) {
            _keyboard.Hide();
            if (g_wifiPanel) g_wifiPanel->SetBusy(false);
        } else if (!listOpened) {
            HideLanguageList();
        }
        Invalidate();
    }
    CMenuScreen::OnLButtonUp(flags, point);
}

// ---- results and reports ----

LRESULT CRegionSetupScreen::OnEntryDone(WPARAM kind, LPARAM text) {
    // Kind 2 brings no result to use: the panel is released and the lines keep their texts.
    if (kind == 2) {
        if (g_wifiPanel) g_wifiPanel->SetBusy(false);
        return 0;
    }
    const auto* typed = reinterpret_cast<const std::wstring*>(text);
    if (_tabMode == REGION_CONNECTION_TAB) {
        _join.JoinFromPanel(kind, typed);
    } else if (_tabMode == REGION_REGION_TAB) {
        // Only the shown text changes here, and a null text leaves the line as it was. A time-zone
        // result ignores the text and rereads zone, date and time together.
        if (_lineSubMode == REGION_EDIT_DATE && typed) _dateValue.SetText(*typed);
        else if (_lineSubMode == REGION_EDIT_TIME && typed) _timeValue.SetText(*typed);
        else if (_lineSubMode == REGION_EDIT_TIME_ZONE) RefreshClockTexts();
    }
    Invalidate();
    return 0;
}

LRESULT CRegionSetupScreen::OnWifiListUpdated(WPARAM wParam, LPARAM lParam) {
    // The update is passed on unchanged, and only while the panel shows.
    if (g_wifiPanel && g_wifiPanel->IsWindowVisible())
        ::PostMessageW(g_wifiPanel->m_hWnd, WM_WIFI_LIST_UPDATED, wParam, lParam);
    return 0;
}

LRESULT CRegionSetupScreen::OnClockSynced(WPARAM, LPARAM) {
    RefreshClockTexts();
    Invalidate();
    return 0;
}

bool CRegionSetupScreen::ShowsWifiJoin() const { return _tabMode == REGION_CONNECTION_TAB; }
