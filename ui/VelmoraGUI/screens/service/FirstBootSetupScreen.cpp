// CFirstBootSetupScreen: construction, the steps and the drawing; its input
// in FirstBootInput.cpp.
#include "FirstBootSetupScreen.h"

#include "RegionSetupLanguages.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextEscape.h"
#include "foundation/TextStyle.h"
#include "foundation/TextUtilities.h"
#include "foundation/controls/wifi/WifiNetworks.h"
#include "foundation/controls/wifi/WifiPanel.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "foundation/layout/StaticTables.h"
#include "settings/SystemSettings.h"

#include <algorithm>

namespace {

// Numbers of pictures in g_imageModule. A button takes two, the normal one and the pressed one.
constexpr int kPageBackground = 619;
constexpr int kMarkerImage = 642;
// Stands in for kMarkerImage on the summary's model line when the model's name is K75.
constexpr int kK75MarkerImage = 716;
constexpr int kToggleImage = 536, kTogglePressedImage = 537;
constexpr int kBackImage = 634, kBackPressedImage = 635;
constexpr int kNextImage = 636, kNextPressedImage = 637;
constexpr int kUpImage = 599, kUpPressedImage = 588;
constexpr int kDownImage = 597, kDownPressedImage = 598;

constexpr int kLanguageTitle = 554, kMachineTitle = 556, kWifiTitle = 541, kWifiSubtitle = 542;
constexpr int kClockTitle = 555, kSummaryTitle = 548;
// The time row names the time of day (621), not a duration (56, "Temps" in French).
constexpr int kTimeZoneString = 536, kDateString = 217, kTimeString = 621, kLanguageString = 435, kModelString = 204;
constexpr int k12HourCaption = 509, k24HourCaption = 510;
constexpr int kHiddenNetworkCaption = 514, kRefreshCaption = 515;

constexpr int kTitleStyle = 5, kSubtitleStyle = 56, kLineStyle = 56;
// A chosen button's caption in bold white on its darker picture.
constexpr int kButtonStyle = 12, kButtonSelectedStyle = 56;
// For the machine step's buttons when the language needs an Asian face; ShowMachineButtons picks
// between these and the pair above.
constexpr int kWideButtonStyle = 10, kWideButtonSelectedStyle = 56;
// The marker stands this far right of and above a line's label position:
// it frames the line.
constexpr POINT kMarkerOffset = {15, -20};
// The summary's last three lines stand three lines lower than the clock's.
constexpr int kSummaryShift = 144;
constexpr int kValueLeftPad = 12;

// Reads through g_layoutMetrics at each call, so the metrics must be set before a screen is
// constructed: the constructor's initialiser list already uses them.
const FirstBootMetrics& Places() { return g_layoutMetrics->menu.firstBoot; }

}  // namespace

BEGIN_MESSAGE_MAP(CFirstBootSetupScreen, CMenuScreen)
ON_WM_LBUTTONUP()
ON_MESSAGE(WM_BUTTON_CLICK, &CFirstBootSetupScreen::OnButton)
ON_WM_TIMER()
ON_MESSAGE(WM_CONSOLE_KEY, &CFirstBootSetupScreen::OnConsoleKey)
ON_WIFI_PANEL_REPORTS(_join)
ON_MESSAGE(WM_WIFI_LIST_UPDATED, &CFirstBootSetupScreen::OnWifiListUpdated)
ON_MESSAGE(WM_CLOCK_SYNCED, &CFirstBootSetupScreen::OnClockSynced)
ON_MESSAGE(WM_ENTRY_DONE, &CFirstBootSetupScreen::OnEntryDone)
END_MESSAGE_MAP()

CFirstBootSetupScreen::CFirstBootSetupScreen(CWnd* parent)
    : CMenuScreen(parent), _step(FIRST_BOOT_LANGUAGE), _clockLines{}, _valueInset(Places().valueInset),
      _subMode(0), _summaryLines{}, _join(_keyboard) {
    const FirstBootMetrics& p = Places();
    // The layout gives the first line; line i is that rectangle moved down by i steps. With a step
    // of 60 and a first top of 200, the third line starts at 320.
    for (int i = 0; i < kFirstBootClockLines; ++i) {
        _clockLines[(size_t)i] = p.firstClockLine;
        OffsetRect(&_clockLines[(size_t)i], 0, p.lineStep * i);
    }
    for (int i = 0; i < kFirstBootSummaryLines; ++i) {
        _summaryLines[(size_t)i] = p.firstSummaryLine;
        OffsetRect(&_summaryLines[(size_t)i], 0, p.lineStep * i);
    }
    SetBackgroundImage(GetImage(g_imageModule, kPageBackground));
    AddReloadable(GetBackgroundImage());
    CreateChildren();
    PlaceTexts();
    // No row is tapped yet; -1 cannot be a row's index.
    _networkList.tappedRow = -1;
}

