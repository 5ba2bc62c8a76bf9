// CWorkoutStatsChart.
#include "WorkoutStatsChart.h"

#include "UserMessages.h"
#include "UserStyles.h"
#include "WorkoutTexts.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextStyle.h"
#include "foundation/layout/LayoutMetrics.h"
#include "programs/ProgramTable.h"
#include "records/Workout.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

#include <algorithm>
#include <cmath>

namespace {

// Image ids, looked up in g_imageModule. The selected bar has an image of its own, and kInfoIndex
// is the index that OnButton compares with a click's lParam.
constexpr int kBackground = 182, kSelectedBarImage = 181, kBarImage = 184;
constexpr int kForwardArrowImage = 186, kBackArrowImage = 187;
constexpr int kInfoNormal = 483, kInfoPressed = 639, kInfoIndex = 0;
constexpr int kTitleString = 272;
constexpr int kSegmentString = 285;
constexpr int kTimeString = 56, kInclineString = 84, kRpmString = 86, kMetsString = 125, kWattsString = 13;
constexpr int kHeartRateString = 6, kTotalInclineString = 273, kLevelString = 23;
// Bar scales: a heart-rate target of 220, 400 W or the model's maximum
// incline fill a bar; levels run to 30 with the induction brake, else 20.
constexpr double kFullHeartRate = 220.0, kFullWatts = 400.0;
constexpr double kInductionLevels = 30.0, kBrakeLevels = 20.0;
// Machine types other than this one share the chart's second set of figures: rpm and level in
// place of incline.
constexpr int kTreadmill = 0;
// A held arrow steps after a second, and from its third step every 250 ms.
constexpr UINT kRepeatFirstMs = 1000, kRepeatFastMs = 250;
// Counts timer steps, not the step made by the press itself. An arrow held from time 0 steps at 0,
// 1, 2 and 3 s, and next at 3.25 s.
constexpr int kRepeatTicksBeforeFast = 3;

// Reads through the global pointer at each call, so a method works with the layout in force when
// it runs.
const StatsChartMetrics& Metrics() { return g_layoutMetrics->menu.statsChart; }
// ShowInterval, FillTotals, TotalCount and BarHeight must agree on this test, because it decides
// which figure stands in which slot.
bool OnTreadmill() { return _systemSettings.GetMachineType() == kTreadmill; }

std::wstring WithUnit(const std::wstring& number, int unitString) { return number + L" " + LoadUIString(unitString); }

// An interval without seconds reads 0.0, whatever incline is stored in it.
std::wstring InclineText(const CWorkoutInterval& figures) {
    const std::wstring incline = figures._seconds == 0 ? L"0.0 " : Fixed(figures._incline, 1) + L" ";
    return incline + LoadUIString(kInclineString);
}

}  // namespace

// WM_BUTTON_CLICK comes from the info button, a child of this window; the touch and timer messages
// drive the selection.
BEGIN_MESSAGE_MAP(CWorkoutStatsChart, CTimerWnd)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_MESSAGE(WM_BUTTON_CLICK, &CWorkoutStatsChart::OnButton)
END_MESSAGE_MAP()

CWorkoutStatsChart::CWorkoutStatsChart()
    : _workout(nullptr),
      _selectedBar(GetImage(g_imageModule, kSelectedBarImage)),
      _bar(GetImage(g_imageModule, kBarImage)),
      _forwardArrow(nullptr),
      _backArrow(nullptr),
      _visibleBars(0),
      _scroll(0),
      _selection(-1),
      _hasData(false),
      _canGoBack(false),
      _canGoForward(false) {
    SetPaintUnder(PaintUnder::kParent);
    SetDrawToIncludesParent(true);
    SetBackgroundImage(GetImage(g_imageModule, kBackground));
}

// The repeat timers belong to the window, so without a handle there is nothing to kill.
CWorkoutStatsChart::~CWorkoutStatsChart() {
    if (!m_hWnd) return;
    KillTimer(TIMER_CHART_BACK);
    KillTimer(TIMER_CHART_FORWARD);
}

