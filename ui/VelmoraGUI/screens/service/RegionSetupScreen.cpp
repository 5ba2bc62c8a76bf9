// CRegionSetupScreen: construction, the tabs and the drawing; its input in
// RegionSetupInput.cpp.
#include "RegionSetupScreen.h"

#include "KVTWifiInterface.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/ProgramGlobals.h"
#include "foundation/TextEscape.h"
#include "foundation/TextStyle.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/wifi/WifiNetworks.h"
#include "foundation/controls/wifi/WifiPanel.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "settings/SystemSettings.h"

#include <algorithm>

namespace {

// Builds all the page's controls once, in the constructor, and then shows a different subset for
// each tab. A tab's Show method hides everything, sets _tabMode, fills the shared text elements
// and shows its own controls; PaintPage later draws those texts according to the same _tabMode, so
// one element can label different things on different tabs. The program buttons and the Wi-Fi
// panel are borrowed: Show claims and restyles them, Hide gives the buttons their styles back, and
// the destructor returns the panel.
constexpr int kPageBackground = 619;
constexpr int kMarkerImage = 642;
constexpr int kToggleImage = 536, kTogglePressedImage = 537;
constexpr UINT kTabCaptions[3] = {189, 500, 501};
constexpr int kBrightnessString = 430, kVolumeString = 462;
constexpr int kEnergyOffCaption = 552, kEnergyOnCaption = 553;
constexpr int kImperialCaption = 218, kMetricCaption = 219;
constexpr int kClockString = 122, kDateString = 217, kLanguageString = 435, kTimeZoneString = 536;
constexpr int k12HourCaption = 509, k24HourCaption = 510;
constexpr int kConnectCaption = 549, kConnectedCaption = 550, kPairCaption = 551;

constexpr int kLabelStyle = 56, kValueStyle = 56;
// The shared program buttons' styles, as the menu pages give them.
constexpr int kProgramStyle = 12, kProgramSelectedStyle = 11;
// A chosen button's caption in bold white on its darker picture.
constexpr int kButtonStyle = 12, kButtonSelectedStyle = 56;
// A connection label ends this far left of its button.
constexpr int kLabelGap = 15;
// Columns of the marker's left edge kept on the 10-inch screen's short lines.
constexpr int kMarkerEdge = 8;
// On the 10-inch screen a value ends this far left of the marker beside it,
// as far as it starts inside its field on the large screen.
constexpr int kValueBeforeMarker = 12;

// The language buttons: three rows of three under the lines.
POINT LanguageButtonAt(int i) {
    const RegionPageMetrics& m = g_layoutMetrics->menu.regionPage;
    // Button 5 has column 5 % 3 = 2 and row 5 / 3 = 1, which makes it the third in the second row.
    const int column = i % 3, row = i / 3;
    return POINT{m.firstLanguageButton.x + m.languageStep.cx * column,
                 m.firstLanguageButton.y + m.languageStep.cy * row};
}

}  // namespace

BEGIN_MESSAGE_MAP(CRegionSetupScreen, CMenuScreen)
ON_WM_LBUTTONUP()
ON_MESSAGE(WM_BUTTON_CLICK, &CRegionSetupScreen::OnButton)
ON_WM_TIMER()
ON_MESSAGE(WM_CONSOLE_KEY, &CRegionSetupScreen::OnConsoleKey)
ON_WIFI_PANEL_REPORTS(_join)
ON_MESSAGE(WM_WIFI_LIST_UPDATED, &CRegionSetupScreen::OnWifiListUpdated)
ON_MESSAGE(WM_CLOCK_SYNCED, &CRegionSetupScreen::OnClockSynced)
ON_MESSAGE(WM_ENTRY_DONE, &CRegionSetupScreen::OnEntryDone)
END_MESSAGE_MAP()

CRegionSetupScreen::CRegionSetupScreen(CWnd* parent)
    : CMenuScreen(parent), _labels{&_title, &_subtitle, &_thirdLabel, &_fourthLabel}, _tabMode(REGION_DISPLAY_TAB),
      _lineSubMode(REGION_EDIT_TIME), _valueInset(g_layoutMetrics->menu.regionPage.valueInset),
      _lineRects(g_layoutMetrics->menu.regionPage.lines), _vanderoState(0), _join(_keyboard), _drawnConnected(true) {
    SetBackgroundImage(GetImage(g_imageModule, kPageBackground));
    AddReloadable(GetBackgroundImage());
    CreateChildren();
}