// Show makes this window the parent of the shared Wi-Fi panel, and Windows destroys child windows
// together with their parent, so the panel is handed back before this window goes.
CFirstBootSetupScreen::~CFirstBootSetupScreen() { ReturnWifiPanel(this); }

void CFirstBootSetupScreen::CreateChildren() {
    const FirstBootMetrics& p = Places();
    // Creates a picture button and registers it with the menu screen. The index is its
    // FirstBootButton number, the same one that Button() takes.
    auto make = [&](CImageButton& button, int normal, int pressed, POINT at, int index) {
        button.Create(this, g_imageModule, normal, pressed, at.x, at.y, index);
        AddButton(&button);
    };
    make(_backButton, kBackImage, kBackPressedImage, p.buttons[0], FIRST_BOOT_BACK);
    make(_nextButton, kNextImage, kNextPressedImage, p.buttons[1], FIRST_BOOT_NEXT);
    _timeZoneSelector.Create(this, g_layoutMetrics->menu.timeZoneSelector.boxTop);
    make(_12HourButton, kToggleImage, kTogglePressedImage, p.clockFormat[0], FIRST_BOOT_12_HOUR);
    make(_24HourButton, kToggleImage, kTogglePressedImage, p.clockFormat[1], FIRST_BOOT_24_HOUR);
    // Both are toggles with a second caption style, because the one for the format in use is shown
    // as selected by ShowClockStep.
    for (auto [button, caption] :
         {std::pair{&_12HourButton, k12HourCaption}, std::pair{&_24HourButton, k24HourCaption}}) {
        button->CreateCaption((UINT)caption, TextStyle(kButtonStyle), kCaptionInside, 0, 0);
        button->SetCaptionStyles(TextStyle(kButtonStyle), TextStyle(kButtonSelectedStyle));
    }
    make(_hiddenNetworkButton, kToggleImage, kTogglePressedImage, p.wifiButtons[0], FIRST_BOOT_HIDDEN_NETWORK);
    _hiddenNetworkButton.CreateCaption(kHiddenNetworkCaption, TextStyle(kButtonStyle), kCaptionInside, 0, 0);
    make(_refreshButton, kToggleImage, kTogglePressedImage, p.wifiButtons[1], FIRST_BOOT_REFRESH);
    _refreshButton.CreateCaption(kRefreshCaption, TextStyle(kButtonStyle), kCaptionInside, 0, 0);
    make(_previousPageButton, kUpImage, kUpPressedImage, p.pageButtons[0], FIRST_BOOT_PREVIOUS_PAGE);
    make(_nextPageButton, kDownImage, kDownPressedImage, p.pageButtons[1], FIRST_BOOT_NEXT_PAGE);
    CreateStepButtons();

    const MenuScreenMetrics& menu = g_layoutMetrics->menu;
    // Origin 1 belongs to the entry pad and origin 0 to the keyboard. The pad has a size, so its
    // far corner is worked out from its origin, while the keyboard runs down to the bottom edge of
    // the screen.
    const POINT padAt = menu.entryWidgetOrigins[1];
    const SIZE pad = menu.entryPadSize;
    _entryPad.Create(this, padAt.x, padAt.y, padAt.x + pad.cx, padAt.y + pad.cy);
    const POINT keyboardAt = menu.entryWidgetOrigins[0];
    _keyboard.Create(this, keyboardAt.x, keyboardAt.y, menu.keyboardRight, CSystemSettings::GetScreenHeight());
}

