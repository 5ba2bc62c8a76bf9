// CFirstBootSetupScreen: buttons, taps, the pickers' results and the Wi-Fi
// messages.
#include "FirstBootSetupScreen.h"

#include "RegionSetupLanguages.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/TextStyle.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/wifi/WifiNetworks.h"
#include "foundation/controls/wifi/WifiPanel.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/StaticTables.h"
#include "settings/SystemSettings.h"

namespace {

// Walks the operator through the first-boot steps, from language through machine, Wi-Fi and clock
// to the summary, and turns choices into system settings. _step decides what a button, tap or
// message means. _subMode records which clock or summary line is being edited, so that OnEntryDone
// knows what to refresh when a picker reports back. OnLButtonUp opens at most one picker or list
// per tap, then lets ClosePickerBeside close another that is still open. Finish ends the sequence
// and clears the first-boot flag.
constexpr int kModelStyle = 12, kModelSelectedStyle = 56;

}  // namespace

// ---- buttons ----

LRESULT CFirstBootSetupScreen::OnButton(WPARAM, LPARAM lParam) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    const int index = (int)lParam;
    switch (index) {
    // Back and Next walk the same chain in opposite directions, so a new step has to be added to
    // both. Back does nothing on the language step, which is the first.
    case FIRST_BOOT_BACK:
        if (_step == FIRST_BOOT_MACHINE) ShowLanguageStep();
        else if (_step == FIRST_BOOT_WIFI) ShowMachineStep();
        else if (_step == FIRST_BOOT_CLOCK) ShowWifiStep();
        else if (_step == FIRST_BOOT_SUMMARY) ShowClockStep();
        break;
    case FIRST_BOOT_NEXT:
        if (_step == FIRST_BOOT_LANGUAGE) ShowMachineStep();
        else if (_step == FIRST_BOOT_MACHINE) ShowWifiStep();
        else if (_step == FIRST_BOOT_WIFI) ShowClockStep();
        else if (_step == FIRST_BOOT_CLOCK) ShowSummaryStep();
        else if (_step == FIRST_BOOT_SUMMARY) Finish();
        break;
    case FIRST_BOOT_HIDDEN_NETWORK:
        _join.AskHiddenName();
        // TapNetworkRow ignores taps while busy is set, so it is released here to keep the rows
        // usable.
        _networkList.busy = false;
        break;
    case FIRST_BOOT_REFRESH: RefreshNetworkList(); break;
    case FIRST_BOOT_PREVIOUS_PAGE: _networkList.PreviousPage(); break;
    case FIRST_BOOT_NEXT_PAGE: _networkList.NextPage(); break;
    case FIRST_BOOT_12_HOUR: SelectClockFormat(0); break;
    case FIRST_BOOT_24_HOUR: SelectClockFormat(1); break;
    default:
        // The same index range means a language on one step and a machine type or model on
        // another, so the step is tested before the index is interpreted.
        if (_step == FIRST_BOOT_LANGUAGE && index >= FIRST_BOOT_FIRST_STEP &&
            index < FIRST_BOOT_FIRST_STEP + kLanguageCount)
            ChooseLanguage(index - FIRST_BOOT_FIRST_STEP);
        else if (_step == FIRST_BOOT_MACHINE) ChooseMachine(index);
        else if (_step == FIRST_BOOT_SUMMARY && index >= FIRST_BOOT_FIRST_SUMMARY &&
                 index < FIRST_BOOT_FIRST_SUMMARY + kFirstBootSummaryButtons)
            ChooseSummaryItem(index);
        break;
    }
    Invalidate();
    return 0;
}

LRESULT CFirstBootSetupScreen::OnConsoleKey(WPARAM key, LPARAM lParam) {
    // The menu pages' Go key would start a workout on a machine not set up.
    if ((int)key == kConsoleKeyGo) return 0;
    return CMenuScreen::OnConsoleKey(key, lParam);
}

