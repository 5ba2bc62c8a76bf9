// CSettingsScreen: construction, opening and closing, section change, keys,
// timers, touches, questions and paint. The sections' own work is in their
// parts (SettingsAbout, SettingsMachine, SettingsDefaults, SettingsRegion,
// SettingsLogs) over the row table (SettingsRows).
#include "SettingsScreen.h"

#include "SettingsStyles.h"
#include "foundation/Image.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/PageWnd.h"
#include "settings/SystemSettings.h"

#include "device/MOTLINK.h"

namespace {

// Runs the settings page, which shows one section at a time and passes choices, entries and
// touches to the part that _section names. Open starts at the About section; a side button then
// leads through OnButton to ShowSection. For the row and log sections BeginSection clears the
// shared controls, the part fills its content, and EndSection records the section and asks for a
// repaint. Questions take two steps: AskQuestion stores what is pending, and OnQuestionYes carries
// it out. A timer runs while the page is open to keep the incline reading fresh.
constexpr int kActionImage = 262, kActionPressedImage = 263;
constexpr int kAboutBackground = 619;
constexpr UINT kResetCountersCaption = 233, kFactoryResetCaption = 236;
constexpr UINT kFirstSideCaption = 188;
constexpr int kSideButtonCount = 7;
constexpr int kActionCaptionGap = 12;
// WM_ENTRY_DONE's wParam for an entered text.
constexpr WPARAM kEntryText = 0;

// Gives null for an index outside the menu's button list or an entry that is not a toggle button,
// so callers must test the result.
CToggleButton* SideButton(int index) {
    return index >= 0 && index < (int)g_menuButtons.size() ? dynamic_cast<CToggleButton*>(g_menuButtons[(size_t)index])
                                                           : nullptr;
}

// A service action's button at `at`, its caption to its left.
void CreateActionButton(CBaseWnd* page, CImageButton& button, POINT at, int index, UINT caption) {
    button.Create(page, g_imageModule, kActionImage, kActionPressedImage, at.x, at.y, index);
    button.CreateCaption(caption, TextStyle(kSettingsActionStyle), kCaptionLeft, -kActionCaptionGap, 0);
    page->AddButton(&button);
}

}  // namespace

BEGIN_MESSAGE_MAP(CSettingsScreen, CMenuScreen)
ON_MESSAGE(WM_VALUE_CHANGED, &CSettingsScreen::OnValueChanged)
ON_MESSAGE(WM_QUESTION_YES, &CSettingsScreen::OnQuestionYes)
ON_MESSAGE(WM_QUESTION_NO, &CSettingsScreen::OnQuestionNo)
ON_MESSAGE(WM_ENTRY_DONE, &CSettingsScreen::OnEntryDone)
ON_MESSAGE(WM_MACHINE_ID_RESULT, &CSettingsScreen::OnMachineIdResult)
END_MESSAGE_MAP()

CSettingsScreen::CSettingsScreen(CWnd* parent)
    : CMenuScreen(parent), _about(_rows), _machine(*this), _defaults(*this), _region(*this), _logs(_rows),
      _section(SECTION_ABOUT), _pendingQuestion(-1), _access(ACCESS_SERVICE), _questionAsked(0) {
    // The choices must exist before CreateActionButtons, which gives them their captions at its
    // end.
    _rows.CreateChoices(this);
    CreateActionButtons();
    _rows.CreateTexts();
    _about.CreateTexts();
    _entryPad.Create(this, Places().entryPad.left, Places().entryPad.top, Places().entryPad.right,
                     Places().entryPad.bottom);
    _testScreen.Create(this);
}

CSettingsScreen::~CSettingsScreen() = default;

// The question popup lies between the two action buttons in the child
// order.
void CSettingsScreen::CreateActionButtons() {
    CreateActionButton(this, _resetCountersButton, Places().resetCountersButton, SETTINGS_RESET_COUNTERS,
                       kResetCountersCaption);
    _question.Create(this, Places().questionPopup.left, Places().questionPopup.top, Places().questionPopup.right,
                     Places().questionPopup.bottom);
    CreateActionButton(this, _factoryResetButton, Places().factoryResetButton, SETTINGS_FACTORY_RESET,
                       kFactoryResetCaption);
    _rows.CaptionChoices();
    _machine.CreateInclineButtons(this);
}

// ---- opening and closing ----

