// CSettingsLogs: the service log and error log lists, and the actions a yes
// answer carries out (counter reset, factory reset, a replaced part).
#include "SettingsLogs.h"

#include "KVTWifiInterface.h"
#include "SettingsHost.h"
#include "SettingsRows.h"
#include "SettingsStyles.h"
#include "foundation/DeviceHelpers.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/layout/LayoutMetrics.h"
#include "records/TimeHelpers.h"
#include "settings/SystemSettings.h"

#include "core/Files.h"
#include "core/Text.h"
#include "device/MOTLINK.h"

namespace {

// Both column headings of the service log; DrawServiceLog sets the date heading at serviceHeads[0]
// and the event heading at serviceHeads[1].
constexpr int kDateHeading = 217, kEventHeading = 260;
// One heading per error column, in the order DrawErrorLog builds a row: first date, last date,
// code, count.
constexpr std::array<int, 4> kErrorHeadings = {261, 262, 263, 264};
constexpr int kMilesText = 26, kHoursText = 409;
// Service events 0 to 11 and their list texts (event 0 carries numbers).
constexpr int kCountersResetEvent = 0, kFactoryResetEvent = 1;
// The index is the event's number, so the order must not change. The size is also the upper bound
// that EventText and LogReplacedPart test, so a new event needs its text here first.
constexpr std::array<int, 12> kEventTexts = {258, 259, 248, 249, 250, 251, 252, 253, 254, 255, 257, 256};
// A row is drawn only while its text stands this far above the list's bottom.
constexpr int kBottomMargin = 20;
// The index is the choice's position: ShowServiceLog offers these in order, and kLongPartChoice
// points at the entry with text 227. Inserting a caption before it means moving that constant too.
constexpr std::array<int, 10> kPartCaptions = {222, 223, 224, 225, 227, 228, 229, 230, 232, 418};
// Choice 4 of the Service log section on the large screen in French, Italian
// and Spanish: its text is long.
constexpr int kLongPartChoice = 4;

// The rectangle Draw fills in is dropped, because the lists place their texts from the layout
// metrics and not from measured sizes.
void DrawElement(CTextElement& text, HDC dc) {
    RECT used;
    text.Draw(&used, dc, 0, 0);
}

// Turns a logged event into its list text. An id outside the table gives an empty string, so such
// a row still shows its date. Event 0 gets its two values added in brackets, miles with two
// decimals and hours with one: 1234.5 and 56.25 hours start as " (1234.50 ".
std::wstring EventText(const ServiceEvent& event) {
    if (event._id < 0 || event._id >= (int)kEventTexts.size()) return std::wstring();
    std::wstring text = LoadUIString(kEventTexts[(size_t)event._id]);
    if (event._id == kCountersResetEvent)
        text += L" (" + plat::Format(L"%.2f", event._value1) + L" " + LoadUIString(kMilesText) + L", " +
                plat::Format(L"%.1f", event._value2) + L" " + LoadUIString(kHoursText) + L")";
    return text;
}

// The factory values of the reset, in the order they are written.
void ResetSettingsToFactory() {
    CSystemSettings& s = _systemSettings;
    s.SetEUP(false);
    s.SetMaxWorkoutTime(120);
    s.SetTime(1200);
    s.SetPauseTime(300);
    s.SetWarmupTime(120);
    s.SetCoolDownTime(300);
    s.SetAge(30);
    s.SetWeight(150);
    s.SetDefaultGender((tagGENDER)0);
    s.SetAVVolume(100);
    s.SetDefaultTargetHR(85);
    s.SetUnits(Units::Imperial);
    s.SetProgramSpeed(1);
    s.SetIsInClub(false);
    s.SetBrightness(75);
    s.SetVanderoActive(0);
    s.SetEnableQVBackgroundMusic(true);
    s.SetShowQVMessage(true);
    s.SetProgramSpeed(1);
    unsigned char channel[2] = {0, 1};
    // The channel and, below, the earphone volume go to the board through MOTLINK and not through
    // the settings object.
    MOTLINK_SetVanderoChannel(channel, 2);
    // The model survives the reset: the setter runs with the value already stored.
    s.SetModel(s.GetModel());
    MOTLINK_SetEarphoneVolume(100);
}

// The marker the start-up restore looks for; false when it cannot be made.
bool LeaveFactoryMarker() {
    // OPEN_ALWAYS also accepts a marker that is already there, so a repeated request succeeds.
    // Nothing is written into the file; its presence is the message.
    HANDLE marker = CreateFileW(kSettingsFactoryMarker, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker == INVALID_HANDLE_VALUE) return false;
    CloseHandle(marker);
    return true;
}

}  // namespace