void CFirstBootSetupScreen::SelectClockFormat(int format) {
    _12HourButton.SetSelected(format == 0);
    _24HourButton.SetSelected(format == 1);
    _systemSettings.SetTimeFormat(format);
    // Read after the new format is stored, so the text is not built under the old one.
    _timeValue.SetText(GetCurrentTimeText());
}

// Exactly the chosen button ends up selected. SendMessageW returns only when the parent has
// handled the new language, so the redraws at the end come after that change.
void CFirstBootSetupScreen::ChooseLanguage(int language) {
    for (int i = 0; i < 10; ++i) _stepButtons[(size_t)i].SetSelected(i == language);
    _languageValue.SetText(LanguageName(language));
    // The chosen language's country, whichever language was stored before;
    // the main window stores the language.
    StoreDefaultCountry(language);
    if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageW(parent, WM_CONSOLE_SET_LANGUAGE, (WPARAM)language, 0);
    for (int i = 0; i < 10; ++i) _stepButtons[(size_t)i].Redraw();
}

// Changes the type or the model, one per tap. A tap that changes nothing returns before the step
// is rebuilt and the parent is told to apply new limits.
void CFirstBootSetupScreen::ChooseMachine(int index) {
    if (IsK75()) return;
    const int type = (int)_systemSettings.GetMachineType();
    const int model = _systemSettings.GetModel();
    bool changed = false;
    // Buttons by their exact index: 60 and 61 the types (never on a
    // treadmill), 64 to 69 and 101 to 104 the models 0 to 9.
    if (type != 0 && (index == FIRST_BOOT_FIRST_STEP || index == FIRST_BOOT_FIRST_STEP + 1)) {
        // The first type button gives 1 and the second 2; type 0 cannot be chosen here.
        const int chosen = index - (FIRST_BOOT_FIRST_STEP - 1);
        if (chosen != type) {
            _systemSettings.SetMachineType((tagMACHINE_TYPE)chosen);
            changed = true;
        }
    } else {
        // The ten model buttons lie in two index ranges. The first range gives models 0 to 5; the
        // second starts at FIRST_BOOT_LATE_STEP, which gives 6, and ends at 9. Any other index
        // leaves -1, which changes nothing.
        int chosen = -1;
        if (index >= FIRST_BOOT_FIRST_STEP + 4 && index < FIRST_BOOT_FIRST_STEP + 10)
            chosen = index - (FIRST_BOOT_FIRST_STEP + 4);
        else if (index >= FIRST_BOOT_LATE_STEP && index < FIRST_BOOT_LATE_STEP + 4)
            chosen = index - (FIRST_BOOT_LATE_STEP - 6);
        // g_modelNames is one flat array with kModelsPerMachineType entries per type: model 3 of
        // type 2 is at 2 * kModelsPerMachineType + 3. The range tests come first, so the array is
        // not read with a bad index. A model without a name cannot be chosen.
        const bool named = chosen >= 0 && type >= 0 && type < kMachineTypeCount &&
                           *g_modelNames[type * kModelsPerMachineType + chosen] != L'\0';
        if (named && chosen != model) {
            _systemSettings.SetModel(chosen);
            changed = true;
        }
    }
    if (!changed) return;
    ShowMachineStep();
    PostToParent(WM_CONSOLE_APPLY_LIMITS);
}

// The same row of buttons serves the language list and the model list, and _subMode tells which
// one is open. OnButton has already limited the index to this row.
void CFirstBootSetupScreen::ChooseSummaryItem(int index) {
    const int item = index - FIRST_BOOT_FIRST_SUMMARY;
    if (_subMode == SUMMARY_LANGUAGE) {
        if (item >= kLanguageCount) return;
        HideSummaryList();
        // The main window stores the language; no country changes here.
        if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageW(parent, WM_CONSOLE_SET_LANGUAGE, (WPARAM)item, 0);
        ShowSummaryStep();
    } else if (_subMode == SUMMARY_MODEL) {
        // The list closes even when the choice is refused or already set.
        HideSummaryList();
        if (IsK75()) return;
        const int type = (int)_systemSettings.GetMachineType();
        if (type < 0 || type >= kMachineTypeCount || item == _systemSettings.GetModel()) return;
        if (*g_modelNames[type * kModelsPerMachineType + item] == L'\0') return;
        _systemSettings.SetModel(item);
        _modelValue.SetText(ModelName());
        PostToParent(WM_CONSOLE_APPLY_LIMITS);
    }
}