CRegionSetupScreen::~CRegionSetupScreen() {
    // Show made the shared panel a child of this page, and Windows destroys child windows with
    // their parent, so the panel is handed back before this window goes.
    ReturnWifiPanel(this);
    // Gone while its connection tab showed: the status icon goes back to
    // where every other page has it.
    SetStatusIconAtBanner(false);
}

void CRegionSetupScreen::CreateChildren() {
    const MenuScreenMetrics& m = g_layoutMetrics->menu;
    // The index given here is the one OnButton receives on a click, so it has to match the
    // RegionButton values. The second caption style takes effect while the button is selected.
    auto toggle = [&](CToggleButton& button, POINT at, int index, int caption) {
        button.Create(this, g_imageModule, kToggleImage, kTogglePressedImage, at.x, at.y, index);
        button.CreateCaption((UINT)caption, TextStyle(kButtonStyle), kCaptionInside, 0, 0);
        button.SetCaptionStyles(TextStyle(kButtonStyle), TextStyle(kButtonSelectedStyle));
        AddButton(&button);
    };
    toggle(_optionA, m.regionButtons[0], REGION_OPTION_A, kEnergyOffCaption);
    toggle(_optionB, m.regionButtons[1], REGION_OPTION_B, kEnergyOnCaption);
    toggle(_wifiButton, m.regionButtons[2], REGION_WIFI, kConnectCaption);
    // Created apart from the others because it is a plain image button with no selected state,
    // which the helper above requires.
    _vanderoButton.Create(this, g_imageModule, kToggleImage, kTogglePressedImage, m.regionButtons[3].x,
                          m.regionButtons[3].y, REGION_VANDERO);
    _vanderoButton.CreateCaption(kPairCaption, TextStyle(kButtonStyle), kCaptionInside, 0, 0);
    AddButton(&_vanderoButton);
    toggle(_12HourButton, m.regionButtons[4], REGION_12_HOUR, k12HourCaption);
    toggle(_24HourButton, m.regionButtons[5], REGION_24_HOUR, k24HourCaption);
    for (int i = 0; i < kLanguageCount; ++i) {
        const POINT at = LanguageButtonAt(i);
        CToggleButton& button = _languageButtons[(size_t)i];
        button.Create(this, g_imageModule, kToggleImage, kTogglePressedImage, at.x, at.y, REGION_FIRST_LANGUAGE + i);
        SetLanguageCaption(button, i);
        AddButton(&button);
    }

    for (CLevelSlider* slider : {&_brightnessSlider, &_volumeSlider}) {
        const RECT& r = m.regionLists[slider == &_brightnessSlider ? 0 : 1];
        slider->Create(this, r.left, r.top, r.right, r.bottom);
        slider->SetActive(true);
        slider->SetPinned(true);
        slider->Hide();
    }
    _brightnessSlider.SetBrightnessMode(true);
    _timeZoneSelector.Create(this, g_layoutMetrics->menu.timeZoneSelector.regionBoxTop);
    const POINT keyboardAt = m.entryWidgetOrigins[0];
    _keyboard.Create(this, keyboardAt.x, keyboardAt.y, m.keyboardRight, CSystemSettings::GetScreenHeight());
    const POINT padAt = m.entryWidgetOrigins[1];
    const SIZE pad = m.entryPadSize;
    _entryPad.Create(this, padAt.x, padAt.y, padAt.x + pad.cx, padAt.y + pad.cy);

    for (CTextElement* text : _labels) text->SetTextStyle(TextStyle(kLabelStyle));
    for (CTextElement* value : {&_timeZoneValue, &_dateValue, &_timeValue, &_languageValue}) {
        value->SetTextStyle(TextStyle(kValueStyle));
        value->SetSingleLine(true);
    }
}

CImageButton& CRegionSetupScreen::Button(int index) {
    switch (index) {
    case REGION_OPTION_A: return _optionA;
    case REGION_OPTION_B: return _optionB;
    case REGION_WIFI: return _wifiButton;
    case REGION_VANDERO: return _vanderoButton;
    case REGION_12_HOUR: return _12HourButton;
    case REGION_24_HOUR: return _24HourButton;
    default:
        if (index >= REGION_FIRST_LANGUAGE && index < REGION_FIRST_LANGUAGE + kLanguageCount)
            return _languageButtons[(size_t)(index - REGION_FIRST_LANGUAGE)];
        // An index outside the page's own buttons goes straight into the shared array without a
        // range check, so the caller must pass a valid one. Index 10 gives the first tab, while 47
        // was already answered above with language 2.
        return *g_menuButtons[(size_t)index];
    }
}

