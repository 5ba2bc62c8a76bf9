// CTimeZoneSelector and the zone texts.
#include "TimeZoneSelector.h"

#include "KVTWifiInterface.h"
#include "foundation/Image.h"
#include "foundation/TextEscape.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/PopupPictures.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "records/TimeHelpers.h"
#include "settings/SystemSettings.h"

#include "core/Text.h"
#include "core/Time.h"
#include "gui/CPaintDC.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kRowImage = 642;
constexpr int kRowPitch = 52;
constexpr int kDownBelowUp = 70;
constexpr int kCloseY = 10;
constexpr int kCaptionY = 10;
constexpr int kRowRightMargin = 30;
// The chosen zone in bold white: the row picture is the same for both.
constexpr int kRowStyle = 12, kRowSelectedStyle = 56;

// The smallest size a zone's name is made in: the screen's floor for the face.
LONG SmallestNameHeight(CTextStyle* style) { return g_layoutMetrics->textFloor.HeightFor(style->GetFont().lfCharSet); }

// Whether every zone's name, wrapped in the row's caption box in `style`,
// stays inside that box.
bool AllNamesFit(CToggleButton& row, CTextStyle* style) {
    const RECT& box = row.GetCaption()->GetBoundingRect();
    CTextElement probe(L"", style);
    for (const TimeZoneEntry& zone : g_timeZones) {
        probe.SetText(FormatTimeZoneEntry(zone));
        if (probe.MeasureWrapped(box.right - box.left) > box.bottom - box.top) return false;
    }
    return true;
}

// Whether `text` in `style` stays on one line of `width` pixels, as a
// text element breaks it (between characters in Chinese and Japanese).
bool OnOneLine(const std::wstring& text, CTextStyle* style, int width) {
    CTextElement probe(text, style);
    return probe.MeasureWrapped(width) <= probe.MeasureWrapped(std::numeric_limits<short>::max());
}

// `style` when it is `height` pixels tall, else `made` set to its face,
// weight and colour at `height` pixels: a smaller style of its family.
CTextStyle* StyleAtHeight(CTextStyle* style, LONG height, CTextStyle* made) {
    if (style->GetFont().lfHeight == height) return style;
    LOGFONTW font = style->GetFont();
    font.lfHeight = height;
    made->SetFont(font, style->GetColour());
    return made;
}

// The tallest size, no taller than the shorter of `normal` and `chosen`, at
// which `text` stays on one line of `width` pixels in both at that size
// (the floor when none does).
LONG OneLineHeight(const std::wstring& text, CTextStyle* normal, CTextStyle* chosen, int width) {
    LONG height = std::min(normal->GetFont().lfHeight, chosen->GetFont().lfHeight);
    const LONG floor = std::max(SmallestNameHeight(normal), SmallestNameHeight(chosen));
    CTextStyle made;
    auto fits = [&] {
        return OnOneLine(text, StyleAtHeight(normal, height, &made), width) &&
               OnOneLine(text, StyleAtHeight(chosen, height, &made), width);
    };
    while (height > floor && !fits()) --height;
    return height;
}

// The first zone of the page that holds `zone`: pages start every six zones,
// the last page at 68 so that it is full.
int FirstOfPage(int zone) {
    int first = zone / kTimeZoneRows * kTimeZoneRows;
    if (kTimeZoneCount - first < kTimeZoneRows) first = kTimeZoneCount - kTimeZoneRows;
    return first < 0 ? 0 : first;
}

void TwoDigits(std::wstring& out, int value) {
    out += (wchar_t)(L'0' + value / 10 % 10);
    out += (wchar_t)(L'0' + value % 10);
}

}  // namespace

// ---- texts ----

std::wstring ConcatText(const wchar_t* prefix, const std::wstring& text) {
    return std::wstring(prefix ? prefix : L"") + text;
}

std::wstring FormatTimeZoneEntry(const TimeZoneEntry& entry) {
    int language = (int)_systemSettings.GetLanguage();
    if (language < 0 || language >= kTimeZoneLanguageCount) language = 0;
    const wchar_t* name = entry.names[(size_t)language] ? entry.names[(size_t)language] : L"";
    const double offset = entry.utcOffset;
    if (offset == 0) return ConcatText(L"(UTC)", name);
    const double magnitude = std::fabs(offset);
    const int hours = (int)magnitude;
    const int minutes = (int)((magnitude - hours) * 60);
    std::wstring prefix = offset > 0 ? L"(UTC+" : L"(UTC-";
    TwoDigits(prefix, hours);
    prefix += L':';
    TwoDigits(prefix, minutes);
    prefix += L')';
    return ConcatText(prefix.c_str(), name);
}