// The step changes first, so Wi-Fi and timer messages that arrive later match no step. Without a
// current user the parent gets WM_CONSOLE_BACK. With one it gets WM_CONSOLE_GOTO_USER, carrying 1
// only when the console is online and the user was found and is not cloud-linked, otherwise 0.
void CFirstBootSetupScreen::Finish() {
    _step = FIRST_BOOT_FINISHED;
    _nextButton.Hide();
    if (g_wifiPanel) g_wifiPanel->Hide();
    Hide();
    CUser user;
    const bool known = g_currentUserSlot != 0 && CUsers::CopyUser(&g_users, g_currentUserSlot, user);
    if (g_currentUserSlot == 0) {
        PostToParent(WM_CONSOLE_BACK, 0);
    } else if (g_wifiState == KVTWifiInterface::WIFI_ONLINE && known && !user._cloudLinked) {
        PostToParent(WM_CONSOLE_GOTO_USER, 1);
    } else {
        if (g_pageShared._messagePopup) g_pageShared._messagePopup->Hide();
        PostToParent(WM_CONSOLE_GOTO_USER, 0);
    }
    _systemSettings.SetFirstBootFlag(false);
}

// ---- taps ----

void CFirstBootSetupScreen::OnLButtonUp(UINT flags, CPoint point) {
    // Records what this tap opened, so ClosePickerBeside spares it while closing what an earlier
    // tap left open.
    const CBaseWnd* opened = nullptr;
    bool listOpened = false;
    const POINT p{point.x, point.y};
    if (_step == FIRST_BOOT_WIFI) {
        // Looked up before the tap is handled, which may change the list. A keyboard that is up
        // stays only if the tap hit a row; a tap elsewhere closes it.
        const bool onRow = _networkList.RowAt(p) >= 0;
        TapNetworkRow(p);
        if (_keyboard.IsWindowVisible() && onRow) opened = &_keyboard;
    } else if (_step == FIRST_BOOT_CLOCK) {
        for (int i = 0; i < kFirstBootClockLines; ++i) {
            if (!PtInRect(&_clockLines[(size_t)i], p)) continue;
            // OnEntryDone reads this to decide which value to refresh: 0 the time zone, 1 the
            // date, otherwise the time.
            _subMode = i;
            if (i == 0) {
                ShowPicker(_timeZoneSelector);
                opened = &_timeZoneSelector;
            } else {
                OpenEntryPad(i == 1 ? ENTRY_DATE_SETS_CLOCK : ENTRY_TIME_SETS_CLOCK,
                             i == 1 ? _dateValue.GetText() : _timeValue.GetText());
                opened = &_entryPad;
            }
            Invalidate();
            break;
        }
    } else if (_step == FIRST_BOOT_SUMMARY) {
        for (int i = 0; i < kFirstBootSummaryLines; ++i) {
            if (!PtInRect(&_summaryLines[(size_t)i], p)) continue;
            if (i == SUMMARY_LANGUAGE) {
                OpenLanguageList();
                listOpened = true;
            } else if (i == SUMMARY_MODEL) {
                _nextButton.Show();
                if (IsK75()) {
                    HideSummaryList();
                    break;
                }
                OpenModelList();
                listOpened = true;
            } else {
                _subMode = i;
                // An open language or model list may have hidden Next, so it is brought back
                // before another line is edited.
                _nextButton.Show();
                HideSummaryList();
                if (i == SUMMARY_WIFI && g_wifiPanel) {
                    ShowPicker(*g_wifiPanel);
                    opened = g_wifiPanel;
                } else if (i == SUMMARY_TIME_ZONE) {
                    ShowPicker(_timeZoneSelector);
                    opened = &_timeZoneSelector;
                } else if (i == SUMMARY_DATE || i == SUMMARY_TIME) {
                    OpenEntryPad(i == SUMMARY_DATE ? ENTRY_DATE_SETS_CLOCK : ENTRY_TIME_SETS_CLOCK,
                                 i == SUMMARY_DATE ? _dateValue.GetText() : _timeValue.GetText());
                    opened = &_entryPad;
                }
                if (i != SUMMARY_WIFI) Invalidate();
            }
            break;
        }
    }
    // Runs for taps that hit no line too, which is how a tap beside an open picker dismisses it.
    ClosePickerBeside(opened, listOpened);
    CMenuScreen::OnLButtonUp(flags, point);
}