CSettingsLogs::CSettingsLogs(CSettingsRows& rows) : _rows(rows), _showErrorLog(false), _showServiceLog(false) {}

// Only raises the flag; the errors are read when Draw runs. The service log's flag is left alone,
// and Draw tests the two flags separately, so Close has to come first when switching from one list
// to the other.
void CSettingsLogs::ShowErrorLog() {
    _rows.HideChoices();
    _showErrorLog = true;
    _rows.Show(0);
}

// Prepares the replaced-part choices and raises the flag for Draw. The special caption styles are
// set after StyleChoices and Offer, so that they replace the general ones on this section's
// choices.
void CSettingsLogs::ShowServiceLog() {
    ServiceLog::LoadEvents(&_serviceEvents);
    _rows.StyleChoices();
    std::vector<int> captions(kPartCaptions.begin(), kPartCaptions.end());
    // No choice starts selected: -1 matches no index.
    _rows.Offer(captions, -1);
    const int language = (int)_systemSettings.GetLanguage();
    // The range test relies on the three languages having neighbouring values, with French lowest
    // and Spanish highest.
    if (CSystemSettings::IsLargeScreen() && language >= LANGUAGE_FRENCH && language <= LANGUAGE_SPANISH)
        _rows.Choice(kLongPartChoice)
            .SetCaptionStyles(TextStyle(kSettingsNarrowChoiceStyle), TextStyle(kSettingsNarrowChoiceStyle));
    int pitch = 0;
    // Both styles must be fitted before either is used; if one of the calls returns false, the
    // choices keep the styles from StyleChoices. The fitted styles are members because the choices
    // are given their addresses, which must stay valid after this method returns.
    if (!CSystemSettings::IsLargeScreen() &&
        CellFittedStyle(*TextStyle(kSettingsChoiceStyle), &_fittedChoice, &pitch) &&
        CellFittedStyle(*TextStyle(kSettingsChoiceSelectedStyle), &_fittedChoiceSelected, &pitch))
        for (int i = 0; i < (int)kPartCaptions.size(); ++i)
            _rows.Choice(i).SetCaptionStyles(&_fittedChoice, &_fittedChoiceSelected);
    _showServiceLog = true;
    // Zero settings rows, since the list takes their place on the page.
    _rows.Show(0);
}

void CSettingsLogs::Close() { _showErrorLog = _showServiceLog = false; }

void CSettingsLogs::Draw(HDC dc) {
    if (_showServiceLog) DrawServiceLog(dc);
    if (_showErrorLog) DrawErrorLog(dc);
}

// The counters are read and logged before they are cleared; in the other order the log would
// record zeros. Time is kept in seconds and logged in hours, so 5400 becomes 1.5.
void CSettingsLogs::ResetCounters() {
    const double hours = (double)_systemSettings.GetAccumulatedTime() / 3600.0;
    const double miles = _systemSettings.GetAccumulatedDistance();
    ServiceLog::LogServiceEvent(kCountersResetEvent, miles, hours);
    _systemSettings.SetAccumulatedDistance(0.0);
    _systemSettings.SetAccumulatedTime(0);
}

// Logs event 1, which carries no numbers, before any setting changes.
void CSettingsLogs::ResetToFactory() {
    ServiceLog::LogServiceEvent(kFactoryResetEvent, 0, 0);
    ResetSettingsToFactory();
    // The cloud is told at the next online set-up; the flag is set even
    // when the console has no client now.
    if (g_wifiInterface) g_wifiInterface->RestoreToFactoryDefaults();
    else _systemSettings.SetRestoreToFactoryFlag(1);
}

// The marker must exist before the reboot is asked for. A false return means the device was not
// restarted, and the caller can still report it.
bool CSettingsLogs::RestartToFactory() {
    // Without the marker a restart would restore nothing.
    if (!LeaveFactoryMarker()) return false;
    RebootDevice();
    return true;
}

// The lower bound keeps the counter reset and factory reset events out, as those have their own
// methods; the upper bound keeps out numbers that have no text.
bool CSettingsLogs::LogReplacedPart(int event) {
    if (event < QUESTION_FIRST_PART || event >= (int)kEventTexts.size()) return false;
    ServiceLog::LogServiceEvent(event, 0, 0);
    return true;
}

