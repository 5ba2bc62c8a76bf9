// CSettingsScreen: construction, opening and closing, section change, keys,
// timers, touches and paint. The sections' own work is in the Settings*.cpp
// files beside this one.
#include "SettingsScreen.h"

#include "KVTWifiInterface.h"
#include "SettingsStyles.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/values/NumericKeypad.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "settings/SystemSettings.h"

#include "device/MOTLINK.h"

namespace {

constexpr int kChoiceImage = 536, kChoicePressedImage = 537;
constexpr int kActionImage = 262, kActionPressedImage = 263;
constexpr int kDividerImage = 653;
constexpr UINT kResetCountersCaption = 233, kFactoryResetCaption = 236;
constexpr UINT kFirstChoiceCaption = 28;
constexpr std::array<UINT, 3> kInclineCaptions = {350, 351, 352};
constexpr UINT kFirstSideCaption = 188;
constexpr int kSideButtonCount = 7;
constexpr int kActionCaptionGap = 12;
// WM_ENTRY_DONE's wParam for an entered text.
constexpr WPARAM kEntryText = 0;
// What a tab of the About text is drawn as.
constexpr const wchar_t* kTabIndent = L"    ";
// Dividers start this far left of a row's value.
constexpr int kDividerLeft = 18;

CToggleButton* SideButton(int index) {
    return index >= 0 && index < (int)g_menuButtons.size() ? dynamic_cast<CToggleButton*>(g_menuButtons[(size_t)index])
                                                           : nullptr;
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
    : CMenuScreen(parent), _dividers{}, _entryTarget(0), _labelShown{}, _valueShown{}, _showErrorLog(0),
      _showServiceLog(0), _quickErpShown(0), _entryOpened(0), _section(SECTION_ABOUT), _rowSet(0), _item(-1),
      _pendingQuestion(-1), _access(ACCESS_SERVICE), _accumulatedEditLogged(0), _questionAsked(0) {
    CreateChoices();
    for (CImage*& divider : _dividers) divider = GetImage(g_imageModule, kDividerImage);
    CreateActionButtons();
    PlaceTexts();
    _entryPad.Create(this, Places().entryPad.left, Places().entryPad.top, Places().entryPad.right,
                     Places().entryPad.bottom);
    _testScreen.Create(this);
}

CSettingsScreen::~CSettingsScreen() = default;

void CSettingsScreen::CreateChoices() {
    for (int i = 0; i < kServiceChoiceCount; ++i) {
        CToggleButton& choice = _choices[(size_t)i];
        const POINT at = Places().choices[(size_t)i];
        choice.Create(this, g_imageModule, kChoiceImage, kChoicePressedImage, at.x, at.y, SETTINGS_FIRST_CHOICE + i);
        AddButton(&choice);
    }
}

void CSettingsScreen::CreateActionButtons() {
    const POINT reset = Places().resetCountersButton;
    _resetCountersButton.Create(this, g_imageModule, kActionImage, kActionPressedImage, reset.x, reset.y,
                                SETTINGS_RESET_COUNTERS);
    _resetCountersButton.CreateCaption(kResetCountersCaption, TextStyle(kSettingsActionStyle), kCaptionLeft,
                                       -kActionCaptionGap, 0);
    AddButton(&_resetCountersButton);
    _question.Create(this, Places().questionPopup.left, Places().questionPopup.top, Places().questionPopup.right,
                     Places().questionPopup.bottom);
    const POINT factory = Places().factoryResetButton;
    _factoryResetButton.Create(this, g_imageModule, kActionImage, kActionPressedImage, factory.x, factory.y,
                               SETTINGS_FACTORY_RESET);
    _factoryResetButton.CreateCaption(kFactoryResetCaption, TextStyle(kSettingsActionStyle), kCaptionLeft,
                                      -kActionCaptionGap, 0);
    AddButton(&_factoryResetButton);
    for (CToggleButton& choice : _choices) {
        choice.CreateCaption(kFirstChoiceCaption, TextStyle(kSettingsChoiceStyle), kCaptionInside, 0, 0);
        choice.SetCaptionStyles(TextStyle(kSettingsChoiceStyle), TextStyle(kSettingsChoiceSelectedStyle));
    }
    CToggleButton* incline[] = {&_inclineMinButton, &_inclineMaxButton, &_inclineStopButton};
    for (size_t i = 0; i < 3; ++i) {
        const POINT at = Places().inclineButtons[i];
        incline[i]->Create(this, g_imageModule, kChoiceImage, kChoicePressedImage, at.x, at.y,
                           SETTINGS_INCLINE_MIN + (int)i);
        incline[i]->CreateCaption(kInclineCaptions[i], TextStyle(kSettingsChoiceStyle), kCaptionInside, 0, 0);
        incline[i]->SetCaptionStyles(TextStyle(kSettingsChoiceStyle), TextStyle(kSettingsChoiceSelectedStyle));
        AddButton(incline[i]);
    }
}

void CSettingsScreen::PlaceTexts() {
    for (CTextElement& label : _labels) label.SetTextStyle(TextStyle(kSettingsLabelStyle));
    for (CTextElement& value : _values) value.SetTextStyle(TextStyle(kSettingsValueStyle));
    PlaceRows(false);
    const POINT title = Places().title;
    _title.SetTextStyle(TextStyle(kSettingsTitleStyle));
    _title.SetPosition(title.x, title.y, kAnchorCentreTop, kTextCentreTop);
    const POINT info = Places().infoText;
    _infoText.SetTextStyle(TextStyle(kSettingsInfoStyle));
    _infoText.SetPosition(info.x, info.y, kAnchorLeftTop, kTextLeftTop);
}

// ---- opening and closing ----

void CSettingsScreen::Open(int access) {
    _accumulatedEditLogged = 0;
    _access = (BYTE)(access != ACCESS_SERVICE);
    CMenuScreen::Show();
    for (int i = 0; i < kSideButtonCount; ++i) {
        if (CToggleButton* side = SideButton(SETTINGS_FIRST_SIDE + i)) {
            side->SetCaptionId(kFirstSideCaption + (UINT)i);
            side->Show();
        }
    }
    SelectSideButton(SETTINGS_FIRST_SIDE);
    for (int i = 0; i < (int)g_menuButtons.size() && i < MENU_FIRST_PROGRAM; ++i)
        if (i != MENU_BACK) g_menuButtons[(size_t)i]->Hide();
    ShowAboutSection();
    ShowWindow(SW_SHOW);
    KillTimer(TIMER_SETTINGS_INCLINE);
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

// ---- rows and editors ----

void CSettingsScreen::PlaceRows(bool wide) {
    const ServicePageMetrics& p = Places();
    for (size_t i = 0; i < kServiceRowCount; ++i) {
        const POINT label = wide ? p.wideLabels[i] : p.listLabels[i];
        const POINT value = wide ? p.wideValues[i] : p.listValues[i];
        _labels[i].SetPosition(label.x, label.y, kAnchorRightMiddle, kTextRightMiddle);
        _values[i].SetPosition(value.x, value.y, kAnchorLeftMiddle, kTextLeftMiddle);
    }
}

void CSettingsScreen::BeginSection(bool wide) {
    PlaceRows(wide);
    _inclineMinButton.Hide();
    _inclineMaxButton.Hide();
    _inclineStopButton.Hide();
    _entryPad.Hide();
    _resetCountersButton.Hide();
    _showErrorLog = 0;
    _showServiceLog = 0;
}

void CSettingsScreen::EndSection(int section, bool factoryReset) {
    _section = section;
    if (g_sharedKeypad) g_sharedKeypad->Hide();
    if (factoryReset) _factoryResetButton.Show();
    else _factoryResetButton.Hide();
    Invalidate();
}

void CSettingsScreen::ShowRows(int count) {
    for (int i = 0; i < kServiceRowCount; ++i) _labelShown[(size_t)i] = _valueShown[(size_t)i] = i < count;
}

void CSettingsScreen::StyleChoices() {
    for (CToggleButton& choice : _choices)
        choice.SetCaptionStyles(TextStyle(kSettingsChoiceStyle), TextStyle(kSettingsChoiceSelectedStyle));
}

void CSettingsScreen::HideChoices() {
    for (CToggleButton& choice : _choices) {
        choice.SetSelected(false);
        choice.Hide();
    }
}

void CSettingsScreen::HideEditors() {
    HideChoices();
    _entryPad.Hide();
    _resetCountersButton.Hide();
    _factoryResetButton.Hide();
    if (g_sharedKeypad) g_sharedKeypad->Hide();
    _showErrorLog = 0;
    _showServiceLog = 0;
}

void CSettingsScreen::SetLabel(int row, int stringId) { _labels[(size_t)row].SetText(LoadUIString(stringId) + L":"); }

void CSettingsScreen::SetValueId(int row, int stringId) { _values[(size_t)row].SetStringId(stringId); }

void CSettingsScreen::SetValue(int row, const std::wstring& text) { _values[(size_t)row].SetText(text); }

void CSettingsScreen::OfferChoices(const std::vector<int>& captionIds, int selected) {
    for (size_t i = 0; i < _choices.size(); ++i) {
        CToggleButton& choice = _choices[i];
        if (i < captionIds.size()) {
            choice.SetCaptionId((UINT)captionIds[i]);
            choice.SetSelected((int)i == selected);
            choice.Show();
        } else {
            choice.SetSelected(false);
            choice.Hide();
        }
    }
    Invalidate();
}

void CSettingsScreen::SelectChoice(int index) {
    for (int i = 0; i < kServiceChoiceCount; ++i) _choices[(size_t)i].SetSelected(i == index);
}

int CSettingsScreen::HitRow(const RECT* rows, int count, CPoint point) const {
    for (int i = 0; i < count; ++i)
        if (PtInRect(&rows[i], POINT{point.x, point.y})) return i;
    return -1;
}

void CSettingsScreen::OpenNumberEntry(const std::wstring& text, int lengthBound) {
    _entryPad.SetText(text);
    _entryPad._lengthBound = lengthBound;
    _entryPad._minimumLength = 1;
    _entryPad.Open(ENTRY_NUMBER);
    _entryOpened = 0;
}

void CSettingsScreen::AskQuestion(int titleId, int textId, int pending) {
    _question.Open((UINT)titleId, (UINT)textId, QuestionMode::kYesNo);
    _pendingQuestion = pending;
    _questionAsked = 1;
}

void CSettingsScreen::HideQuestion() {
    _question.Hide();
    _questionAsked = 0;
}

// ---- buttons, keys, touches ----

LRESULT CSettingsScreen::OnButton(WPARAM, LPARAM lParam) {
    PostToParent(WM_CONSOLE_ACTIVITY);
    const int id = (int)lParam;
    HideQuestion();
    if (id == MENU_BACK) {
        PostToParent(WM_CONSOLE_BACK, 0, 0);
    } else if (id >= SETTINGS_FIRST_SIDE && id < SETTINGS_FIRST_SIDE + kSideButtonCount) {
        SelectSideButton(id);
        switch (id - SETTINGS_FIRST_SIDE) {
        case SECTION_ABOUT: ShowAboutSection(); break;
        case SECTION_SETTINGS: ShowSettingsSection(); break;
        case SECTION_DEFAULTS: ShowDefaultsSection(); break;
        case SECTION_REGION: ShowRegionSection(); break;
        case SECTION_TEST: ShowTestSection(); break;
        case SECTION_ERROR_LOG: ShowErrorLogSection(); break;
        default: ShowServiceLogSection(); break;
        }
    } else if (id >= SETTINGS_FIRST_CHOICE && id < SETTINGS_FIRST_CHOICE + kServiceChoiceCount) {
        const int index = id - SETTINGS_FIRST_CHOICE;
        SelectChoice(index);
        switch (_section) {
        case SECTION_ABOUT:
            if (index == kEnvironmentChoice) CycleEnvironment();
            break;
        case SECTION_SETTINGS: OnSettingsChoice(index); break;
        case SECTION_DEFAULTS: ApplyDefaultsChoice(index); break;
        case SECTION_REGION: ApplyRegionChoice(index); break;
        // A test or a replaced part is an action, not a setting: its button
        // goes back to its normal look once pressed.
        case SECTION_TEST:
            ApplyTestChoice(index);
            SelectChoice(-1);
            break;
        case SECTION_SERVICE_LOG:
            AskQuestion(kPartQuestionTitle, kPartQuestions[(size_t)index], QUESTION_FIRST_PART + index);
            SelectChoice(-1);
            break;
        default: break;
        }
    } else if (id == SETTINGS_RESET_COUNTERS) {
        AskQuestion(kResetCountersTitle, kResetCountersText, QUESTION_RESET_COUNTERS);
    } else if (id == SETTINGS_FACTORY_RESET) {
        AskQuestion(kFactoryResetTitle, kFactoryResetText, QUESTION_FACTORY_RESET);
    } else if (id >= SETTINGS_INCLINE_MIN && id <= SETTINGS_INCLINE_STOP) {
        OnInclineButton(id);
    }
    return 0;
}

LRESULT CSettingsScreen::OnConsoleKey(WPARAM key, LPARAM lParam) {
    if ((int)key == kConsoleKeyQuickStandby && _section == SECTION_SETTINGS) {
        OfferQuickStandby();
        return 0;
    }
    ForwardKeyToTestPage(key, lParam);
    return 0;
}

LRESULT CSettingsScreen::OnValueInfo(WPARAM, LPARAM) { return 0; }

LRESULT CSettingsScreen::OnQuestionNo(WPARAM, LPARAM) {
    HideQuestion();
    return 0;
}

LRESULT CSettingsScreen::OnEntryDone(WPARAM kind, LPARAM text) {
    const auto* entered = reinterpret_cast<const std::wstring*>(text);
    // Only an entered text is applied; a pad closed without one changes nothing.
    if (!entered || kind != kEntryText) return 0;
    if (_section == SECTION_SETTINGS) ApplySettingsEntry(*entered);
    else if (_section == SECTION_DEFAULTS) ApplyDefaultsEntry(*entered);
    else if (_section == SECTION_REGION) ApplyRegionEntry();
    return 0;
}

LRESULT CSettingsScreen::OnMachineIdResult(WPARAM, LPARAM) {
    if (_section != SECTION_ABOUT) return 0;
    UpdateNetworkInfo();
    Invalidate();
    return 0;
}

void CSettingsScreen::OnLButtonUp(UINT flags, CPoint point) {
    CMenuScreen::OnLButtonUp(flags, point);
    _quickErpShown = 0;
    if (_section == SECTION_SETTINGS) OnSettingsTouch(point);
    else if (_section == SECTION_DEFAULTS) OnDefaultsTouch(point);
    else if (_section == SECTION_REGION) OnRegionTouch(point);
}

void CSettingsScreen::OnMouseMove(UINT flags, CPoint point) {
    CMenuScreen::OnMouseMove(flags, point);
    _resetCountersButton.CancelPress();
    for (CToggleButton& choice : _choices) choice.CancelPress();
}

// ---- timers ----

void CSettingsScreen::OnTimer(UINT_PTR id) {
    if (id == TIMER_SETTINGS_INCLINE) {
        CToggleButton* settings = SideButton(SideButtonOf(SECTION_SETTINGS));
        if (settings && settings->IsSelected() && _systemSettings.GetMachineType() == MACHINE_TREADMILL) {
            unsigned short adc = 0;
            MOTLINK_GetIncline(&adc);
            SetValue(kCurrentInclineRow, std::to_wstring(adc));
            Invalidate();
        }
    }
    CMenuScreen::OnTimer(id);
}

// ---- paint ----

void CSettingsScreen::DrawDividers(HDC dc) {
    int count = 0;
    bool wide = false;
    if (_section == SECTION_SETTINGS) count = SettingsDividerCount(), wide = true;
    else if (_section == SECTION_DEFAULTS) count = kDefaultsRowCount;
    else if (_section == SECTION_REGION) count = kRegionRowCount;
    const auto& values = wide ? Places().wideValues : Places().listValues;
    const int rowStep = values[1].y - values[0].y;
    for (int i = 0; i < count && i < (int)_dividers.size(); ++i) {
        // Value anchors are the rows' middles: the divider lies on a row's
        // top edge, under the value column.
        if (CImage* divider = _dividers[(size_t)i])
            divider->Draw(dc, values[(size_t)i].x - kDividerLeft, values[(size_t)i].y - rowStep / 2, true);
    }
}

void CSettingsScreen::PaintPage(HDC dc) {
    DrawDividers(dc);
    for (CImageButton* action : {&_factoryResetButton, &_resetCountersButton})
        if (action->IsWindowVisible()) action->DrawOutsideCaption(dc, 0, 0);
    for (size_t i = 0; i < kServiceRowCount; ++i) {
        if (_labelShown[i]) DrawElement(_labels[i], dc);
        if (_valueShown[i]) DrawElement(_values[i], dc);
    }
    if (_showServiceLog) DrawServiceLog(dc);
    if (_showErrorLog) DrawErrorLog(dc);
    if (_section == SECTION_ABOUT) {
        DrawElement(_title, dc);
        // The drawing expands no tabs: the value lines' two tabs become an
        // indent here, the text keeps them.
        CTextElement shown(_infoText);
        std::wstring text = shown.GetText();
        ReplaceAll(&text, L"\t", kTabIndent);
        shown.SetText(text);
        // Its lines as far apart in Chinese and Japanese as in the other languages.
        int pitch = 0;
        if (CellFittedStyle(*TextStyle(kSettingsInfoStyle), &_stackedInfoStyle, &pitch)) {
            shown.SetTextStyle(&_stackedInfoStyle);
            shown.SetRowPitch(pitch);
        }
        DrawElement(shown, dc);
    }
}