void CSettingsScreen::Open(int access) {
    _machine.Opened();
    // Any level other than service is stored as 1 and service as 0; the later comparison with
    // ACCESS_SERVICE relies on that constant being 0.
    _access = (BYTE)(access != ACCESS_SERVICE);
    CMenuScreen::Show();
    for (int i = 0; i < kSideButtonCount; ++i) {
        if (CToggleButton* side = SideButton(SETTINGS_FIRST_SIDE + i)) {
            // The side buttons come from the menu's shared list, so each opening sets their
            // captions again, from 188 for the first to 194 for the seventh.
            side->SetCaptionId(kFirstSideCaption + (UINT)i);
            side->Show();
        }
    }
    SelectSideButton(SETTINGS_FIRST_SIDE);
    // Entries below MENU_FIRST_PROGRAM are hidden, except Back, which is the way out of the page.
    for (int i = 0; i < (int)g_menuButtons.size() && i < MENU_FIRST_PROGRAM; ++i)
        if (i != MENU_BACK) g_menuButtons[(size_t)i]->Hide();
    ShowAboutSection();
    ShowWindow(SW_SHOW);
    KillTimer(TIMER_SETTINGS_INCLINE);
    // The timer runs whichever section is shown; OnTimer decides whether a reading is wanted.
    SetTimer(TIMER_SETTINGS_INCLINE, kSettingsInclinePeriodMs, nullptr);
    StartTimer();
}

void CSettingsScreen::Hide() {
    // Nothing reads the incline while the page is hidden.
    KillTimer(TIMER_SETTINGS_INCLINE);
    CBaseWnd::Hide();
}

void CSettingsScreen::SelectSideButton(int index) {
    for (int i = 0; i < kSideButtonCount; ++i)
        if (CToggleButton* side = SideButton(SETTINGS_FIRST_SIDE + i))
            side->SetSelected(SETTINGS_FIRST_SIDE + i == index);
}

// ---- sections ----

void CSettingsScreen::BeginSection(bool wide) {
    // Clears what the section before may have left open. The shared keypad and the factory reset
    // button are left to EndSection.
    _rows.Place(wide);
    _machine.HideInclineButtons();
    _entryPad.Hide();
    _resetCountersButton.Hide();
    _logs.Close();
}

void CSettingsScreen::EndSection(int section, bool factoryReset) {
    // Set only after the part has filled its rows, so during a part's Show _section still names
    // the previous section.
    _section = section;
    if (g_sharedKeypad) g_sharedKeypad->Hide();
    if (factoryReset) _factoryResetButton.Show();
    else _factoryResetButton.Hide();
    Invalidate();
}

void CSettingsScreen::ShowAboutSection() {
    _rows.Place(true);
    SetBackgroundImage(GetImage(g_imageModule, kAboutBackground));
    _rows.HideChoices();
    _about.Build();
    if (g_sharedKeypad) {
        const POINT at = Places().keypad;
        const RECT around = Places().keypadAround;
        // The offsets in keypadAround are added to the keypad's corner: a corner at (100, 50) with
        // offsets -5, -5, 200, 300 gives the rectangle 95, 45, 300, 350. Open passes through here,
        // so the keypad is in place before another section needs it.
        const RECT place = {at.x + around.left, at.y + around.top, at.x + around.right, at.y + around.bottom};
        g_sharedKeypad->SetWindowRect(&place, FALSE);
    }
    _machine.HideInclineButtons();
    // About draws its own texts in PaintPage, so the row table is emptied.
    _rows.Show(0);
    // The counters can be reset only from this section and with service access; BeginSection hides
    // the button for the others.
    if (_access == ACCESS_SERVICE) _resetCountersButton.Show();
    else _resetCountersButton.Hide();
    if (g_sharedKeypad) g_sharedKeypad->Hide();
    _entryPad.Hide();
    _logs.Close();
    _section = SECTION_ABOUT;
    _factoryResetButton.Hide();
    Invalidate();
}

void CSettingsScreen::ShowSection(int section) {
    switch (section) {
    // About closes the other controls and records the section itself, so it returns before
    // EndSection.
    case SECTION_ABOUT: ShowAboutSection(); return;
    case SECTION_TEST: ShowTestSection(); return;
    case SECTION_SETTINGS:
        BeginSection(true);
        _machine.Show();
        break;
    case SECTION_DEFAULTS:
        BeginSection(false);
        _defaults.Show();
        break;
    case SECTION_REGION:
        BeginSection(false);
        _region.Show();
        break;
    case SECTION_ERROR_LOG:
        BeginSection(false);
        _logs.ShowErrorLog();
        break;
    // A section number not named above ends here too, so a new section needs its own case.
    default:
        BeginSection(false);
        _logs.ShowServiceLog();
        break;
    }
    EndSection(section, section == SECTION_DEFAULTS);
}

// ---- what the parts ask of the page ----

void CSettingsScreen::Tell(UINT message) { PostToParent(message, 0, 0); }

