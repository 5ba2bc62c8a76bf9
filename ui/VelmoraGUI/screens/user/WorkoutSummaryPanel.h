// CWorkoutSummaryPanel: the user page's small panel that sums up one stored
// workout (date, distance, time, pace, calories, and for a fitness test its
// VO2max score with the rating), or says that the chosen days hold none.
// The page hands it a workout it keeps alive while the panel shows it (null:
// the no-workout text); a touch posts WM_SUMMARY_TOUCHED to the page.
// GUI thread.
#pragma once

#include "foundation/ProgramGlobals.h"
#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/BaseWnd.h"

#include <array>

class CImage;
class CWorkout;

constexpr int kSummaryValueCount = 5;

class CWorkoutSummaryPanel : public CTimerWnd {
public:
    CWorkoutSummaryPanel();

    using CBaseWnd::Create;
    BOOL Create(CWnd* parent, int left, int top, int right, int bottom) override;
    virtual void SetWorkout(CWorkout* workout);

    void DrawContent(HDC dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

    CWorkout* GetWorkout() const { return _workout; }
    const CTextElement& DateLine() const { return _dateLine; }
    const CTextElement& Value(int i) const { return _values[(size_t)i]; }
    bool ShowsScore() const;

private:
    void FillTexts();
    std::wstring ScoreText() const;

    CWorkout* _workout;
    int _touchX;
    int _touchY;
    CTextElement _title;
    CTextElement _noWorkout;
    CTextElement _dateLine;
    CTextElement _secondLine;
    std::array<CTextElement, kSummaryValueCount> _values;
    CTextStyle _stackedDay;  // the wrapped texts in Chinese and Japanese (CTextElement::SetStackedTextStyle)
    CImage* _panel;
    CImage* _pageBackground;
};