// ---- showing ----

void CRegionSetupScreen::Show() {
    CMenuScreen::Show();
    SetBackgroundImage(GetImage(g_imageModule, kPageBackground));
    for (int i = 0; i < 3; ++i) {
        auto* tab = dynamic_cast<CToggleButton*>(g_menuButtons[(size_t)(REGION_FIRST_TAB + i)]);
        tab->SetCaptionId(kTabCaptions[i]);
        tab->SetCaptionStyles(TextStyle(kButtonStyle), TextStyle(kButtonSelectedStyle));
        // Selects the first tab to match ShowDisplayTab below; a club console hides all three tabs
        // again in ShowClubPage.
        tab->SetSelected(i == 0);
        tab->Show();
    }
    // Index 1 is left out, so that shared button stays as the base class left it.
    for (int i : {0, 2, 3, 4, 5, 6, 7, 8, 9}) g_menuButtons[(size_t)i]->Hide();
    if (g_wifiPanel) {
        g_wifiPanel->SetParent(this);
        g_wifiPanel->Hide();
    }
    if (_systemSettings.GetIsInClub()) ShowClubPage();
    else ShowDisplayTab();
    Invalidate();
}

// Undoes what Show and the connection tab changed on shared things: the captions' styles, the
// panel's visibility and the place of the status icon. Other pages use the same objects.
void CRegionSetupScreen::Hide() {
    // The program pages' own styles back on the shared buttons.
    for (int i = 0; i < 3; ++i)
        if (auto* tab = dynamic_cast<CToggleButton*>(g_menuButtons[(size_t)(REGION_FIRST_TAB + i)]))
            tab->SetCaptionStyles(TextStyle(kProgramStyle), TextStyle(kProgramSelectedStyle));
    StopTimer();
    if (g_wifiPanel) g_wifiPanel->Hide();
    CMenuScreen::Hide();
    SetStatusIconAtBanner(false);
}

// The common first step of the three tabs and the club page, each of which then shows only what it
// needs. The shared tab buttons are not touched, so switching tabs leaves them in view.
void CRegionSetupScreen::HideAllControls() {
    HideLanguageList();  // first: it shows again what it stood over
    SetStatusIconAtBanner(false);
    for (CImageButton* button :
         {static_cast<CImageButton*>(&_optionA), static_cast<CImageButton*>(&_optionB),
          static_cast<CImageButton*>(&_wifiButton), &_vanderoButton, static_cast<CImageButton*>(&_12HourButton),
          static_cast<CImageButton*>(&_24HourButton)})
        button->Hide();
    _brightnessSlider.Hide();
    _volumeSlider.Hide();
    _entryPad.Hide();
    _keyboard.Hide();
    _timeZoneSelector.Hide();
    if (g_wifiPanel) g_wifiPanel->Hide();
}

// One pair of buttons serves as the energy choice on the display tab and as the units choice
// elsewhere, so the captions are set at each showing. Exactly one of the two is selected.
void CRegionSetupScreen::ShowOptions(int captionA, int captionB, bool aSelected) {
    _optionA.SetCaptionId((UINT)captionA);
    _optionB.SetCaptionId((UINT)captionB);
    _optionA.SetSelected(aSelected);
    _optionB.SetSelected(!aSelected);
    _optionA.Show();
    _optionB.Show();
}

void CRegionSetupScreen::ShowDisplayTab() {
    HideAllControls();
    _tabMode = REGION_DISPLAY_TAB;
    _title.SetText(LoadUIString(kBrightnessString));
    _subtitle.SetText(LoadUIString(kVolumeString));
    _thirdLabel.SetText(std::wstring());
    _brightnessSlider.Show();
    _volumeSlider.Show();
    // Option A is energy saving off, so it is selected when GetEUP is false, the inverse that
    // ChooseOption stores.
    ShowOptions(kEnergyOffCaption, kEnergyOnCaption, !_systemSettings.GetEUP());
    Invalidate();
}