void CFirstBootSetupScreen::CreateStepButtons() {
    const FirstBootMetrics& p = Places();
    for (int i = 0; i < kFirstBootStepButtons; ++i) {
        const POINT at = StepButtonCell(i);
        // The numbers come in two runs, since 70 to 75 and 91 to 100 belong to other buttons. Step
        // button 9 gets 60 + 9 = 69, button 10 gets 91 + 10 = 101 and button 13 gets 104.
        const int index = i < 10 ? FIRST_BOOT_FIRST_STEP + i : FIRST_BOOT_FIRST_SUMMARY + i;
        CToggleButton& button = _stepButtons[(size_t)i];
        button.Create(this, g_imageModule, kToggleImage, kTogglePressedImage, p.stepColumns[(size_t)at.x],
                      p.stepTop + p.stepPitch * at.y, index);
        // Captions start empty; the language and machine steps fill in those they show.
        button.CreateCaptionText(L"", TextStyle(kButtonStyle), kCaptionInside, 0, 0);
        AddButton(&button);
    }
    // One column of ten, numbered 91 to 100. A larger kFirstBootSummaryButtons would run into the
    // step buttons' numbers from 101 on.
    for (int i = 0; i < kFirstBootSummaryButtons; ++i) {
        CToggleButton& button = _summaryButtons[(size_t)i];
        button.Create(this, g_imageModule, kToggleImage, kTogglePressedImage, p.summaryList.x,
                      p.summaryList.y + p.summaryPitch * i, FIRST_BOOT_FIRST_SUMMARY + i);
        button.CreateCaptionText(L"", TextStyle(kButtonStyle), kCaptionInside, 0, 0);
        AddButton(&button);
    }
}

// Turns a running number into a place by taking off the size of each full column passed. If the
// first two columns held 4 and 5 buttons, button 6 would leave 6 - 4 = 2 and stand in column 1,
// row 2.
POINT CFirstBootSetupScreen::StepButtonCell(int i) {
    const FirstBootMetrics& p = Places();
    // The walk ends at column 2 without checking its size, so whatever is left over lands in the
    // third column.
    int column = 0;
    while (column < 2 && i >= p.stepColumnSizes[(size_t)column]) i -= p.stepColumnSizes[(size_t)column++];
    return POINT{column, i};
}

// Call this after the step has shown and hidden its buttons: the width to centre is taken from
// those shown at that moment.
void CFirstBootSetupScreen::CentreStepButtons() {
    // The columns stand where the table puts them when all are in use; a
    // step that fills fewer (the languages, most machines' models) moves its
    // columns together so that they stand centred on the screen.
    const FirstBootMetrics& p = Places();
    // The rightmost column with a shown button. Column 0 is counted as the left edge whether or
    // not it has one, and with no button shown the width is that of a single column.
    int lastColumn = 0;
    for (int i = 0; i < kFirstBootStepButtons; ++i)
        if (_stepButtons[(size_t)i].IsShown()) lastColumn = std::max(lastColumn, (int)StepButtonCell(i).x);
    // The step buttons share one picture, so the first one's width serves for the last column too.
    const RECT button = _stepButtons[0].GetButtonRect();
    const LONG left = p.stepColumns[0], right = p.stepColumns[(size_t)lastColumn] + button.right - button.left;
    // The distance between the middle of the screen and the middle of the columns in use. On a
    // screen 1280 wide with columns from 100 to 700 it is 640 - 400 = 240 to the right.
    const LONG shift = CSystemSettings::GetScreenWidth() / 2 - (left + right) / 2;
    // Places are worked out from the table and not from where the buttons stand now, so repeated
    // calls do not add up their shifts. Hidden buttons move along with the shown ones.
    for (int i = 0; i < kFirstBootStepButtons; ++i) {
        const POINT at = StepButtonCell(i);
        _stepButtons[(size_t)i].MoveTo(p.stepColumns[(size_t)at.x] + shift, p.stepTop + p.stepPitch * at.y);
    }
}