// Does the setup that does not depend on a workout: styles, places, arrow images and room for the
// bars. It must run before ShowWorkout, since LayoutBars writes into _barRects, and before
// drawing, since the arrow images are null until here.
BOOL CWorkoutStatsChart::Create(CWnd* parent, int left, int top, int right, int bottom) {
    BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    const StatsChartMetrics& m = Metrics();
    _forwardArrow = GetImage(g_imageModule, kForwardArrowImage);
    _backArrow = GetImage(g_imageModule, kBackArrowImage);
    CTextStyle* heading = TextStyle(userstyles::kHeading);
    CTextStyle* figures = TextStyle(userstyles::kDay);
    _barNumber.SetTextStyle(figures);
    _segmentLabel.SetTextStyle(heading);
    _segmentLabel.SetPosition(m.segmentLabel.x, m.segmentLabel.y, kAnchorLeftTop, kTextLeftTop);
    _segmentLabel.SetText(LoadUIString(kSegmentString) + L" 1");
    _programName.SetTextStyle(TextStyle(userstyles::kProgramName));
    const POINT name = g_layoutMetrics->menu.statsChartTitle;
    _programName.SetPosition(name.x, name.y, kAnchorCentreTop, kTextCentreTop);
    _intervalDate.SetTextStyle(heading);
    _intervalDate.SetPosition(m.intervalDate.x, m.intervalDate.y, kAnchorCentreTop, kTextCentreTop);
    // Row k stands k steps below the first. The rows are fixed places without a fixed meaning: the
    // third holds the incline on a treadmill and the pace on other machines.
    for (int k = 0; k < kChartIntervalValues; ++k) {
        _intervalValues[(size_t)k].SetTextStyle(figures);
        _intervalValues[(size_t)k].SetPosition(m.intervalValues.x, m.intervalValues.y + m.valueStep * k,
                                               kAnchorLeftTop, kTextLeftTop);
    }
    for (int k = 0; k < kChartTotals; ++k) {
        _totals[(size_t)k].SetTextStyle(figures);
        _totals[(size_t)k].SetPosition(m.totals.x, m.totals.y + m.valueStep * k, kAnchorLeftTop, kTextLeftTop);
    }
    _title.SetStringId(kTitleString, heading, 0xFFFFFFFF);
    _title.SetPosition(m.title.x, m.title.y, kAnchorLeftTop, kTextLeftTop);
    AddReloadable(&_title);
    // Sized once for the most bars the layout shows. LayoutBars clamps its count to the same
    // maxBars and so stays inside the vector.
    _barRects.assign((size_t)m.maxBars, RECT{});
    _info.Create(this, g_imageModule, kInfoNormal, kInfoPressed, m.infoButton.x, m.infoButton.y, kInfoIndex);
    _info.CreateCaptionText(L" ", heading, kCaptionInside, 0, 0);
    AddButton(&_info);
    return created;
}

// Gives 0 without a workout, so the index checks made against it also keep a null _workout from
// being read.
int CWorkoutStatsChart::IntervalCount() const { return _workout ? (int)_workout->_intervals.size() : 0; }

// Must equal the number of texts FillTotals writes: speed, watts, METs and heart rate in both
// cases, plus incline on a treadmill or level and rpm elsewhere.
int CWorkoutStatsChart::TotalCount() const { return OnTreadmill() ? 5 : 6; }

// Keeps the pointer, not a copy, and accepts null as a workout without intervals. The repeats stop
// first so that a held arrow cannot step through the new workout. Scroll and selection are reset
// before LayoutBars, which reads both; for an empty workout ShowInterval then turns selection 0
// into -1.
void CWorkoutStatsChart::ShowWorkout(CWorkout* workout) {
    Stop(false);
    Stop(true);
    _scroll = 0;
    _selection = 0;
    _workout = workout;
    LayoutBars();
    _hasData = IntervalCount() > 0;
    ShowInterval();
    FillTotals();
    Show();
    _info.Show();
    Redraw();
}