// Locked only when the current slot's user can be copied, is linked to the cloud and the Wi-Fi is
// online. If the copy fails or the console is offline, the units stay free to choose. The test
// works on a copy of the user, not on the shared list's entry.
bool CRegionSetupScreen::UnitsLocked() const {
    CUser user;
    const bool loggedIn = CUsers::CopyUser(&g_users, g_currentUserSlot, user) && user._cloudLinked;
    return loggedIn && g_wifiState == KVTWifiInterface::WIFI_ONLINE;
}

// Kept apart from ShowRegionTab so that OnButton can reload the labels after a language change
// without rebuilding the tab. The title belongs to the time line and the subtitle to the date
// line, the pairing PaintPage draws.
void CRegionSetupScreen::SetRegionLabels() {
    _title.SetText(LoadUIString(kClockString) + L":");
    _subtitle.SetText(LoadUIString(kDateString) + L":");
    _thirdLabel.SetText(LoadUIString(kLanguageString) + L":");
    _fourthLabel.SetText(LoadUIString(kTimeZoneString) + L":");
}

void CRegionSetupScreen::ShowRegionTab() {
    HideAllControls();
    _tabMode = REGION_REGION_TAB;
    SetRegionLabels();
    RefreshClockTexts();
    _languageValue.SetText(LanguageName((int)_systemSettings.GetLanguage()));
    // A logged-in cloud user's units come from the account.
    if (!UnitsLocked()) ShowOptions(kImperialCaption, kMetricCaption, _systemSettings.UnitsInUse() == Units::Imperial);
    const bool twelve = _systemSettings.GetTimeFormatW() == 0;
    _12HourButton.SetSelected(twelve);
    _24HourButton.SetSelected(!twelve);
    _12HourButton.Show();
    _24HourButton.Show();
    Invalidate();
}

void CRegionSetupScreen::ShowConnectionsTab() {
    HideAllControls();
    // Has to be set before FollowWifiButton is called below, which returns at once on another tab.
    _tabMode = REGION_CONNECTION_TAB;
    _title.SetText(L"WIFI:");
    _subtitle.SetText(L"VANDERO:");
    _thirdLabel.SetText(std::wstring());
    _keyboard.SetText(std::wstring());
    _keyboard._prompt.SetText(std::wstring());
    _wifiButton.SetCaptionId(g_wifiConnected ? kConnectedCaption : kConnectCaption);
    _wifiButton.SetSelected(g_wifiConnected);
    // Brings _drawnConnected up to date. It starts as true, so a first opening without a link
    // finds a difference and writes CONNECT; with a link nothing differs and the caption set by id
    // above stays.
    FollowWifiButton();
    _wifiButton.Show();
    _vanderoButton.SetCaptionId(kPairCaption);
    _vanderoButton.Show();
    // Comes after HideAllControls, which puts the icon back in its usual place.
    SetStatusIconAtBanner(true);
    Invalidate();
}

// Does nothing unless the link state differs from the one last drawn, so repeated status messages
// cause no redraw. A change on another tab is not recorded; the old value stays in _drawnConnected
// and the difference is caught when the connection tab opens.
void CRegionSetupScreen::FollowWifiButton() {
    if (_tabMode != REGION_CONNECTION_TAB || g_wifiConnected == _drawnConnected) return;
    _drawnConnected = g_wifiConnected;
    _wifiButton.SetCaption(g_wifiConnected ? L"CONNECTED" : L"CONNECT");
    _wifiButton.SetSelected(g_wifiConnected);
    _wifiButton.Invalidate();
}

LRESULT CRegionSetupScreen::OnWifiStatusChanged(WPARAM wParam, LPARAM lParam) {
    FollowWifiButton();
    return CMenuScreen::OnWifiStatusChanged(wParam, lParam);
}

void CRegionSetupScreen::ShowClubPage() {
    HideAllControls();
    _tabMode = REGION_CLUB_PAGE;
    for (int i = 0; i < 3; ++i) g_menuButtons[(size_t)(REGION_FIRST_TAB + i)]->Hide();
    _title.SetText(LoadUIString(kBrightnessString));
    _thirdLabel.SetText(LoadUIString(kLanguageString) + L":");
    _languageValue.SetText(LanguageName((int)_systemSettings.GetLanguage()));
    _brightnessSlider.Show();
    ShowOptions(kImperialCaption, kMetricCaption, _systemSettings.UnitsInUse() == Units::Imperial);
    Invalidate();
}