std::wstring GetTimeZoneText() {
    int zone = _systemSettings.GetTimeZoneNumber();
    if (zone < 0 || zone > kTimeZoneLast) {
        zone = 0;
        _systemSettings.SetTimeZoneNumber(0);
    }
    return FormatTimeZoneEntry(g_timeZones[(size_t)zone]);
}

// ---- the selector ----

BEGIN_MESSAGE_MAP(CTimeZoneSelector, CTimerWnd)
ON_MESSAGE(WM_BUTTON_CLICK, &CTimeZoneSelector::OnButton)
END_MESSAGE_MAP()

CTimeZoneSelector::CTimeZoneSelector()
    : _currentZone(0), _firstZone(0), _rowStyle(TextStyle(kRowStyle)), _chosenStyle(TextStyle(kRowSelectedStyle)) {
    SetPaintUnder(PaintUnder::kParent);
    SetDrawToIncludesParent(true);
    SetBackgroundImage(GetImage(g_imageModule, kPopupBoxImage));
    AddReloadable(GetBackgroundImage());
}

CTimeZoneSelector::~CTimeZoneSelector() = default;

BOOL CTimeZoneSelector::Create(CWnd* parent, LONG top) {
    const TimeZoneSelectorMetrics& m = g_layoutMetrics->menu.timeZoneSelector;
    CImage* box = GetBackgroundImage();
    const int w = box ? box->GetWidth() : 0, h = box ? box->GetHeight() : 0;
    const int left = CSystemSettings::GetScreenWidth() / 2 - w / 2;
    const BOOL created = CBaseWnd::Create(parent, left, top, left + w, top + h);

    _caption.SetTextStyle(TextStyle(kRowStyle));
    _caption.SetPosition(m.captionX, kCaptionY, kAnchorLeftTop, kTextLeftBottom);
    const POINT rows = m.firstRow;
    for (int r = 0; r < kTimeZoneRows; ++r) {
        CToggleButton& row = _rows[(size_t)r];
        row.Create(this, g_imageModule, kRowImage, kRowImage, rows.x, rows.y + kRowPitch * r, TIME_ZONE_FIRST_ROW + r);
        row.CreateCaptionText(L"", TextStyle(kRowStyle), kCaptionInsideLeft, 0, 0);
        row.SetCaptionStyles(TextStyle(kRowStyle), TextStyle(kRowSelectedStyle));
        row.SetCaptionSingleLine(false);
        row.SetCaptionRightMargin(kRowRightMargin);
        AddButton(&row);
    }
    const POINT up = m.upButton;
    _upButton.Create(this, g_imageModule, kPageUpImage, kPageUpPressedImage, up.x, up.y, TIME_ZONE_UP);
    _downButton.Create(this, g_imageModule, kPageDownImage, kPageDownPressedImage, up.x, up.y + kDownBelowUp,
                       TIME_ZONE_DOWN);
    _closeButton.Create(this, g_imageModule, kPopupCloseImage, kPopupClosePressedImage, up.x, kCloseY, TIME_ZONE_CLOSE);
    for (CImageButton* button : {&_upButton, &_downButton, &_closeButton}) AddButton(button);
    _closeButton.Show();
    return created;
}

CImageButton& CTimeZoneSelector::Button(int index) {
    switch (index) {
    case TIME_ZONE_UP: return _upButton;
    case TIME_ZONE_DOWN: return _downButton;
    case TIME_ZONE_CLOSE: return _closeButton;
    default: return _rows[(size_t)std::clamp(index - TIME_ZONE_FIRST_ROW, 0, kTimeZoneRows - 1)];
    }
}

// The list's size, in this language: the largest in which every name fits
// its row's box on at most two lines both in the row style's family and in
// the chosen row's bold one (FitRow then keeps each name on one line).
void CTimeZoneSelector::FitStyles() {
    const int language = (int)_systemSettings.GetLanguage();
    if (language == _fittedLanguage) return;
    _fittedLanguage = language;
    CToggleButton& row = _rows[0];
    auto fitting = [&](int style, LONG most) {
        return LargestFittingStyle(TextStyle(style),
                                   [&](CTextStyle* s) { return s->GetFont().lfHeight <= most && AllNamesFit(row, s); });
    };
    _rowStyle = fitting(kRowStyle, TextStyle(kRowStyle)->GetFont().lfHeight);
    _chosenStyle = fitting(kRowSelectedStyle, _rowStyle->GetFont().lfHeight);
    _rowStyle = fitting(kRowStyle, _chosenStyle->GetFont().lfHeight);
}