// Centres the row of visible bars in the plot frame. With bars 40 wide, a gap of 10 and a frame
// from 0 to 400, three bars have a pitch of 50 and start at 200 - 75 = 125, then 175 and 225. The
// pitch counts a gap after the last bar too, so the bars sit half a gap left of the exact middle.
void CWorkoutStatsChart::LayoutBars() {
    const StatsChartMetrics& m = Metrics();
    // Ten intervals with scroll 2 and maxBars 8 give 8 bars; the lower limit gives 0 for an empty
    // workout.
    _visibleBars = std::clamp(IntervalCount() - _scroll, 0, (int)m.maxBars);
    const int w = _bar->GetWidth(), pitch = w + m.barGap;
    const int firstX = (m.plotFrame.left + m.plotFrame.right) / 2 - pitch * _visibleBars / 2;
    for (int i = 0; i < _visibleBars; ++i) {
        const int x = firstX + pitch * i;
        // The rectangle has the frame's full height, not the bar's, so a touch above a short bar
        // still selects it. DrawBars works out the visible top itself.
        _barRects[(size_t)i] = RECT{x, m.plotFrame.top, x + w, m.plotFrame.bottom};
    }
    UpdateArrows();
}

// Must follow a change of selection or workout, because stepping, repeating and drawing the arrows
// rely on these flags. Of ten intervals, selection 0 allows forward alone and selection 9 back
// alone; with fewer than two intervals both are false.
void CWorkoutStatsChart::UpdateArrows() {
    const int count = IntervalCount();
    _canGoBack = count >= 2 && _selection > 0;
    _canGoForward = count >= 2 && _selection < count - 1;
}

// Writes the selected interval's texts but does not repaint; that is left to the callers. A
// selection outside the intervals empties the date and figures and becomes -1, which makes
// DrawContent leave out the interval's part.
void CWorkoutStatsChart::ShowInterval() {
    if (_selection < 0 || _selection >= IntervalCount()) {
        for (CTextElement& value : _intervalValues) value.SetText(std::wstring());
        _intervalDate.SetText(std::wstring());
        _selection = -1;
        UpdateArrows();
        return;
    }
    const CWorkoutInterval& interval = _workout->_intervals[(size_t)_selection];
    // The number after a blank, on the label's one line.
    _segmentLabel.SetText(LoadUIString(kSegmentString) + L" " + std::to_wstring(_selection + 1));
    _intervalDate.SetText(WorkoutDateText(interval._start));
    const bool treadmill = OnTreadmill();
    std::vector<std::wstring> values;
    values.push_back(DistanceText(interval));
    values.push_back(DurationText(interval._seconds) + L" " + LoadUIString(kTimeString));
    if (treadmill) values.push_back(InclineText(interval));
    values.push_back(PaceText(interval));
    values.push_back(SpeedText(interval));
    if (!treadmill) values.push_back(WithUnit(Fixed(interval._rpm, 0), kRpmString));
    values.push_back(CaloriesText(interval._calories));
    values.push_back(WithUnit(Fixed(interval._mets, 2), kMetsString));
    // The watts of an interval lose their decimals, 149.9 becoming 149, while FillTotals shows one
    // decimal.
    values.push_back(WithUnit(std::to_wstring(WholeNumber(std::trunc(interval._watts))), kWattsString));
    values.push_back(WithUnit(std::to_wstring(interval._heartRate), kHeartRateString));
    // The loop reads nine entries without checking the size, so both kinds of machine must push
    // exactly nine: incline as the third on a treadmill, or rpm as the fifth elsewhere.
    for (int k = 0; k < kChartIntervalValues; ++k) _intervalValues[(size_t)k].SetText(values[(size_t)k]);
}