// Fixes the places of the title and subtitle; labels and values get theirs from DrawLine at each
// paint, since the clock step and the summary share some of them.
void CFirstBootSetupScreen::PlaceTexts() {
    const FirstBootMetrics& p = Places();
    const POINT title = g_layoutMetrics->menu.firstBoot.title;
    _title.SetTextStyle(TextStyle(kTitleStyle));
    _title.SetPosition(title.x, title.y, kAnchorCentreTop, kTextCentreTop);
    _subtitle.SetTextStyle(TextStyle(kSubtitleStyle));
    _subtitle.SetPosition(p.subtitle.x, p.subtitle.y, kAnchorCentreTop, kTextCentreTop);
    for (CTextElement* text :
         {&_timeZoneLabel, &_dateLabel, &_timeLabel, &_wifiLabel, &_languageLabel, &_modelLabel, &_timeZoneValue,
          &_dateValue, &_timeValue, &_networkValue, &_languageValue, &_modelValue})
        text->SetTextStyle(TextStyle(kLineStyle));
    for (CTextElement* value :
         {&_timeZoneValue, &_dateValue, &_timeValue, &_networkValue, &_languageValue, &_modelValue})
        value->SetSingleLine(true);
    // Set once here, as this text is the same in every language; the other labels are loaded again
    // when their step opens.
    _wifiLabel.SetText(L"WIFI:");
}

// Covers the single buttons; step and summary buttons have their own accessors. The default
// answers for FIRST_BOOT_24_HOUR and also for a number that matches no case.
CImageButton& CFirstBootSetupScreen::Button(int index) {
    switch (index) {
    case FIRST_BOOT_BACK: return _backButton;
    case FIRST_BOOT_NEXT: return _nextButton;
    case FIRST_BOOT_HIDDEN_NETWORK: return _hiddenNetworkButton;
    case FIRST_BOOT_REFRESH: return _refreshButton;
    case FIRST_BOOT_PREVIOUS_PAGE: return _previousPageButton;
    case FIRST_BOOT_NEXT_PAGE: return _nextPageButton;
    case FIRST_BOOT_12_HOUR: return _12HourButton;
    default: return _24HourButton;
    }
}

// ---- showing ----

void CFirstBootSetupScreen::Show() {
    CMenuScreen::Show();
    // Nothing of the menu pages' own belongs here: Go would start a workout
    // on a machine that is not set up.
    for (CImageButton* shared : g_menuButtons) shared->Hide();
    SetBackgroundImage(GetImage(g_imageModule, kPageBackground));
    for (CToggleButton& button : _stepButtons) button.Hide();
    _backButton.Hide();
    _nextButton.Hide();
    // The page starts over at the language, whatever step it showed when it was last hidden.
    ShowLanguageStep();
    if (g_wifiPanel) {
        // The panel becomes a child of this page but stays out of sight for now. The pointer may
        // be null, hence the test here and in the other places that use it.
        g_wifiPanel->SetParent(this);
        g_wifiPanel->Hide();
    }
    StartTimer();
    Invalidate();
}

void CFirstBootSetupScreen::Hide() {
    if (g_wifiPanel) g_wifiPanel->Hide();
    CMenuScreen::Hide();
}

// Also clears the subtitle, so a step that has one must set it after this call, as ShowWifiStep
// does.
void CFirstBootSetupScreen::SetTitle(int stringId) {
    _title.SetStringId(stringId);
    _subtitle.SetText(std::wstring());
}

// Leaves the step buttons, Back and Next alone; the steps deal with those themselves. ShowWifiStep
// does not set Back and Next, so there they stay as the step before left them.
void CFirstBootSetupScreen::HideStepControls() {
    _keyboard.Hide();
    _entryPad.Hide();
    _timeZoneSelector.Hide();
    for (CImageButton* button :
         {&_hiddenNetworkButton, &_refreshButton, &_previousPageButton, &_nextPageButton,
          static_cast<CImageButton*>(&_12HourButton), static_cast<CImageButton*>(&_24HourButton)})
        button->Hide();
    HideSummaryList();
}

void CFirstBootSetupScreen::HideSummaryList() {
    for (CToggleButton& button : _summaryButtons) button.Hide();
}

void CFirstBootSetupScreen::ShowLanguageStep() {
    _step = FIRST_BOOT_LANGUAGE;
    SetTitle(kLanguageTitle);
    HideStepControls();
    // A stored language outside the list marks button 0 instead; the setting itself is not
    // changed.
    int current = (int)_systemSettings.GetLanguage();
    if (current < 0 || current >= kLanguageCount) current = 0;
    for (int i = 0; i < kFirstBootStepButtons; ++i) {
        CToggleButton& button = _stepButtons[(size_t)i];
        button.SetSelected(false);
        if (i >= kLanguageCount) {
            button.Hide();
            continue;
        }
        SetLanguageCaption(button, i);
        button.SetSelected(i == current);
        button.Show();
    }
    // Follows the loop because it goes by which buttons are shown.
    CentreStepButtons();
    _backButton.Hide();
    _nextButton.Show();
    Invalidate();
}

