// CReadoutTile and CStepReadoutTile.
#include "ReadoutTile.h"

#include "WorkoutMessages.h"
#include "foundation/Image.h"
#include "foundation/layout/LayoutMetrics.h"
#include "records/WorkoutFigures.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace {

// Kind 3 is the one that draws the unit text, and kind 5 the one whose caption is centred on its
// anchor in a step tile.
constexpr int kStepTileKind = 3, kSetStepKind = 5;
// The anchor that SetValueOffset moves from.
constexpr int kOffsetAnchorKind = 2;
constexpr double kDimmed = 0.4, kFull = 1.0;

const WorkoutScreenMetrics& Metrics() { return g_layoutMetrics->workout; }

// Brings an index into 0 to count - 1: with a count of 6, -1 becomes 0 and 9 becomes 5. The count
// must be at least 1, since 0 would give -1.
int ClampIndex(int value, int count) { return value < 0 ? 0 : value >= count ? count - 1 : value; }

// The classic locale keeps figures free of digit grouping and the decimal point a dot, whatever
// the program's global locale is.
std::wostringstream ClassicStream() {
    std::wostringstream out;
    out.imbue(std::locale::classic());
    return out;
}

}  // namespace

std::wstring ReadoutInteger(int value) {
    std::wostringstream out = ClassicStream();
    out << value;
    return out.str();
}

// Rounds to a fixed number of places: 7.26 with 1 gives "7.3". A negative count of places is taken
// as 0.
std::wstring ReadoutDecimal(double value, int decimals) {
    std::wostringstream out = ClassicStream();
    out << std::fixed << std::setprecision(decimals < 0 ? 0 : decimals) << value;
    return out.str();
}

std::wstring ReadoutMinutesSeconds(int seconds) { return MinutesSecondsFigure(seconds); }

std::wstring ReadoutClock(int hours, int minutes, int seconds, bool twelveHour) {
    // Midnight and noon both read 12, and 15 becomes 3, shown as "03". Nothing in the text tells
    // morning from afternoon.
    if (twelveHour) hours = (hours == 0 || hours == 12) ? 12 : hours % 12;
    std::wostringstream out = ClassicStream();
    // The fill character stays set on the stream, but a width holds for one output only and is
    // given again before each number.
    out << std::setfill(L'0') << std::setw(2) << hours << L':' << std::setw(2) << minutes << L':' << std::setw(2)
        << seconds;
    return out.str();
}

// ---- CReadoutTile ------------------------------------------------------------

CReadoutTile::CReadoutTile(CTextStyle* valueStyle, CTextStyle* captionStyle)
    : _valueText(L"", valueStyle), _captionText(L"", captionStyle), _position(0), _set(0), _kind(0), _captionId(-1),
      _enabled(true), _valueOffset{0, 0}, _redrawCount(0) {
    SetPaintUnder(PaintUnder::kParent);
}

CReadoutTile::~CReadoutTile() = default;

BOOL CReadoutTile::Create(CWnd* parent, int position, int set, int kind, int captionId) {
    // The three values index the metrics tables below and in ApplyPlace, so they are clamped
    // before any use.
    _position = ClampIndex(position, kReadoutSlotCount);
    _set = ClampIndex(set, kReadoutArrangementCount);
    _kind = ClampIndex(kind, kReadoutKindCount);
    const ReadoutKindMetrics& k = Metrics().readoutKinds[(size_t)_kind];
    const POINT at = Metrics().readoutSlots[(size_t)_set][(size_t)_position];
    const BOOL created = CTimerWnd::Create(parent, at.x, at.y, at.x + k.size.cx, at.y + k.size.cy);
    ApplyPlace();
    SetCaptionId(captionId);
    SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return created;
}