// All slots are emptied first, so the sixth holds no old text on a treadmill, which fills five,
// and a null workout leaves none filled.
void CWorkoutStatsChart::FillTotals() {
    for (CTextElement& total : _totals) total.SetText(std::wstring());
    if (!_workout) return;
    const CWorkoutInterval& totals = _workout->_totals;
    std::vector<std::wstring> texts;
    texts.push_back(SpeedText(totals));
    if (OnTreadmill()) {
        texts.push_back(WithUnit(Fixed(totals._incline, 1), kTotalInclineString));
    } else {
        texts.push_back(WithUnit(std::to_wstring(totals._level), kLevelString));
        texts.push_back(WithUnit(Fixed(totals._rpm, 0), kRpmString));
    }
    texts.push_back(WithUnit(Fixed(totals._watts, 1), kWattsString));
    texts.push_back(WithUnit(Fixed(totals._mets, 2), kMetsString));
    texts.push_back(WithUnit(std::to_wstring(totals._heartRate), kHeartRateString));
    for (size_t k = 0; k < texts.size(); ++k) _totals[k].SetText(texts[k]);
}

// The program's type picks the scale first, and only a program without a heart-rate or watts
// target falls back to the machine's incline or level. A heart-rate target of 110 is a share of
// 0.5, so with a barHeight of 200 the bar is 100 high. An index outside the intervals gives 0.
int CWorkoutStatsChart::BarHeight(int index) const {
    if (index < 0 || index >= IntervalCount()) return 0;
    const CWorkoutInterval& interval = _workout->_intervals[(size_t)index];
    const double full = Metrics().barHeight;
    const int type = _workout->_programType;
    double share = 0.0;
    if (TypeHasHeartRateTarget(type)) {
        share = interval._targetHeartRate / kFullHeartRate;
    } else if (TypeHasWattsTarget(type)) {
        share = interval._targetWatts / kFullWatts;
    } else if (OnTreadmill()) {
        const int maxIncline = _systemSettings.GetModelMaxIncline();
        // The model's maximum is in hundredths of the interval's unit: with 1500, an incline of
        // 7.5 is 7.5 / 15.0 = 0.5. A maximum of 0 gives an empty bar instead of a division by
        // zero.
        share = maxIncline > 0 ? interval._incline / (maxIncline / 100.0) : 0.0;
    } else {
        share = interval._level / (_systemSettings.IsInductionBrake() ? kInductionLevels : kBrakeLevels);
    }
    const double height = share * full;
    // Targets above the scale's top would run out of the chart.
    if (!std::isfinite(height) || height <= 0.0) return 0;
    // A target of 250 on the 220 scale is a share of 1.14 and is cut to the full height. The
    // finite check above has to come before this cast, since converting a NaN to int is undefined.
    return (int)std::min(height, full);
}

// ---- touch ----

void CWorkoutStatsChart::SelectAt(POINT point) {
    // The slack widens a bar to the left and right only. Where two widened bars overlap, the loop
    // takes the left one, as it stops at the first hit.
    const LONG slack = Metrics().barTouchSlack;
    for (int i = 0; i < _visibleBars; ++i) {
        RECT widened = _barRects[(size_t)i];
        widened.left -= slack;
        widened.right += slack;
        if (!PtInRect(&widened, point)) continue;
        // Bars count from the scroll position: with scroll 2, bar 5 is interval 7, which is
        // labelled 8.
        const int interval = _scroll + i;
        // Mouse moves come here too, so a finger resting on the selected bar causes no rebuilding
        // or repainting. The scroll stays, because a bar that can be touched is already in view.
        if (interval != _selection) {
            _selection = interval;
            UpdateArrows();
            ShowInterval();
            Redraw();
        }
        return;
    }
}

bool CWorkoutStatsChart::SelectNext() {
    if (!_canGoForward) return false;
    ++_selection;
    const int maxBars = Metrics().maxBars;
    // Scrolls just far enough to make the selection the last bar: with 8 bars and scroll 0, going
    // from 7 to 8 gives scroll 1, showing intervals 1 to 8.
    if (_selection >= _scroll + maxBars) _scroll = _selection - maxBars + 1;
    LayoutBars();
    ShowInterval();
    return true;
}