void CFirstBootSetupScreen::ShowPicker(CBaseWnd& picker) {
    picker.Show();
    picker.BringWindowToTop();
}

void CFirstBootSetupScreen::OpenEntryPad(int mode, const std::wstring& text) {
    _entryPad.SetText(text);
    _entryPad.Open(mode);
    _entryPad.BringWindowToTop();
}

void CFirstBootSetupScreen::OpenLanguageList() {
    // A stored language outside the list counts as 0, because the value is used as a button index
    // below.
    int current = (int)_systemSettings.GetLanguage();
    if (current < 0 || current >= kLanguageCount) current = 0;
    for (int i = 0; i < kLanguageCount; ++i) {
        CToggleButton& button = _summaryButtons[(size_t)i];
        SetLanguageCaption(button, i);
        button.Show();
    }
    // The row has a button beyond the last language, which the model list may have left showing.
    _summaryButtons[kLanguageCount].Hide();
    _nextButton.Hide();
    _entryPad.Hide();
    _summaryButtons[(size_t)current].SetSelected(true);
    _subMode = SUMMARY_LANGUAGE;
}

void CFirstBootSetupScreen::OpenModelList() {
    const int type = (int)_systemSettings.GetMachineType(), model = _systemSettings.GetModel();
    for (int m = 0; m < kFirstBootSummaryButtons; ++m) {
        CToggleButton& button = _summaryButtons[(size_t)m];
        const std::wstring name =
            type >= 0 && type < kMachineTypeCount ? g_modelNames[type * kModelsPerMachineType + m] : L"";
        // Models without a name and the K75 are not offered. The buttons are hidden and not closed
        // up, so a button's position still equals its model number, as ChooseSummaryItem expects.
        if (name.empty() || name == L"K75") {
            button.Hide();
            continue;
        }
        button.SetCaptionStyles(TextStyle(kModelStyle), TextStyle(kModelSelectedStyle));
        button.SetCaption(name);
        button.SetSelected(m == model);
        button.Show();
    }
    if (type == 0) _nextButton.Show();
    else _nextButton.Hide();
    _entryPad.Hide();
    _subMode = SUMMARY_MODEL;
}

// Closes at most one thing per call, in the order keyboard, entry pad, time zones, Wi-Fi panel.
// The summary list is hidden only when none of those was closed and this tap did not open a list.
// The Wi-Fi panel is shared, so it is closed only while it is a child of this screen.
void CFirstBootSetupScreen::ClosePickerBeside(const CBaseWnd* opened, bool listOpened) {
    if (_keyboard.IsWindowVisible() && opened != &_keyboard) {
        _keyboard.Hide();
        _networkList.busy = false;
    } else if (_entryPad.IsWindowVisible() && opened != &_entryPad) {
        _entryPad.Hide();
    } else if (_timeZoneSelector.IsWindowVisible() && opened != &_timeZoneSelector) {
        _timeZoneSelector.Hide();
    } else if (g_wifiPanel && g_wifiPanel->IsWindowVisible() && ::GetParent(g_wifiPanel->m_hWnd) == m_hWnd &&
               opened != g_wifiPanel) {
        g_wifiPanel->SetBusy(false);
        g_wifiPanel->Close();
    } else if (!listOpened) {
        HideSummaryList();
    }
}