void CTimeZoneSelector::Show() {
    FitStyles();
    const int stored = _systemSettings.GetTimeZoneNumber();
    if (stored >= 0 && stored <= kTimeZoneLast) _currentZone = stored;
    _firstZone = FirstOfPage(_currentZone);
    ShowPage();
    CBaseWnd::Show();
    Invalidate();
}

void CTimeZoneSelector::ShowPage() {
    if (_firstZone > 0) _upButton.Show();
    else _upButton.Hide();
    if (kTimeZoneCount - _firstZone < kTimeZoneRows + 1) _downButton.Hide();
    else _downButton.Show();
    for (int r = 0; r < kTimeZoneRows; ++r) {
        CToggleButton& row = _rows[(size_t)r];
        const int zone = _firstZone + r;
        if (zone > kTimeZoneLast) {
            row.Hide();
            continue;
        }
        row.SetCaption(FormatTimeZoneEntry(g_timeZones[(size_t)zone]));
        FitRow(r);
        row.SetSelected(zone == _currentZone);
        row.Show();
    }
    Invalidate();
}

// Two lines fill a row's one-line field to its border: a name wider than
// its row in the list's size takes one line in the largest smaller size of
// the same face, weight and colour, its chosen (bold) style the same size,
// so that choosing it never changes its size.
void CTimeZoneSelector::FitRow(int r) {
    CToggleButton& row = _rows[(size_t)r];
    const std::wstring name = row.GetCaption()->GetText();
    const int width = row.InsideCaptionWidth();
    const LONG height = OneLineHeight(name, _rowStyle, _chosenStyle, width);
    CTextStyle* normal = StyleAtHeight(_rowStyle, height, &_smallerRowStyles[(size_t)r]);
    CTextStyle* chosen = StyleAtHeight(_chosenStyle, height, &_smallerChosenStyles[(size_t)r]);
    row.SetCaptionStyles(normal, chosen);
    // Too wide even at the floor: its start and an ellipsis, cut for the
    // wider of its two styles so that choosing it keeps the same text.
    if (OnOneLine(name, normal, width) && OnOneLine(name, chosen, width)) return;
    CTextElement measure(L"", normal);
    const std::wstring normalCut = FitOutsideText(name, measure, width);
    measure.SetTextStyle(chosen);
    const std::wstring chosenCut = FitOutsideText(name, measure, width);
    row.SetCaption(chosenCut.size() < normalCut.size() ? chosenCut : normalCut);
}

void CTimeZoneSelector::NextPage() {
    _firstZone = FirstOfPage(_firstZone + kTimeZoneRows);
    ShowPage();
}

void CTimeZoneSelector::PreviousPage() {
    _firstZone = std::max(_firstZone - kTimeZoneRows, 0);
    ShowPage();
}

void CTimeZoneSelector::SelectZone(int row) {
    const int zone = _firstZone + row;
    if (row < 0 || row >= kTimeZoneRows || zone > kTimeZoneLast) return;
    if (zone == _currentZone) {
        Hide();
        return;
    }
    _systemSettings.SetTimeZoneNumber(zone);
    // The clock moves before the network time is asked for: the client's
    // thread sets the clock from the reply, which a later move here would
    // overwrite with a time read before it.
    const int minutes = (int)((g_timeZones[(size_t)zone].utcOffset - g_timeZones[(size_t)_currentZone].utcOffset) * 60);
    SYSTEMTIME now;
    GetLocalTime(&now);
    OffsetSystemTime(&now, minutes * 60000);
    SetLocalTime(&now);
    if (g_wifiInterface) g_wifiInterface->SyncClock();
    _currentZone = zone;
    HWND parent = ::GetParent(m_hWnd);
    if (parent) ::PostMessageW(parent, WM_ENTRY_DONE, 0, 0);
    Hide();
}

LRESULT CTimeZoneSelector::OnButton(WPARAM, LPARAM index) {
    switch ((int)index) {
    case TIME_ZONE_UP: PreviousPage(); break;
    case TIME_ZONE_DOWN: NextPage(); break;
    case TIME_ZONE_CLOSE: Hide(); break;
    default:
        if (index >= TIME_ZONE_FIRST_ROW && index < TIME_ZONE_FIRST_ROW + kTimeZoneRows)
            SelectZone((int)index - TIME_ZONE_FIRST_ROW);
        break;
    }
    return 0;
}
