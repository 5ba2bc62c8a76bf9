// The notices part on its own, in a plain page with the shared message
// popup: the heart-rate notice and its timer, a control's label (the zoom
// or the help), the banner's place.
#include "WorkoutPageTestSupport.h"

#include "foundation/layout/LayoutMetrics.h"
#include "screens/workout/screen/WorkoutMessages.h"

#include <gtest/gtest.h>

using namespace workoutpagetest;

namespace {

constexpr int kHeartRateProgram = 16, kSprintProgram = 7;

class NoticesPartTest : public PartTest {
protected:
    NoticesPartTest() {
        pageHost = std::make_unique<CPageWnd>(Main());
        keypads = std::make_unique<CWorkoutKeypads>(view);
        readouts = std::make_unique<CWorkoutReadouts>(view);
        question = std::make_unique<CQuestionPopup>();
        keypads->CreateMain(pageHost.get());
        const RECT& q = g_layoutMetrics->workout.questionPopupRect;
        question->Create(pageHost.get(), q.left, q.top, q.right, q.bottom);
        question->Hide();
        notices = std::make_unique<CWorkoutNotices>(view, *question, *readouts, keypads->Incline());
        notices->CreateTicker(pageHost.get());
        notices->CreateOverlays(pageHost.get());
        keypads->Begin();
        pageHost->Show();
        Pump();
    }
    ~NoticesPartTest() override {
        notices.reset();
        question.reset();
        readouts.reset();
        keypads.reset();
        pageHost.reset();
    }

    // WM_VALUE_INFO for a label in the middle of `keypad`.
    void TouchLabel(CNumericKeypad& keypad) {
        const RECT label{0, 0, 20, 20};
        notices->OnMessage(WM_VALUE_INFO, (WPARAM)&keypad, (LPARAM)&label, true);
        Pump();
    }

    std::unique_ptr<CPageWnd> pageHost;
    std::unique_ptr<CWorkoutKeypads> keypads;
    std::unique_ptr<CWorkoutReadouts> readouts;
    std::unique_ptr<CQuestionPopup> question;
    std::unique_ptr<CWorkoutNotices> notices;
};

// The heart-rate notice opens the question popup at the notice's place over
// the page's children; its own timer, and no other, closes it and puts the
// popup back where the program change expects it.
TEST_F(NoticesPartTest, TheHeartRateNoticesTimerPutsThePopupBack) {
    const WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    notices->OnMessage(WM_PROGRAM_HEART_RATE_NOTICE, 0, 0, true);
    Pump();
    EXPECT_TRUE(question->IsWindowVisible());
    EXPECT_EQ(question->GetMode(), QuestionMode::kHeartRateNotice);
    EXPECT_TRUE(controlstest::SameRect(question->GetRect(), m.heartRateNoticeRect));
    notices->OnTimer(TIMER_HEART_RATE_NOTICE + 1);
    EXPECT_TRUE(question->IsWindowVisible());
    notices->OnTimer(TIMER_HEART_RATE_NOTICE);
    EXPECT_FALSE(question->IsWindowVisible());
    EXPECT_TRUE(controlstest::SameRect(question->GetRect(), m.questionPopupRect));
}

// A heart-rate program's target label opens the zoom; any other label, or
// the same one in another program, its control's help.
TEST_F(NoticesPartTest, OnlyTheHeartRateTargetsLabelOpensTheZoom) {
    struct Case {
        int program;
        bool target, zoom;
    };
    for (const Case& c : {Case{kHeartRateProgram, true, true}, Case{kHeartRateProgram, false, false},
                          Case{PROGRAM_MANUAL, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.program << " " << c.target);
        settings._programNumber = c.program;
        g_pageShared._messagePopup->Hide();
        notices->Zoom().Hide();
        CNumericKeypad& keypad = c.target ? keypads->Incline() : keypads->Speed();
        TouchLabel(keypad);
        EXPECT_EQ(notices->Zoom().IsWindowVisible(), c.zoom);
        EXPECT_EQ(g_pageShared._messagePopup->IsWindowVisible(), !c.zoom);
        if (!c.zoom) {
            EXPECT_EQ(g_pageShared._messagePopup->GetTitle().GetStringId(), keypad.GetHelpTitleId());
        }
    }
}

// The banner: at the sprint program's place over the readouts, or the usual
// one; the course video's modes move it.
TEST_F(NoticesPartTest, TheBannersPlace) {
    const WorkoutScreenMetrics& m = g_layoutMetrics->workout;
    settings._programNumber = kSprintProgram;
    notices->Begin();
    EXPECT_TRUE(controlstest::SameRect(notices->Banner().GetRect(), m.childRectG));
    settings._programNumber = PROGRAM_MANUAL;
    notices->Begin();
    EXPECT_TRUE(controlstest::SameRect(notices->Banner().GetRect(), m.childRectD));
    struct Case {
        int mode;
        const RECT* place;
    };
    for (const Case& c :
         {Case{1, &m.childRectF}, Case{0, &m.childRectF}, Case{2, &m.childRectD}, Case{3, &m.childRectF}}) {
        notices->FitBannerToVideo(c.mode);
        EXPECT_TRUE(controlstest::SameRect(notices->Banner().GetRect(), *c.place)) << c.mode;
    }
}

// The hold-grips notice blinks on the ticker until the program takes it
// back; a course message shows only on the program view.
TEST_F(NoticesPartTest, HoldGripsAndCourseMessages) {
    notices->OnMessage(WM_PROGRAM_HOLD_GRIPS, 1, 0, true);
    EXPECT_NE(notices->Ticker().GetMode(), CMessageTicker::kIdle);
    notices->OnMessage(WM_PROGRAM_HOLD_GRIPS, 0, 0, true);
    EXPECT_EQ(notices->Ticker().GetMode(), CMessageTicker::kIdle);
    notices->OnMessage(WM_QV_MESSAGE, 0, 1, false);
    EXPECT_FALSE(notices->Banner().IsBusy());
    notices->OnMessage(WM_QV_MESSAGE, 0, 1, true);
    EXPECT_TRUE(notices->Banner().IsBusy());
    notices->Clear();
    EXPECT_FALSE(notices->Banner().IsBusy());
}

}  // namespace