void CRegionSetupScreen::RefreshClockTexts() {
    // The whole name is kept apart because DrawLine may shorten the text in _timeZoneValue to fit
    // its line. ValueText returns this copy for the same reason.
    _timeZoneName = GetTimeZoneText();
    _timeZoneValue.SetText(_timeZoneName);
    _dateValue.SetText(GetCurrentDateText());
    _timeValue.SetText(GetCurrentTimeText());
}

std::wstring CRegionSetupScreen::ValueText(int line) const {
    switch (line) {
    case REGION_LINE_TIME_ZONE: return _timeZoneName;
    case REGION_LINE_TIME: return _timeValue.GetText();
    case REGION_LINE_DATE: return _dateValue.GetText();
    default: return _languageValue.GetText();
    }
}

// ---- the Vandero link ----

void CRegionSetupScreen::SetVanderoState(int state) {
    // Compared in 16 bits, as it is stored, so that a repeated report is dropped here and does not
    // open the popup again.
    if ((uint16_t)state == _vanderoState) return;
    _vanderoState = (uint16_t)state;
    // The state is already stored at this point. A change that arrives while the page is hidden is
    // therefore not announced later, unless a different state is reported or AskForVandero clears
    // the stored one.
    if (!IsWindowVisible() || !g_pageShared._messagePopup) return;
    struct Notice {
        int state;
        UINT title, text;
        bool button;
    };
    // Both linked states share one notice, and only that notice has a button. A state missing from
    // the table is stored but opens no popup.
    static constexpr Notice kNotices[] = {
        {VANDERO_SEARCHING, 286, 287, false},
        {VANDERO_LINKED, 289, 288, true},
        {VANDERO_LINKED_BOX, 289, 288, true},
        {VANDERO_NOT_FOUND, 286, 290, false},
    };
    for (const Notice& n : kNotices) {
        if (n.state != state) continue;
        g_pageShared._messagePopup->ShowIds(n.title, n.text, n.button, false);
        return;
    }
}

void CRegionSetupScreen::AskForVandero() {
    // Forgets the last state so that the same outcome counts as new. Without this, a second search
    // that ends in VANDERO_NOT_FOUND directly after the first would be dropped by SetVanderoState.
    _vanderoState = 0;
    PostToParent(WM_VANDERO_ENABLE);
}

// ---- drawing ----

void CRegionSetupScreen::DrawLine(HDC dc, int line, CTextElement& label, CTextElement* value) {
    const bool large = CSystemSettings::IsLargeScreen();
    const RECT& r = _lineRects[(size_t)line];
    const int middle = (r.top + r.bottom) / 2;
    // The marker frames the line on the large screen and is the line's touch
    // target on the 10-inch screen.
    if (CImage* marker = GetImage(g_imageModule, kMarkerImage)) {
        const int w = marker->GetWidth(), h = marker->GetHeight();
        if (large) {
            marker->DrawStretched(dc, r.left, r.top, r.right, r.bottom, 0, 0, w, h, true);
        } else {
            // The frame's left edge, then its right end with the pencil.
            const int rest = (int)(r.right - r.left) - kMarkerEdge;
            marker->DrawStretched(dc, r.left, r.top, r.left + kMarkerEdge, r.bottom, 0, 0, kMarkerEdge, h, true);
            marker->DrawStretched(dc, r.left + kMarkerEdge, r.top, r.right, r.bottom, w - rest, 0, w, h, true);
        }
    }
    const RegionPageMetrics& m = g_layoutMetrics->menu.regionPage;
    label.SetPosition(m.labelRight, middle, kAnchorRightMiddle, kTextRightMiddle);
    RECT drawn;
    label.Draw(&drawn, dc, 0, 0);
    if (!value) return;
    // On the large screen the value ends _valueInset inside the frame; on the 10-inch screen it
    // stops before the marker. With r.left 600, r.right 640 and an inset of 10, the limits are 630
    // and 600 - 12 = 588, and the smaller one, 588, holds.
    const LONG right = std::min(r.right - _valueInset, large ? r.right : r.left - kValueBeforeMarker);
    value->SetBoundingRect(m.valueLeft, r.top, right, r.bottom, kAnchorLeftTop, kTextLeftMiddle);
    // A zone's name wider than its line takes the smaller style of its
    // family in which it fits, and past the smallest keeps its start and an
    // ellipsis on the line's one row (its list shows it whole): two lines
    // filled the line to its frame and met each other in the Chinese face.
    if (value == &_timeZoneValue) {
        const int width = (int)(right - m.valueLeft);
        // A separate element holds the full name for measuring, so that trying styles does not
        // disturb the value, whose text may still be cut from the last drawing.
        CTextElement measure(_timeZoneName, nullptr);
        // The search is given the normal style at each drawing, not the one left from last time,
        // so a shorter name can return to full size.
        value->SetTextStyle(LargestFittingStyle(TextStyle(kValueStyle), [&](CTextStyle* style) {
            measure.SetTextStyle(style);
            return measure.GetTextWidth() <= width;
        }));
        // Cut from the full name each time, never from an already shortened text, and only after
        // the style is chosen.
        value->SetText(FitOutsideText(_timeZoneName, *value, width));
    }
    value->Draw(&drawn, dc, 0, 0);
}