void CSettingsScreen::ChangeLanguage(int language) {
    // Sent, not posted: the main window changes fonts and strings before the
    // part writes its labels again.
    HWND parent = ::GetParent(m_hWnd);
    if (parent) ::SendMessageW(parent, WM_CONSOLE_SET_LANGUAGE, (WPARAM)language, 0);
    for (int i = 0; i < 7 && MENU_FIRST_PROGRAM + i < (int)g_menuButtons.size(); ++i)
        g_menuButtons[(size_t)(MENU_FIRST_PROGRAM + i)]->Redraw();
}

void CSettingsScreen::Redraw() { Invalidate(); }

// ---- questions ----

void CSettingsScreen::AskQuestion(int titleId, int textId, int pending) {
    _question.Open((UINT)titleId, (UINT)textId, QuestionMode::kYesNo);
    // One question is pending at a time, and a new one replaces it. The number is
    // QUESTION_RESET_COUNTERS, QUESTION_FACTORY_RESET, or QUESTION_FIRST_PART plus the index of
    // the choice.
    _pendingQuestion = pending;
    _questionAsked = 1;
}

void CSettingsScreen::HideQuestion() {
    _question.Hide();
    // _pendingQuestion keeps its old number; clearing this flag is what makes a late yes do
    // nothing.
    _questionAsked = 0;
}

LRESULT CSettingsScreen::OnQuestionYes(WPARAM, LPARAM) {
    _question.Hide();
    // One answer per question: a second yes finds nothing asked.
    if (!_questionAsked) return 0;
    _questionAsked = 0;
    if (_pendingQuestion == QUESTION_RESET_COUNTERS) {
        _logs.ResetCounters();
        // The About texts are built again so that they are made after the reset.
        _about.Build();
        Invalidate();
    } else if (_pendingQuestion == QUESTION_FACTORY_RESET) {
        FactoryReset();
    } else if (_logs.LogReplacedPart(_pendingQuestion)) {
        Invalidate();
    }
    return 0;
}

LRESULT CSettingsScreen::OnQuestionNo(WPARAM, LPARAM) {
    HideQuestion();
    return 0;
}

void CSettingsScreen::FactoryReset() {
    _logs.ResetToFactory();
    ShowSection(SECTION_DEFAULTS);
    // Paints the defaults section now instead of waiting for the message loop, so the page is up
    // to date before the restart is tried.
    UpdateWindow();
    // Without the marker a restart would restore nothing: the console stays
    // and says so.
    if (!_logs.RestartToFactory() && g_pageShared._messagePopup)
        g_pageShared._messagePopup->ShowIds(kFactoryResetTitle, kFactoryResetFailedText, false, false);
}

// ---- buttons, keys, touches ----

LRESULT CSettingsScreen::OnButton(WPARAM, LPARAM lParam) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    const int id = (int)lParam;
    // Each button press drops an open question first. This has to come before the branches below,
    // because some of them ask a new one.
    HideQuestion();
    if (id == MENU_BACK) {
        PostToParent(WM_CONSOLE_BACK, 0, 0);
    } else if (id >= SETTINGS_FIRST_SIDE && id < SETTINGS_FIRST_SIDE + kSideButtonCount) {
        SelectSideButton(id);
        // The offset from the first side button is the section's number, so the sections must be
        // numbered in the order of the buttons.
        ShowSection(id - SETTINGS_FIRST_SIDE);
    } else if (id >= SETTINGS_FIRST_CHOICE && id < SETTINGS_FIRST_CHOICE + kServiceChoiceCount) {
        const int index = id - SETTINGS_FIRST_CHOICE;
        // Marks the pressed choice before the section acts on it; the sections that only run an
        // action clear the mark again with Select(-1).
        _rows.Select(index);
        switch (_section) {
        case SECTION_ABOUT:
            if (index == kEnvironmentChoice) {
                _about.CycleEnvironment();
                Invalidate();
            }
            break;
        case SECTION_SETTINGS: _machine.Choose(index); break;
        case SECTION_DEFAULTS: _defaults.Choose(index); break;
        case SECTION_REGION: _region.Choose(index); break;
        // A test or a replaced part is an action, not a setting: its button
        // goes back to its normal look once pressed.
        case SECTION_TEST:
            ApplyTestChoice(index);
            _rows.Select(-1);
            break;
        case SECTION_SERVICE_LOG:
            // The index picks the question's text and also travels in the pending number: choice 2
            // is stored as QUESTION_FIRST_PART + 2 until the answer comes.
            AskQuestion(kPartQuestionTitle, kPartQuestions[(size_t)index], QUESTION_FIRST_PART + index);
            _rows.Select(-1);
            break;
        default: break;
        }
    } else if (id == SETTINGS_RESET_COUNTERS) {
        AskQuestion(kResetCountersTitle, kResetCountersText, QUESTION_RESET_COUNTERS);
    } else if (id == SETTINGS_FACTORY_RESET) {
        AskQuestion(kFactoryResetTitle, kFactoryResetText, QUESTION_FACTORY_RESET);
    } else if (id >= SETTINGS_INCLINE_MIN && id <= SETTINGS_INCLINE_STOP) {
        _machine.MoveIncline(id);
    }
    return 0;
}