// Reloads the events at each drawing, so one logged while the page is open appears at the next
// redraw. Two text elements serve for both headings and rows: each is given a text and a position,
// drawn, and then reused.
void CSettingsLogs::DrawServiceLog(HDC dc) {
    ServiceLog::LoadEvents(&_serviceEvents);
    _drawnServiceRows.clear();
    const ServicePageMetrics& p = g_layoutMetrics->service;
    CTextElement& date = _serviceHeaders[0];
    CTextElement& text = _serviceHeaders[1];
    date.SetText(LoadUIString(kDateHeading), TextStyle(kSettingsHeadingStyle), 0xFFFFFFFF);
    date.SetPosition(p.serviceHeads[0].x, p.serviceHeads[0].y, kAnchorLeftTop, kTextLeftTop);
    DrawElement(date, dc);
    text.SetText(LoadUIString(kEventHeading), TextStyle(kSettingsHeadingStyle), 0xFFFFFFFF);
    text.SetPosition(p.serviceHeads[1].x, p.serviceHeads[1].y, kAnchorLeftTop, kTextLeftTop);
    DrawElement(text, dc);
    // The style changes only after both headings are drawn, because the same elements now draw the
    // rows.
    date.SetTextStyle(TextStyle(kSettingsListStyle));
    text.SetTextStyle(TextStyle(kSettingsListStyle));
    // Copies of the first row's positions; they step down the page while the shared metrics stay
    // unchanged. The language shift below therefore moves the dates but not their heading.
    POINT dateAt = p.serviceRows[0], textAt = p.serviceRows[1];
    const int language = (int)_systemSettings.GetLanguage();
    if (language == LANGUAGE_CHINESE_SIMPLIFIED || language == LANGUAGE_CHINESE_TRADITIONAL)
        dateAt.x += p.chineseDateShift;
    else if (language == LANGUAGE_JAPANESE) dateAt.x += p.japaneseDateShift;
    for (const ServiceEvent& event : _serviceEvents) {
        // With a list bottom at 700, a row at 680 is still drawn and one at 681 ends the list.
        if (textAt.y > p.listBottom - kBottomMargin) break;
        const std::array<std::wstring, 2> row = {SysTimeToSQLTimeW(event._date), EventText(event)};
        date.SetText(row[0]);
        date.SetPosition(dateAt.x, dateAt.y, kAnchorLeftTop, kTextLeftTop);
        DrawElement(date, dc);
        text.SetText(row[1]);
        text.SetPosition(textAt.x, textAt.y, kAnchorLeftTop, kTextLeftTop);
        DrawElement(text, dc);
        // Recorded only after drawing, so DrawnServiceRows leaves out events that did not fit.
        _drawnServiceRows.push_back(row);
        dateAt.y += p.rowStep;
        textAt.y += p.rowStep;
    }
}

// Works like DrawServiceLog, but with four columns, and headings and rows share one style. The
// narrower style is chosen for Italian on the smaller screen only.
void CSettingsLogs::DrawErrorLog(HDC dc) {
    ErrorLog::LoadErrors(&_errorEvents);
    _drawnErrorRows.clear();
    const ServicePageMetrics& p = g_layoutMetrics->service;
    const bool narrow = !CSystemSettings::IsLargeScreen() && (int)_systemSettings.GetLanguage() == LANGUAGE_ITALIAN;
    CTextStyle* style = TextStyle(narrow ? kSettingsNarrowListStyle : kSettingsListStyle);
    // A copy, since the loop below moves the points. They start at the headings' height.
    std::array<POINT, 4> at = p.errorColumns;
    for (size_t i = 0; i < at.size(); ++i) {
        _errorHeaders[i].SetText(LoadUIString(kErrorHeadings[i]), style, 0xFFFFFFFF);
        _errorHeaders[i].SetPosition(at[i].x, at[i].y, kAnchorLeftTop, kTextLeftTop);
        DrawElement(_errorHeaders[i], dc);
    }
    for (const ErrorEvent& error : _errorEvents) {
        // The step comes before drawing, so the first error lands one row below the headings
        // instead of on top of them.
        for (POINT& column : at) column.y += p.rowStep;
        if (at[0].y > p.listBottom - kBottomMargin) break;
        // The code is shown in hexadecimal, so 26 reads 0x1a; the count is decimal.
        const std::array<std::wstring, 4> row = {SysTimeToSQLTimeW(error._first), SysTimeToSQLTimeW(error._last),
                                                 plat::Format(L"0x%x", error._code), std::to_wstring(error._count)};
        for (size_t i = 0; i < at.size(); ++i) {
            _errorHeaders[i].SetText(row[i]);
            _errorHeaders[i].SetPosition(at[i].x, at[i].y, kAnchorLeftTop, kTextLeftTop);
            DrawElement(_errorHeaders[i], dc);
        }
        _drawnErrorRows.push_back(row);
    }
}