bool CWorkoutStatsChart::SelectPrevious() {
    if (!_canGoBack) return false;
    --_selection;
    // Scrolls back only when the selection passes the left edge, and then makes it the first bar.
    if (_selection < _scroll) _scroll = _selection;
    LayoutBars();
    ShowInterval();
    return true;
}

bool CWorkoutStatsChart::Step(bool forward) { return forward ? SelectNext() : SelectPrevious(); }

// Starts the slow phase after a press has made its own step. Stage 0 is idle, 1 the one-second
// ticks and 2 the fast ones; count is used in stage 1.
void CWorkoutStatsChart::Arm(bool forward) {
    _repeat[forward ? 1 : 0] = Repeat{1, 0};
    SetTimer(forward ? TIMER_CHART_FORWARD : TIMER_CHART_BACK, kRepeatFirstMs, nullptr);
}

// The stage is cleared as well as the timer, because KillTimer does not remove a WM_TIMER already
// in the queue; OnTimer drops such a tick when it finds stage 0.
void CWorkoutStatsChart::Stop(bool forward) {
    _repeat[forward ? 1 : 0] = Repeat{};
    if (m_hWnd) KillTimer(forward ? TIMER_CHART_FORWARD : TIMER_CHART_BACK);
}

void CWorkoutStatsChart::PressArrows(POINT point) {
    const StatsChartMetrics& m = Metrics();
    for (bool forward : {true, false}) {
        // Moves inside a held arrow come here as well; without this test each of them would add a
        // step to those of the timer.
        if (IsRepeating(forward)) continue;
        const RECT& touch = forward ? m.forwardArrowTouch : m.backArrowTouch;
        if (!PtInRect(&touch, point) || !Step(forward)) continue;
        // The timer starts only if another step is possible, so a press that reaches the end
        // leaves nothing running.
        if (forward ? _canGoForward : _canGoBack) Arm(forward);
        Redraw();
    }
}

void CWorkoutStatsChart::OnLButtonDown(UINT, CPoint point) {
    SelectAt(point);
    PressArrows(point);
}

void CWorkoutStatsChart::OnMouseMove(UINT flags, CPoint point) {
    CBaseWnd::OnMouseMove(flags, point);
    SelectAt(point);
    const StatsChartMetrics& m = Metrics();
    for (bool forward : {true, false}) {
        const RECT& touch = forward ? m.forwardArrowTouch : m.backArrowTouch;
        // Done before PressArrows below: a finger that slides off an arrow ends its repeat, and
        // one that slides back on steps at once and begins again with the slow phase.
        if (IsRepeating(forward) && !PtInRect(&touch, point)) Stop(forward);
    }
    if (flags & MK_LBUTTON) PressArrows(point);
}

// Both repeats end wherever the release happens, even outside the arrows.
void CWorkoutStatsChart::OnLButtonUp(UINT, CPoint point) {
    SelectAt(point);
    Stop(false);
    Stop(true);
}

void CWorkoutStatsChart::OnTimer(UINT_PTR id) {
    if (id != TIMER_CHART_BACK && id != TIMER_CHART_FORWARD) return;
    const bool forward = id == TIMER_CHART_FORWARD;
    Repeat& repeat = _repeat[forward ? 1 : 0];
    // Stage 0 means a tick left over from a stopped repeat; a failed step means there is no
    // interval left in that direction.
    if (repeat.stage == 0 || !Step(forward)) {
        Stop(forward);
        return;
    }
    Redraw();
    // Stops with the step that reaches the end instead of waiting for one more tick to fail.
    if (!(forward ? _canGoForward : _canGoBack)) {
        Stop(forward);
        return;
    }
    // The third slow tick brings count to 3 and moves to stage 2. SetTimer with the same id
    // replaces the running timer, so the one-second ticks end here.
    if (repeat.stage == 1 && ++repeat.count >= kRepeatTicksBeforeFast) {
        repeat.stage = 2;
        SetTimer(id, kRepeatFastMs, nullptr);
    }
}