void CRegionSetupScreen::PaintPage(HDC dc) {
    const MenuScreenMetrics& m = g_layoutMetrics->menu;
    RECT drawn;
    auto heading = [&](CTextElement& text, POINT at) {
        text.SetPosition(at.x, at.y, kAnchorCentreTop, kTextCentreTop);
        text.Draw(&drawn, dc, 0, 0);
    };
    // A slider's title ends above the slider's window, its glyphs' ink
    // included: the taller faces (Chinese, Japanese) reach a pixel below their
    // cells, and there stand a pixel further up, clear of the edge line of the
    // slider's picture.
    auto sliderTitle = [&](CTextElement& text, POINT at, const RECT& slider) {
        const CTextStyle* style = text.GetTextStyle();
        const LONG inkBelow = style && style->GetFont().lfCharSet != ANSI_CHARSET ? 2 : 1;
        // The title can only move up from its layout position. With the slider's top at 200 and a
        // text 30 high, its top is at most 169 for an ANSI font or a missing style, and 168 for
        // another character set.
        at.y = std::min(at.y, slider.top - text.GetSize(dc).cy - inkBelow);
        heading(text, at);
    };
    switch (_tabMode) {
    case REGION_DISPLAY_TAB:
        sliderTitle(_title, m.regionTexts[0], m.regionLists[0]);
        sliderTitle(_subtitle, m.regionTexts[1], m.regionLists[1]);
        break;
    case REGION_CONNECTION_TAB: {
        const POINT wifi = m.regionButtons[2], vandero = m.regionButtons[3];
        const int gap = kLabelGap;
        // The label is placed from the same layout point as the button, so the two move together.
        // A button at y 300 with a height of 60 puts the label's middle at 330.
        _title.SetPosition(wifi.x - gap, wifi.y + _wifiButton.GetHeight() / 2, kAnchorRightMiddle, kTextRightMiddle);
        _subtitle.SetPosition(vandero.x - gap, vandero.y + _vanderoButton.GetHeight() / 2, kAnchorRightMiddle,
                              kTextRightMiddle);
        _title.Draw(&drawn, dc, 0, 0);
        _subtitle.Draw(&drawn, dc, 0, 0);
        break;
    }
    case REGION_REGION_TAB:
        // The labels do not follow the order of the lines: the fourth names the time zone, the
        // title the time and the subtitle the date. A change here has to be matched in
        // SetRegionLabels.
        DrawLine(dc, REGION_LINE_TIME_ZONE, _fourthLabel, &_timeZoneValue);
        DrawLine(dc, REGION_LINE_TIME, _title, &_timeValue);
        DrawLine(dc, REGION_LINE_DATE, _subtitle, &_dateValue);
        DrawLine(dc, REGION_LINE_LANGUAGE, _thirdLabel, &_languageValue);
        break;
    case REGION_CLUB_PAGE:
        // The subtitle and the fourth label may still hold another page's text, as ShowClubPage
        // does not set them; they are not drawn here.
        sliderTitle(_title, m.regionTexts[0], m.regionLists[0]);
        DrawLine(dc, REGION_LINE_LANGUAGE, _thirdLabel, &_languageValue);
        break;
    default: break;
    }
}