// Reads type and model afresh from the settings, so calling it again after a choice brings the
// buttons up to date.
void CFirstBootSetupScreen::ShowMachineStep() {
    _step = FIRST_BOOT_MACHINE;
    SetTitle(kMachineTitle);
    HideStepControls();
    ShowMachineButtons();
    CentreStepButtons();
    _backButton.Show();
    _nextButton.Show();
    Invalidate();
}

// Goes by the numbers in the settings: type 0 with model 3 or 4. PaintPage goes by the model's
// name instead.
bool CFirstBootSetupScreen::IsK75() const {
    return _systemSettings.GetMachineType() == 0 &&
           (_systemSettings.GetModel() == 3 || _systemSettings.GetModel() == 4);
}

// Buttons from 0 on carry the machine types and those from 4 on the models. Which types are
// offered depends on the one set now.
void CFirstBootSetupScreen::ShowMachineButtons() {
    const bool cjk = HasAsianFace(_systemSettings.GetLanguage());
    // Starts from a blank page, because the code below touches just the buttons it needs and the
    // language step may have left others shown.
    for (CToggleButton& button : _stepButtons) {
        button.SetCaptionStyles(TextStyle(cjk ? kWideButtonStyle : kButtonStyle),
                                TextStyle(cjk ? kWideButtonSelectedStyle : kButtonSelectedStyle));
        button.SetSelected(false);
        button.Hide();
    }
    const int type = (int)_systemSettings.GetMachineType();
    const int model = _systemSettings.GetModel();
    // A machine of type 0 sees its own type alone, already selected, and so gets no button for
    // another type.
    if (type == 0) {
        _stepButtons[0].SetCaptionId((UINT)g_machineTypeCaptionIds[0]);
        _stepButtons[0].SetSelected(true);
        _stepButtons[0].Show();
    } else {
        // The climbing trainer is never offered here.
        for (int i = 0; i < 2; ++i) {
            // Button i stands for type i + 1: with type 2 set, button 1 is selected. A type that
            // is neither 1 nor 2 leaves both unselected.
            _stepButtons[(size_t)i].SetCaptionId((UINT)g_machineTypeCaptionIds[(size_t)(i + 1)]);
            _stepButtons[(size_t)i].SetSelected(type == i + 1);
            _stepButtons[(size_t)i].Show();
        }
    }
    if (IsK75()) {
        // Its model cannot be changed here.
        _stepButtons[4].SetCaption(ModelName());
        _stepButtons[4].SetSelected(true);
        _stepButtons[4].Show();
        return;
    }
    // A type outside the table gets no model buttons, which keeps the index below within
    // g_modelNames.
    const int slots = type >= 0 && type < kMachineTypeCount ? kModelsPerMachineType : 0;
    for (int m = 0; m < slots; ++m) {
        // The names lie in one flat table, one run per type. With 5 models to a type, model 1 of
        // type 2 would be entry 2 * 5 + 1 = 11.
        const std::wstring name = g_modelNames[type * kModelsPerMachineType + m];
        // A skipped model leaves its place empty instead of closing the gap, so button 4 + m
        // stands for model m throughout. A K75 has already returned above; other machines are not
        // offered that name.
        if (name.empty() || name == L"K75") continue;
        // 4 + m must stay below kFirstBootStepButtons, so 14 buttons have room for at most 10
        // models per type.
        CToggleButton& button = _stepButtons[(size_t)(4 + m)];
        button.SetCaption(name);
        button.SetSelected(m == model);
        button.Show();
    }
}

void CFirstBootSetupScreen::ShowWifiStep() {
    _step = FIRST_BOOT_WIFI;
    SetTitle(kWifiTitle);
    // After SetTitle, which would have cleared it.
    _subtitle.SetStringId(kWifiSubtitle);
    HideStepControls();
    for (CToggleButton& button : _stepButtons) button.Hide();
    for (CImageButton* button : {&_hiddenNetworkButton, &_refreshButton, &_previousPageButton, &_nextPageButton})
        button->Show();
    _networkList.Enter();
    Invalidate();
}