// Posted rather than sent, so the click handler returns before the page acts on the request.
LRESULT CWorkoutStatsChart::OnButton(WPARAM, LPARAM index) {
    if ((int)index == kInfoIndex) ::PostMessageW(::GetParent(m_hWnd), WM_CHART_HELP, 0, 0);
    return 0;
}

// ---- drawing ----

void CWorkoutStatsChart::Redraw() {
    // FALSE leaves out erasing the background. Before Create there is no window to invalidate.
    if (m_hWnd) Invalidate(FALSE);
}

void CWorkoutStatsChart::DressStackedTexts() {
    int pitch = 0;
    // The program name's line ends where the date's begins, one step below.
    CTextStyle* name = TextStyle(userstyles::kProgramName);
    LOGFONTW font = name->GetFont();
    const LONG step = Metrics().intervalDate.y - g_layoutMetrics->menu.statsChartTitle.y;
    // With the name at y 40 and the date at y 64, the step is 24 and a font height of 30 is cut to
    // 24.
    if (font.lfHeight > step) font.lfHeight = step;
    _nameInStep.SetFont(font, name->GetColour());
    // If CellFittedStyle returns false, the name keeps its plain style, without the height limit
    // of _nameInStep. The fitted styles are members because the text elements are handed their
    // addresses.
    _programName.SetTextStyle(CellFittedStyle(_nameInStep, &_stackedName, &pitch) ? &_stackedName : name);
    CTextStyle* figures = TextStyle(userstyles::kDay);
    if (CellFittedStyle(*figures, &_stackedFigures, &pitch)) figures = &_stackedFigures;
    for (CTextElement& value : _intervalValues) value.SetTextStyle(figures);
    for (CTextElement& total : _totals) total.SetTextStyle(figures);
}

// Fits the styles before drawing any text. The title, the totals and the bars do not depend on a
// selection; the date, figures, labels and arrows need a valid one.
void CWorkoutStatsChart::DrawContent(HDC back) {
    const StatsChartMetrics& m = Metrics();
    DressStackedTexts();
    RECT drawn;
    if (_hasData && _selection >= 0 && _selection < IntervalCount()) {
        _intervalDate.Draw(&drawn, back, 0, 0);
        for (CTextElement& value : _intervalValues) value.Draw(&drawn, back, 0, 0);
        _segmentLabel.Draw(&drawn, back, 0, 0);
        _programName.Draw(&drawn, back, 0, 0);
        if (_canGoForward) _forwardArrow->Draw(back, m.forwardArrow.x, m.forwardArrow.y, true);
        if (_canGoBack) _backArrow->Draw(back, m.backArrow.x, m.backArrow.y, true);
    }
    _title.Draw(&drawn, back, 0, 0);
    for (int k = 0; k < TotalCount(); ++k) _totals[(size_t)k].Draw(&drawn, back, 0, 0);
    DrawBars(back);
}

void CWorkoutStatsChart::DrawBars(HDC dc) {
    const StatsChartMetrics& m = Metrics();
    for (int i = 0; i < _visibleBars; ++i) {
        const int interval = _scroll + i;
        CImage* image = interval == _selection ? _selectedBar : _bar;
        const RECT& bar = _barRects[(size_t)i];
        // Bars grow upwards from a common base line: with the frame's top at 100, barHeight 200
        // and a bar 50 high, the image starts at y 250.
        const int top = bar.top + m.barHeight - BarHeight(interval);
        image->DrawStretched(dc, bar.left, top, bar.right, bar.bottom, 0, 0, image->GetWidth(), image->GetHeight(),
                             true);
        // One text element serves all the bars, so its text and place are set anew before each
        // draw.
        _barNumber.SetText(std::to_wstring(interval + 1));
        _barNumber.SetPosition((bar.left + bar.right) / 2, bar.bottom + m.barNumberGap, kAnchorCentreTop,
                               kTextCentreTop);
        RECT drawn;
        _barNumber.Draw(&drawn, dc, 0, 0);
    }
}