// The busy mark shuts out further taps while one is handled, so each way out after it is set must
// clear it again. A row without a network behind it only hides the keyboard.
void CFirstBootSetupScreen::TapNetworkRow(POINT point) {
    CWifiJoinList& list = _networkList;
    if (list.busy) return;
    const int row = list.RowAt(point);
    if (row < 0) return;
    list.tappedRow = row;
    list.busy = true;
    const int entry = list.EntryOf(row);
    if (entry < 0) {
        _keyboard.Hide();
        list.busy = false;
        return;
    }
    // A copy, so an update of g_networkList during the calls below cannot change the name or the
    // secured mark.
    const KVTWifiInterface::Network network = g_networkList[(size_t)entry];
    _join.Prepare(network.SSID);
    // An open network is joined at once. A secured one needs its key first, and the join follows
    // in OnEntryDone.
    if (!network.Secured) {
        _keyboard.Hide();
        StartTimer();
        AddHiddenNetwork(network.SSID, L"");
    } else {
        _join.AskKey(network.SSID);
        Invalidate();
    }
    list.busy = false;
}

void CFirstBootSetupScreen::RefreshNetworkList() {
    _networkList.Refresh();
    Invalidate();
}

// ---- results and reports ----

LRESULT CFirstBootSetupScreen::OnEntryDone(WPARAM kind, LPARAM text) {
    // Kind 2 carries nothing to apply: it only releases the busy marks of the list and the panel.
    if (kind == 2) {
        _networkList.busy = false;
        if (g_wifiPanel) g_wifiPanel->SetBusy(false);
        return 0;
    }
    // The message carries the address of the sender's string, which must stay alive until this
    // handler returns.
    const auto* typed = reinterpret_cast<const std::wstring*>(text);
    if (_step == FIRST_BOOT_WIFI) {
        _networkList.busy = false;
        StartTimer();
        if (_join.Join(kind, typed) && kind == 1) RefreshNetworkList();
    } else if (_step == FIRST_BOOT_CLOCK) {
        // Another time zone can move both date and time, so all clock values are refreshed. The
        // other cases read the clock again and do not echo the typed text.
        if (_subMode == 0) ShowClockValues();
        else if (_subMode == 1) _dateValue.SetText(GetCurrentDateText());
        else _timeValue.SetText(GetCurrentTimeText());
    } else if (_step == FIRST_BOOT_SUMMARY) {
        if (_subMode == SUMMARY_TIME_ZONE) ShowSummaryStep();
        else if (_subMode == SUMMARY_DATE) _dateValue.SetText(GetCurrentDateText());
        else if (_subMode == SUMMARY_TIME) _timeValue.SetText(GetCurrentTimeText());
        else if (_subMode == SUMMARY_WIFI) _join.JoinFromPanel(kind, typed);
    }
    Invalidate();
    return 0;
}

// On the summary step the visible list belongs to the Wi-Fi panel, so the message is passed on to
// it with its parameters unchanged. On other steps it is dropped.
LRESULT CFirstBootSetupScreen::OnWifiListUpdated(WPARAM wParam, LPARAM lParam) {
    if (_step == FIRST_BOOT_WIFI) {
        RefreshNetworkList();
    } else if (_step == FIRST_BOOT_SUMMARY && g_wifiPanel && g_wifiPanel->IsWindowVisible()) {
        ::PostMessageW(g_wifiPanel->m_hWnd, WM_WIFI_LIST_UPDATED, wParam, lParam);
    }
    return 0;
}

LRESULT CFirstBootSetupScreen::OnClockSynced(WPARAM, LPARAM) {
    _dateValue.SetText(GetCurrentDateText());
    _timeValue.SetText(GetCurrentTimeText());
    Invalidate();
    return 0;
}

void CFirstBootSetupScreen::OnTimer(UINT_PTR id) {
    CMenuScreen::OnTimer(id);
    // While the client joins (reconnects or waits for an address), the Wi-Fi step's row of the
    // network being joined shows the status's joining frame, which the main window steps on.
    if (id == TIMER_REFRESH && _step == FIRST_BOOT_WIFI && IsJoiningState(g_wifiState)) Invalidate();
}