void CFirstBootSetupScreen::ShowClockValues() {
    // Kept apart from the text element because DrawLine overwrites the element's text with one cut
    // to fit; the whole name is needed again at the next paint.
    _timeZoneName = GetTimeZoneText();
    _timeZoneValue.SetText(_timeZoneName);
    _dateValue.SetText(GetCurrentDateText());
    _timeValue.SetText(GetCurrentTimeText());
}

// The clock's and the summary's start: the title over the clock's rows, no
// step button.
void CFirstBootSetupScreen::ShowClockRows(int step, int titleId) {
    // PaintPage chooses what to draw by _step, so it must name the step whose rows are set up
    // here.
    _step = step;
    SetTitle(titleId);
    HideStepControls();
    for (CToggleButton& button : _stepButtons) button.Hide();
    // Loaded at each entry, so the labels follow a language chosen since the last time.
    _timeZoneLabel.SetText(LoadUIString(kTimeZoneString) + L":");
    _dateLabel.SetText(LoadUIString(kDateString) + L":");
    _timeLabel.SetText(LoadUIString(kTimeString) + L":");
    ShowClockValues();
}

void CFirstBootSetupScreen::ShowClockStep() {
    // Must come before the two format buttons are shown, since it hides them through
    // HideStepControls.
    ShowClockRows(FIRST_BOOT_CLOCK, kClockTitle);
    // Format 0 is the 12-hour clock; any other value counts as 24-hour.
    const bool twelve = _systemSettings.GetTimeFormatW() == 0;
    _12HourButton.SetSelected(twelve);
    _24HourButton.SetSelected(!twelve);
    _12HourButton.Show();
    _24HourButton.Show();
    _backButton.Show();
    _nextButton.Show();
    Invalidate();
}

std::wstring CFirstBootSetupScreen::ModelName() const {
    const int type = (int)_systemSettings.GetMachineType(), model = _systemSettings.GetModel();
    // Settings outside the table give an empty name, so callers need no range check of their own.
    if (type < 0 || type >= kMachineTypeCount || model < 0 || model >= kModelsPerMachineType) return L"";
    return g_modelNames[type * kModelsPerMachineType + model];
}

// Empty without a connection, whatever name g_wifiNetwork holds.
std::wstring CFirstBootSetupScreen::NetworkValue() const { return g_wifiConnected ? g_wifiNetwork : L""; }

void CFirstBootSetupScreen::ShowSummaryStep() {
    // Sets up the three clock rows that the summary shares with the clock step; the rows below are
    // the summary's own.
    ShowClockRows(FIRST_BOOT_SUMMARY, kSummaryTitle);
    _languageLabel.SetText(LoadUIString(kLanguageString) + L":");
    _modelLabel.SetText(LoadUIString(kModelString) + L":");
    _languageValue.SetText(LanguageName((int)_systemSettings.GetLanguage()));
    _modelValue.SetText(ModelName());
    // Windows text drawing takes a single ampersand as the mark of an underlined letter, so a name
    // such as A&B is set as A&&B. PaintPage passes DrawLine the name undoubled.
    _networkValue.SetText(DoubleAmpersands(NetworkValue()));
    // There is no way back by button from here; choices are changed on the summary itself.
    _backButton.Hide();
    _nextButton.Show();
    if (g_wifiPanel) g_wifiPanel->Hide();
    Invalidate();
}

// Takes a FirstBootSummaryLine, on the clock step too, where the lines are 3 to 5. The default
// answers for SUMMARY_TIME.
const CTextElement& CFirstBootSetupScreen::Value(int line) const {
    switch (line) {
    case SUMMARY_LANGUAGE: return _languageValue;
    case SUMMARY_MODEL: return _modelValue;
    case SUMMARY_WIFI: return _networkValue;
    case SUMMARY_TIME_ZONE: return _timeZoneValue;
    case SUMMARY_DATE: return _dateValue;
    default: return _timeValue;
    }
}

std::wstring CFirstBootSetupScreen::ValueText(int line) const {
    // The zone's element may hold a cut text after a paint, so its whole name comes from
    // _timeZoneName.
    return line == SUMMARY_TIME_ZONE ? _timeZoneName : Value(line).GetText();
}

// ---- drawing ----

