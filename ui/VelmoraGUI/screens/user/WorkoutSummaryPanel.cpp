// CWorkoutSummaryPanel.
#include "WorkoutSummaryPanel.h"

#include "UserMessages.h"
#include "UserStyles.h"
#include "WorkoutTexts.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/TextStyle.h"
#include "foundation/layout/LayoutMetrics.h"
#include "programs/ProgramTable.h"
#include "records/Workout.h"

#include "gui/CPaintDC.h"

namespace {

constexpr int kPanelImage = 165;
constexpr int kPageBackground = 104;
constexpr int kTitleString = 155;
constexpr int kNoWorkoutString = 175;
constexpr int kTimeString = 56;
constexpr int kStoppedByUser = 284;
constexpr int kNoHeartRate = 281;
constexpr int kVo2MaxString = 278;
// Ratings of score index 0 to 5.
constexpr int kRatings[] = {277, 65, 66, 67, 68, 69};
constexpr int kValueStep = 30;
// The score must stay the last entry of _values: DrawContent draws the entries before it for any
// workout and this one only when ShowsScore agrees.
constexpr int kScoreValue = 4;

}  // namespace

CWorkoutSummaryPanel::CWorkoutSummaryPanel()
    : _workout(nullptr), _touchX(0), _touchY(0), _panel(GetImage(g_imageModule, kPanelImage)),
      _pageBackground(GetImage(g_imageModule, kPageBackground)) {
    SetPaintUnder(PaintUnder::kParent);
}

// Sets styles and places only; the texts arrive with SetWorkout.
BOOL CWorkoutSummaryPanel::Create(CWnd* parent, int left, int top, int right, int bottom) {
    BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    const SummaryPanelMetrics& m = g_layoutMetrics->menu.summaryPanel;
    CTextStyle* heading = TextStyle(userstyles::kHeading);
    CTextStyle* day = TextStyle(userstyles::kDay);
    _title.SetTextStyle(heading);
    _title.SetPosition(m.anchors[0].x, m.anchors[0].y, kAnchorCentreTop, kTextCentreTop);
    _dateLine.SetTextStyle(heading);
    _dateLine.SetPosition(m.anchors[1].x, m.anchors[1].y, kAnchorCentreTop, kTextCentreTop);
    _secondLine.SetTextStyle(heading);
    _secondLine.SetPosition(m.anchors[2].x, m.anchors[2].y, kAnchorCentreTop, kTextCentreTop);
    _noWorkout.SetTextStyle(day);
    _noWorkout.SetBoundingRect(m.noWorkoutRect.left, m.noWorkoutRect.top, m.noWorkoutRect.right, m.noWorkoutRect.bottom,
                               kAnchorLeftTop, kTextCentreTop);
    // The rows stand 30 apart, so the fourth is 90 below the anchor. The score is placed by the
    // loop too, but then gets a rectangle below, in which its longer text can wrap.
    for (int i = 0; i < kSummaryValueCount; ++i) {
        _values[(size_t)i].SetTextStyle(day);
        _values[(size_t)i].SetPosition(m.anchors[3].x, m.anchors[3].y + kValueStep * i, kAnchorCentreTop,
                                       kTextCentreTop);
    }
    _values[kScoreValue].SetBoundingRect(m.scoreRect.left, m.scoreRect.top, m.scoreRect.right, m.scoreRect.bottom,
                                         kAnchorLeftTop, kTextCentreTop);
    return created;
}

// Builds the texts once from the workout, so later changes to its figures appear only after
// another call. With null the old figures stay in their elements, but DrawContent shows the
// no-workout text in their place.
void CWorkoutSummaryPanel::SetWorkout(CWorkout* workout) {
    _workout = workout;
    // The wrapped texts' lines as far apart in Chinese and Japanese as in the other languages.
    CTextStyle* day = TextStyle(userstyles::kDay);
    _noWorkout.SetStackedTextStyle(day, &_stackedDay);
    _values[kScoreValue].SetStackedTextStyle(day, &_stackedDay);
    _noWorkout.SetStringId(kNoWorkoutString);
    _title.SetStringId(kTitleString);
    if (_workout) FillTexts();
    if (m_hWnd) Invalidate(FALSE);
}

// The null test comes first, so this may be asked at any time, also before a workout is set.
bool CWorkoutSummaryPanel::ShowsScore() const { return _workout && TypeHasScore(_workout->_programType); }

// Needs a workout; SetWorkout calls it only when there is one. A program without a score gets an
// empty fifth value, which clears the score of the workout shown before.
void CWorkoutSummaryPanel::FillTexts() {
    const CWorkoutInterval& totals = _workout->_totals;
    _dateLine.SetText(WorkoutDateText(totals._start));
    _secondLine.SetText(std::wstring());
    _values[0].SetText(DistanceText(totals));
    _values[1].SetText(DurationText(totals._seconds) + L" " + LoadUIString(kTimeString));
    _values[2].SetText(PaceText(totals));
    _values[3].SetText(CaloriesText(totals._calories));
    _values[kScoreValue].SetText(ShowsScore() ? ScoreText() : std::wstring());
}

// The scores 0 and -1 are markers, not measurements, and each gives a message in place of a
// number. A score of 42.5 with index 3 gives "42.5 ", string 278 and, in brackets, string 67.
std::wstring CWorkoutSummaryPanel::ScoreText() const {
    const double score = _workout->_score;
    if (score == 0.0) return LoadUIString(kStoppedByUser);
    if (score == -1.0) return LoadUIString(kNoHeartRate);
    std::wstring text = Fixed(score, 1) + L" " + LoadUIString(kVo2MaxString);
    // A score index the store never writes gets no rating.
    const int index = _workout->_scoreIndex;
    if (index >= 0 && index < (int)std::size(kRatings)) text += L" (" + LoadUIString(kRatings[index]) + L")";
    return text;
}

void CWorkoutSummaryPanel::DrawContent(HDC back) {
    const int w = GetWidth(), h = GetHeight();
    RECT screen;
    GetWindowRect(&screen);
    // The source rectangle is the panel's own place on the screen, so the piece of page background
    // behind it continues the picture around it. A panel of 200 by 100 at (300, 200) copies the
    // part from (300, 200) to (500, 300). The panel image goes on top, so this has to come first.
    _pageBackground->DrawStretched(back, 0, 0, w, h, screen.left, screen.top, screen.left + w, screen.top + h, false);
    _panel->Draw(back, 0, 0, true);
    RECT drawn;
    _title.Draw(&drawn, back, 0, 0);
    if (!_workout) {
        _noWorkout.Draw(&drawn, back, 0, 0);
    } else {
        _dateLine.Draw(&drawn, back, 0, 0);
        _secondLine.Draw(&drawn, back, 0, 0);
        for (int i = 0; i < kScoreValue; ++i) _values[(size_t)i].Draw(&drawn, back, 0, 0);
        if (ShowsScore()) _values[kScoreValue].Draw(&drawn, back, 0, 0);
    }
}

void CWorkoutSummaryPanel::OnLButtonDown(UINT, CPoint point) {
    _touchX = point.x;
    _touchY = point.y;
}

// The page is told on release, not on press. The message is posted, so this handler has returned
// before the page reacts.
void CWorkoutSummaryPanel::OnLButtonUp(UINT, CPoint) { ::PostMessageW(::GetParent(m_hWnd), WM_SUMMARY_TOUCHED, 0, 0); }