// The slot position stays as Create set it; only the arrangement and the kind change.
void CReadoutTile::Relayout(int set, int kind) {
    _set = ClampIndex(set, kReadoutArrangementCount);
    _kind = ClampIndex(kind, kReadoutKindCount);
    ApplyPlace();
    SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CReadoutTile::ApplyPlace() {
    const ReadoutKindMetrics& k = Metrics().readoutKinds[(size_t)_kind];
    SetBackgroundImage(GetImage(g_imageModule, (int)k.imageId));
    const POINT at = Metrics().readoutSlots[(size_t)_set][(size_t)_position];
    // The corner comes from the arrangement and position, the size from the kind, so changing
    // either one can move or resize the tile.
    const RECT place{at.x, at.y, at.x + k.size.cx, at.y + k.size.cy};
    SetWindowRect(&place, TRUE);
    PlaceTexts();
}

void CReadoutTile::PlaceTexts() {
    const ReadoutKindMetrics& k = Metrics().readoutKinds[(size_t)_kind];
    // An offset in either direction swaps the kind's own anchor for that of kOffsetAnchorKind. The
    // offset is subtracted: an anchor of (100, 60) with an offset of (10, -5) puts the value at
    // (90, 65), so positive values move it left and up.
    const POINT anchor =
        (_valueOffset.x || _valueOffset.y) ? Metrics().readoutKinds[kOffsetAnchorKind].valueAnchor : k.valueAnchor;
    _valueText.SetPosition(anchor.x - _valueOffset.x, anchor.y - _valueOffset.y, kAnchorCentreMiddle,
                           kTextCentreMiddle);
    _captionText.SetPosition(k.labelAnchor.x, k.labelAnchor.y, kAnchorCentreMiddle, kTextCentreMiddle);
}

void CReadoutTile::Enable() { _enabled = true; }

void CReadoutTile::Disable() { _enabled = false; }

void CReadoutTile::SetCaptionId(int id) {
    // -1 stands for a caption without an id, in a new tile or after SetCaptionText. Passing -1
    // then changes nothing and leaves a free text in place.
    if (id == _captionId) return;
    SetStringIdOrEmpty(_captionText, id);
    _captionText.Layout();
    _captionId = id;
    Redraw();
}

void CReadoutTile::SetCaptionText(const std::wstring& text) {
    // The text alone is not enough for an early return: when the same words came from a string id,
    // the id must still be reset to -1, or a later SetCaptionId with that id would be ignored.
    if (_captionId == -1 && text == _captionText.GetText()) return;
    _captionText.SetText(text);
    _captionText.Layout();
    _captionId = -1;
    Redraw();
}

void CReadoutTile::SetValueText(const std::wstring& text, bool force) {
    // Figures can be set again and again without a repaint while their text stays the same;
    // `force` lays out and repaints regardless.
    if (!force && text == _valueText.GetText()) return;
    _valueText.SetText(text);
    _valueText.Layout();
    Redraw();
}

void CReadoutTile::SetInteger(int value, bool force) { SetValueText(ReadoutInteger(value), force); }

void CReadoutTile::SetDecimal(double value, int decimals, bool force) {
    SetValueText(ReadoutDecimal(value, decimals), force);
}

void CReadoutTile::SetMinutesSeconds(int seconds) { SetValueText(ReadoutMinutesSeconds(seconds)); }

void CReadoutTile::SetClock(int hours, int minutes, int seconds) {
    SetValueText(ReadoutClock(hours, minutes, seconds, _systemSettings.ClockFormat12Hours()));
}

void CReadoutTile::SetValueOffset(int dx, int dy) {
    if (dx == _valueOffset.x && dy == _valueOffset.y) return;
    _valueOffset = {dx, dy};
    PlaceTexts();
    Redraw();
}

void CReadoutTile::SetValueStyle(CTextStyle* style) {
    // Compares pointers, so a change made inside the style object already in use is not noticed
    // here.
    if (style == _valueText.GetTextStyle()) return;
    _valueText.SetTextStyle(style);
    _valueText.Layout();
    Redraw();
}

void CReadoutTile::SetCaptionStyle(CTextStyle* style) {
    if (style == _captionText.GetTextStyle()) return;
    _captionText.SetTextStyle(style);
    _captionText.Layout();
    Redraw();
}

void CReadoutTile::Redraw() {
    // Changes made before the window exists are kept in the texts and are not counted. The count
    // is of repaint requests; Windows may merge several into one paint.
    if (!m_hWnd) return;
    ++_redrawCount;
    Invalidate(FALSE);
}

void CReadoutTile::DrawTile(HDC dc) {
    RECT drawn;
    _valueText.Draw(&drawn, dc, 0, 0);
    _captionText.Draw(&drawn, dc, 0, 0);
}

void CReadoutTile::DrawContent(HDC back) { DrawTile(back); }

void CReadoutTile::OnLButtonUp(UINT flags, CPoint point) {
    CTimerWnd::OnLButtonUp(flags, point);
    // The message is posted, so the page handles it after this handler has returned. It carries
    // the tile's pointer, so the tile must still exist then.
    if (_enabled && GetParent()) GetParent()->PostMessage(WM_WORKOUT_TILE_PRESSED, (WPARAM)this, 0);
}

// ---- CStepReadoutTile ----------------------------------------------------------

BEGIN_MESSAGE_MAP(CStepReadoutTile, CReadoutTile)
ON_MESSAGE(WM_BUTTON_CLICK, &CStepReadoutTile::OnButton)
END_MESSAGE_MAP()

CStepReadoutTile::CStepReadoutTile(CTextStyle* valueStyle, CTextStyle* captionStyle, CTextStyle* unitStyle)
    : CReadoutTile(valueStyle, captionStyle), _unit(L"", unitStyle), _stepButtonsShown(false) {
    SetPaintUnder(PaintUnder::kParent);
}

CStepReadoutTile::~CStepReadoutTile() = default;

BOOL CStepReadoutTile::Create(CWnd* parent, int position, int set, int kind, int captionId) {
    // The base comes first: it clamps _kind, which picks the button metrics, and creates the
    // window that the buttons need as their parent.
    const BOOL created = CReadoutTile::Create(parent, position, set, kind, captionId);
    const ReadoutStepMetrics& s = Metrics().readoutStepButtons[(size_t)_kind];
    _moreButton.Create(this, g_imageModule, (int)s.imageIds[0], (int)s.imageIds[1], s.buttons[0].x, s.buttons[0].y,
                       kMinuteMore);
    _lessButton.Create(this, g_imageModule, (int)s.imageIds[2], (int)s.imageIds[3], s.buttons[1].x, s.buttons[1].y,
                       kMinuteLess);
    AddButton(&_moreButton);
    AddButton(&_lessButton);
    ShowStepButtons(true);
    PlaceTexts();
    return created;
}

void CStepReadoutTile::Relayout(int set, int kind) {
    CReadoutTile::Relayout(set, kind);
    PlaceButtons();
}

void CStepReadoutTile::PlaceButtons() {
    // Without their windows there is nothing to move; Create places the buttons by the kind of
    // that time.
    if (!_moreButton.m_hWnd) return;
    const ReadoutStepMetrics& s = Metrics().readoutStepButtons[(size_t)_kind];
    _moreButton.MoveTo(s.buttons[0].x, s.buttons[0].y);
    _lessButton.MoveTo(s.buttons[1].x, s.buttons[1].y);
}

void CStepReadoutTile::PlaceTexts() {
    CReadoutTile::PlaceTexts();
    const ReadoutKindMetrics& k = Metrics().readoutKinds[(size_t)_kind];
    // Replaces the caption position that the base has just set, so it must follow the base call.
    // In kinds other than kSetStepKind the anchor is the caption's left end.
    _captionText.SetPosition(k.labelAnchor.x, k.labelAnchor.y,
                             _kind == kSetStepKind ? kAnchorCentreMiddle : kAnchorLeftMiddle, kTextCentreMiddle);
    const POINT unit = Metrics().readoutStepButtons[(size_t)_kind].unitAnchor;
    _unit.SetPosition(unit.x, unit.y, kAnchorRightMiddle, kTextCentreMiddle);
}

void CStepReadoutTile::ShowStepButtons(bool show) {
    // The wish is recorded even without button windows, but Create ends by showing both buttons
    // whatever was asked before.
    _stepButtonsShown = show;
    if (!_moreButton.m_hWnd) return;
    if (show) {
        _moreButton.Show();
        _lessButton.Show();
    } else {
        _moreButton.Hide();
        _lessButton.Hide();
    }
}

// The unit text holds a time in minutes and seconds. It is updated in any kind, though only
// kStepTileKind draws it.
void CStepReadoutTile::SetUnitTime(int seconds) {
    const std::wstring text = ReadoutMinutesSeconds(seconds);
    if (text == _unit.GetText()) return;
    _unit.SetText(text);
    _unit.Layout();
    Redraw();
}

void CStepReadoutTile::Disable() {
    // Dimming is only the look; presses are dropped in OnButton, by the flag that the base clears.
    for (CImageButton* b : {&_moreButton, &_lessButton}) {
        b->SetAlpha(kDimmed);
        if (b->m_hWnd) b->Invalidate(FALSE);
    }
    CReadoutTile::Disable();
}

void CStepReadoutTile::Enable() {
    CReadoutTile::Enable();
    for (CImageButton* b : {&_moreButton, &_lessButton}) {
        b->SetAlpha(kFull);
        if (b->m_hWnd) b->Invalidate(FALSE);
    }
}

void CStepReadoutTile::DrawContent(HDC back) {
    DrawTile(back);
    if (_kind == kStepTileKind) {
        RECT drawn;
        _unit.Draw(&drawn, back, 0, 0);
    }
}

void CStepReadoutTile::OnMouseMove(UINT flags, CPoint point) { CReadoutTile::OnMouseMove(flags, point); }

LRESULT CStepReadoutTile::OnButton(WPARAM button, LPARAM index) {
    // The buttons are children of the tile, so their clicks arrive here and are passed on to the
    // page with both parameters unchanged.
    if (_enabled && GetParent()) GetParent()->PostMessage(WM_BUTTON_CLICK, button, index);
    return 0;
}