LRESULT CSettingsScreen::OnConsoleKey(WPARAM key, LPARAM lParam) {
    // The quick-standby key is taken here only in the Settings section; in the others it goes on
    // to the test page like the rest of the keys.
    if ((int)key == kConsoleKeyQuickStandby && _section == SECTION_SETTINGS) {
        _machine.OfferQuickStandby();
        return 0;
    }
    ForwardKeyToTestPage(key, lParam);
    return 0;
}

// Answers the message and does nothing, so the handling in the base class does not run.
LRESULT CSettingsScreen::OnValueInfo(WPARAM, LPARAM) { return 0; }

LRESULT CSettingsScreen::OnValueChanged(WPARAM control, LPARAM) {
    // The message carries the control it came from. Values from a control other than the shared
    // keypad, or arriving in another section, are ignored.
    if (_section != SECTION_SETTINGS || !g_sharedKeypad || control != (WPARAM)g_sharedKeypad) return 0;
    if (_machine.ApplyValue(g_sharedKeypad->GetValue())) Invalidate();
    return 0;
}

LRESULT CSettingsScreen::OnEntryDone(WPARAM kind, LPARAM text) {
    const auto* entered = reinterpret_cast<const std::wstring*>(text);
    // Only an entered text is applied; a pad closed without one changes nothing.
    if (!entered || kind != kEntryText) return 0;
    // The text belongs to the sender and is used only during this call. Region gets no text,
    // because the pad has already set the clock and the row is read back from it.
    if (_section == SECTION_SETTINGS) _machine.ApplyEntry(*entered);
    else if (_section == SECTION_DEFAULTS) _defaults.ApplyEntry(*entered);
    else if (_section == SECTION_REGION) _region.ApplyEntry();
    return 0;
}

LRESULT CSettingsScreen::OnMachineIdResult(WPARAM, LPARAM) {
    // The result can arrive after the user has moved to another section. It is then dropped, and
    // ShowAboutSection builds the texts again on return.
    if (_section != SECTION_ABOUT) return 0;
    _about.UpdateNetwork();
    Invalidate();
    return 0;
}

void CSettingsScreen::OnLButtonUp(UINT flags, CPoint point) {
    CMenuScreen::OnLButtonUp(flags, point);
    // The base class handles the release first, then the section with touchable rows gets the
    // point; the other sections ignore it here.
    if (_section == SECTION_SETTINGS) _machine.Touch(point);
    else if (_section == SECTION_DEFAULTS) _defaults.Touch(point);
    else if (_section == SECTION_REGION) _region.Touch(point);
}

void CSettingsScreen::OnMouseMove(UINT flags, CPoint point) {
    CMenuScreen::OnMouseMove(flags, point);
    _resetCountersButton.CancelPress();
    _rows.CancelPresses();
}

// ---- timers ----

void CSettingsScreen::OnTimer(UINT_PTR id) {
    if (id == TIMER_SETTINGS_INCLINE) {
        CToggleButton* settings = SideButton(SideButtonOf(SECTION_SETTINGS));
        // kCurrentInclineRow is a row of the treadmill's set. On another machine the reading would
        // overwrite the value of whichever row has that number.
        if (settings && settings->IsSelected() && _systemSettings.GetMachineType() == MACHINE_TREADMILL) {
            // Starts at 0, so a call that writes nothing shows 0 and not a random number.
            unsigned short adc = 0;
            MOTLINK_GetIncline(&adc);
            _rows.SetValue(kCurrentInclineRow, std::to_wstring(adc));
            Invalidate();
        }
    }
    // Every timer goes on to the base class, including the one Open starts with StartTimer.
    CMenuScreen::OnTimer(id);
}

// ---- paint ----

void CSettingsScreen::PaintPage(HDC dc) {
    // The last argument must match the one given to BeginSection for the same section, or the
    // dividers would be drawn at the other table's places.
    if (_section == SECTION_SETTINGS) _rows.DrawDividers(dc, _machine.RowCount(), true);
    else if (_section == SECTION_DEFAULTS) _rows.DrawDividers(dc, kDefaultsRowCount, false);
    else if (_section == SECTION_REGION) _rows.DrawDividers(dc, kRegionRowCount, false);
    // These captions lie to the left of their buttons, outside the button windows, so the page
    // paints them and must skip them while the button is hidden.
    for (CImageButton* action : {&_factoryResetButton, &_resetCountersButton})
        if (action->IsWindowVisible()) action->DrawOutsideCaption(dc, 0, 0);
    _rows.DrawRows(dc);
    _logs.Draw(dc);
    if (_section == SECTION_ABOUT) _about.Draw(dc);
}