void CFirstBootSetupScreen::DrawLine(HDC dc, const RECT& line, CTextElement& label, CTextElement& value,
                                     const std::wstring* whole) {
    // The marker frames the line; its label stands left of it.
    const int middle = (line.top + line.bottom) / 2;
    // The label ends 15 left of the line and is centred on its height: for a line with left 400,
    // top 200 and bottom 240 it ends at x 385 around y 220.
    label.SetPosition(line.left - kMarkerOffset.x, middle, kAnchorRightMiddle, kTextRightMiddle);
    // The room for the value, which is also the width that a long text is cut to. A line from 400
    // to 800 with an inset of 20 gives 412 to 780, so 368. The cut starts from the whole text each
    // time and therefore does not shorten the value further at every paint.
    const LONG left = line.left + kValueLeftPad, right = line.right - _valueInset;
    value.SetBoundingRect(left, line.top, right, line.bottom, kAnchorLeftTop, kTextLeftMiddle);
    // A name longer than its line (a zone's cities, a network's name) keeps
    // its start and an ellipsis on the line's one row; its list shows it whole.
    if (whole) value.SetText(FitOutsideText(*whole, value, (int)(right - left)));
    RECT drawn;
    label.Draw(&drawn, dc, 0, 0);
    value.Draw(&drawn, dc, 0, 0);
}

// Draws texts and markers for the current step. The language and machine steps match no branch and
// get the title alone, their choices being buttons.
void CFirstBootSetupScreen::PaintPage(HDC dc) {
    // Called before DrawLine so that the value is drawn over the picture. A picture that cannot be
    // found is left out and the text still appears.
    auto marker = [&](const RECT& line, int image) {
        if (CImage* picture = GetImage(g_imageModule, image)) picture->Draw(dc, line.left, line.top, true);
    };
    RECT drawn;
    if (_step == FIRST_BOOT_WIFI) {
        _networkList.Draw(dc, WifiRowFrame());
        _subtitle.Draw(&drawn, dc, 0, 0);
    } else if (_step == FIRST_BOOT_CLOCK) {
        // In the order of _clockLines: zone, date, time. The zone alone is refitted from its whole
        // text; the date and time keep what ShowClockValues set.
        CTextElement* labels[3] = {&_timeZoneLabel, &_dateLabel, &_timeLabel};
        CTextElement* values[3] = {&_timeZoneValue, &_dateValue, &_timeValue};
        for (int i = 0; i < kFirstBootClockLines; ++i) {
            marker(_clockLines[(size_t)i], kMarkerImage);
            DrawLine(dc, _clockLines[(size_t)i], *labels[i], *values[i], i == 0 ? &_timeZoneName : nullptr);
        }
    } else if (_step == FIRST_BOOT_SUMMARY) {
        // Asked for at each paint, so a network joined or lost since the summary opened shows at
        // the next one. It must live through the loop, which passes its address on.
        const std::wstring network = NetworkValue();
        // Both tables must keep the order of FirstBootSummaryLine, because i serves as index here
        // and is compared with those names below.
        CTextElement* labels[6] = {&_languageLabel, &_modelLabel, &_wifiLabel,
                                   &_timeZoneLabel, &_dateLabel,  &_timeLabel};
        CTextElement* values[6] = {&_languageValue, &_modelValue, &_networkValue,
                                   &_timeZoneValue, &_dateValue,  &_timeValue};
        const bool k75 = ModelName() == L"K75";
        for (int i = 0; i < kFirstBootSummaryLines; ++i) {
            // A copy, so that moving the line for a large screen leaves _summaryLines as it was.
            RECT line = _summaryLines[(size_t)i];
            if (CSystemSettings::IsLargeScreen() && i >= SUMMARY_TIME_ZONE) {
                line = _clockLines[(size_t)(i - SUMMARY_TIME_ZONE)];
                OffsetRect(&line, 0, kSummaryShift);
            }
            marker(line, i == SUMMARY_MODEL && k75 ? kK75MarkerImage : kMarkerImage);
            // Network and zone names can outgrow the line and are refitted; the other values are
            // drawn as they were set.
            const std::wstring* whole = i == SUMMARY_WIFI        ? &network
                                        : i == SUMMARY_TIME_ZONE ? &_timeZoneName
                                                                 : nullptr;
            DrawLine(dc, line, *labels[i], *values[i], whole);
        }
    }
    _title.Draw(&drawn, dc, 0, 0);
}
