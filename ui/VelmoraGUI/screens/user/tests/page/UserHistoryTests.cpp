// The history of stored workouts, its chart, the repeat of a workout and the
// result view.
#include "UserPageTestSupport.h"

#include "LayoutCheck.h"

#include "foundation/LanguageStrings.h"
#include "screens/user/UserMessages.h"

namespace userpagetest {
namespace {

// Every history test works on slot 2, selected and current before the page opens; workouts saved
// on another slot must not appear.
class HistoryTest : public UserPageTest {
protected:
    HistoryTest() {
        SetUserSlots(2);
        _systemSettings.SetCurrentUser(2);
    }
    // Touches the calendar cell holding `day` (column 0: the week of that row).
    void TouchCell(int column, int row) {
        // The point is the grid's origin plus whole cell steps plus half the touch size, which is
        // the middle of the cell's touch area. It is in the calendar's own client coordinates, as
        // the messages go directly to that window.
        const CalendarMetrics& m = g_layoutMetrics->menu.calendar;
        const int x = m.selection.x + m.cellStep.cx * column + m.cellTouch.cx / 2;
        const int y = m.selection.y + m.cellStep.cy * row + m.cellTouch.cy / 2;
        page->History().Calendar().SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
        page->History().Calendar().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        Pump();
    }
    // Searches from column 1, because column 0 stands for the week. Only the low byte of CellDay
    // is compared: a cell shared by the 24th and the 31st holds 31 * 256 + 24 = 7960, whose low
    // byte is 24, so it is found as day 24 and not as day 31. A day without a cell fails the test
    // but does not stop it.
    void TouchDay(int day) {
        for (int c = 1; c < kCalendarColumns; ++c)
            for (int r = 0; r < kCalendarRows; ++r)
                if ((page->History().Calendar().CellDay(c, r) & 0xFF) == day) return TouchCell(c, r);
        ADD_FAILURE() << "no cell for day " << day;
    }
    // Gives the page the summary's message directly, so no touch position is involved and it also
    // works where the summary would not send it.
    void TouchSummary() {
        page->SendMessage(WM_SUMMARY_TOUCHED, 0, 0);
        Pump();
    }
};

// The history tab in place of the profile: the profile's texts, which the
// calendar now stands over, are gone from the screen with the page's
// repaint, and the layout check finds nothing left of them.
TEST_F(HistoryTest, TheProfilesTextsGoWhenTheHistoryTabReplacesIt) {
    Open(USER_PROFILE);
    Press(USER_HISTORY_TAB);
    std::string findings;
    // Joined into one string so that a failure lists all the findings at once.
    for (const std::string& f : testsupport::LayoutFindings()) findings += f + "\n";
    EXPECT_EQ(findings, "");
}

TEST_F(HistoryTest, PreviousFromTheFirstOfThreeShowsTheThird) {
    for (int hour : {7, 9, 18}) SaveWorkoutOn(2, Date(2026, 12, 3, hour), 3, 2);
    // Another user's workout on the same day; the count of three below shows that it is left out.
    SaveWorkoutOn(3, Date(2026, 12, 3, 8));
    Open(USER_HISTORY);
    TouchDay(3);
    ASSERT_EQ(page->History().Workouts().size(), 3u);
    EXPECT_EQ(page->History().PositionText().GetText(), L"1 of 3");
    EXPECT_TRUE(Shows(USER_NEXT_WORKOUT));
    EXPECT_TRUE(Visible(&page->History().Summary()));
    // The position wraps at both ends: Previous goes from index 0 to index 2, and Next from there
    // back to 0.
    Press(USER_PREVIOUS_WORKOUT);
    EXPECT_EQ(page->History().PositionText().GetText(), L"3 of 3");
    // The addresses are compared: the summary points into the page's list and keeps no copy, so
    // the pointer must be renewed whenever the list is reloaded.
    EXPECT_EQ(page->History().Summary().GetWorkout(), &page->History().Workouts()[2]);
    Press(USER_NEXT_WORKOUT);
    EXPECT_EQ(page->History().PositionText().GetText(), L"1 of 3");

    // A day without workouts: the panel's no-workout text, no position.
    TouchDay(4);
    EXPECT_TRUE(page->History().Workouts().empty());
    EXPECT_TRUE(Visible(&page->History().Summary()));
    EXPECT_EQ(page->History().Summary().GetWorkout(), nullptr);
    EXPECT_EQ(page->History().PositionText().GetText(), L"");
    EXPECT_FALSE(Shows(USER_NEXT_WORKOUT));
}

TEST_F(HistoryTest, ASplitCellLoadsBothOfItsDays) {
    // January 2027 needs a sixth week: the 31st shares the cell of the 24th.
    SaveWorkoutOn(2, Date(2027, 1, 24, 9));
    SaveWorkoutOn(2, Date(2027, 1, 31, 9));
    Open(USER_HISTORY);
    page->History().Calendar().NextMonth();
    Pump();
    // 1 January 2027 is a Friday, so the Sundays are 3, 10, 17, 24 and 31. Column 1 is Sunday and
    // the 24th falls in row 4; the 31st would need row 5 and goes into the high byte of the same
    // cell.
    ASSERT_EQ(page->History().Calendar().CellDay(1, 4), 31 * 256 + 24);
    TouchCell(1, 4);
    EXPECT_EQ(page->History().Workouts().size(), 2u);
    TouchCell(0, 4);  // the week
    EXPECT_EQ(page->History().Workouts().size(), 2u);
}

TEST_F(HistoryTest, BackFromTheChartKeepsTheMonthAndClearsTheSelectionKey32KeepsBoth) {
    SaveWorkoutOn(2, Date(2026, 11, 20, 9));
    // A second workout on the day, so that keeping the shown one can be told from falling back to
    // the first.
    SaveWorkoutOn(2, Date(2026, 11, 20, 10));
    Open(USER_PROFILE);
    Press(USER_HISTORY_TAB);
    page->History().Calendar().PreviousMonth();
    TouchDay(20);
    Press(USER_NEXT_WORKOUT);
    TouchSummary();
    EXPECT_EQ(page->SubView(), SUBVIEW_CHART);
    EXPECT_TRUE(Visible(&page->History().Chart()));
    EXPECT_FALSE(Visible(&page->History().Calendar()));
    EXPECT_TRUE(Shows(MENU_GO));
    EXPECT_FALSE(Shows(USER_PROFILE_TAB));

    // The key returns with month and selected day kept; columns from 1 up are days.
    Key(kConsoleKeyBack);
    EXPECT_EQ(page->SubView(), SUBVIEW_HISTORY);
    EXPECT_EQ(page->History().Calendar().ShownMonth().wMonth, 11);
    EXPECT_GE(page->History().Calendar().SelectedColumn(), 1);
    EXPECT_FALSE(Shows(MENU_GO));
    EXPECT_TRUE(Shows(USER_PROFILE_TAB));

    TouchSummary();
    Press(MENU_BACK);
    EXPECT_EQ(Sent(WM_CONSOLE_BACK), 0);
    EXPECT_EQ(page->SubView(), SUBVIEW_HISTORY);
    EXPECT_EQ(page->History().Calendar().ShownMonth().wMonth, 11);
    // -1 means no cell is selected. The loaded list and the position in it outlive the selection,
    // so the summary still shows the second workout.
    EXPECT_EQ(page->History().Calendar().SelectedColumn(), -1);
    EXPECT_TRUE(Visible(&page->History().Summary()));
    EXPECT_EQ(page->History().Summary().GetWorkout(), &page->History().Workouts()[1]);
    EXPECT_EQ(page->History().PositionText().GetText(), L"2 of 2");
    EXPECT_TRUE(Shows(USER_NEXT_WORKOUT));
    // From the chart the button went back one view; from the history it leaves the page.
    Press(MENU_BACK);
    EXPECT_EQ(Sent(WM_CONSOLE_BACK), 1);
}

// The shared back button stays up from view to view; outside its round
// picture each view's own page picture must show, not the one before.
TEST_F(HistoryTest, TheBackButtonShowsEachViewsPictureAroundIt) {
    SaveWorkoutOn(2, Date(2026, 12, 3, 9));
    Open(USER_PROFILE);
    RECT back;
    Shared(MENU_BACK)->GetWindowRect(&back);
    const POINT corner{back.left + 1, back.top + 1};
    // Reads the expected colour from the picture itself, at the same coordinates as on the screen,
    // which holds only while the picture is drawn from the screen's top left corner. The bitmap is
    // deselected before the DC is deleted, since the image still owns it.
    const auto pictureAt = [&](int id) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, GetImage(g_imageModule, id)->GetBitmap());
        const COLORREF colour = GetPixel(dc, corner.x, corner.y);
        SelectObject(dc, old);
        DeleteDC(dc);
        return colour;
    };
    ASSERT_TRUE(Shows(MENU_BACK));
    EXPECT_EQ(Pixel(corner.x, corner.y), pictureAt(619));
    Press(USER_HISTORY_TAB);
    EXPECT_EQ(Pixel(corner.x, corner.y), pictureAt(638));
    TouchDay(3);
    TouchSummary();
    ASSERT_EQ(page->SubView(), SUBVIEW_CHART);
    // The chart stands on the same picture as the history, so the expected number does not change.
    EXPECT_EQ(Pixel(corner.x, corner.y), pictureAt(638));
    Key(kConsoleKeyBack);
    EXPECT_EQ(Pixel(corner.x, corner.y), pictureAt(638));
}

TEST_F(HistoryTest, GoRepeatsTheShownWorkoutOnceAndNotACourseThatIsNotInstalled) {
    SaveWorkoutOn(2, Date(2026, 12, 5, 9), 13, 2, L"No Such Valley");
    SaveWorkoutOn(2, Date(2026, 12, 5, 10), 3, 2);
    Open(USER_HISTORY);
    TouchDay(5);
    TouchSummary();
    EXPECT_EQ(page->History().Chart()._programName.GetText(), L"No Such Valley");
    EXPECT_FALSE(Shows(MENU_GO));
    // Pressed although hidden, to show that the page itself refuses the repeat and does not rely
    // on the button being out of reach.
    Press(MENU_GO);
    EXPECT_EQ(Sent(WM_WORKOUT_REPEAT), 0);
    Press(USER_NEXT_WORKOUT);
    EXPECT_EQ(page->History().Chart()._programName.GetText(), LoadUIString(14));
    ASSERT_TRUE(Shows(MENU_GO));
    Press(MENU_GO);
    // The second press must do nothing: after a repeat has been asked for, the page ignores
    // presses until it is shown again.
    Press(MENU_GO);
    ASSERT_EQ(Sent(WM_WORKOUT_REPEAT), 1);
    const guitest::Seen repeat = parent.Of(WM_WORKOUT_REPEAT).back();
    // The message carries addresses of the page's own workout and of the user's record, so whoever
    // handles it depends on the list staying as it is.
    EXPECT_EQ(repeat.wParam, (WPARAM)&page->History().Workouts()[1]);
    EXPECT_EQ(repeat.lParam, (LPARAM)&g_users[2]);
    // Once it shows again, the page takes presses again.
    Open(USER_HISTORY);
    Press(MENU_BACK);
    EXPECT_EQ(Sent(WM_CONSOLE_BACK), 1);
}

TEST_F(UserPageTest, TheResultViewShowsTheSummaryOnlyAndLeavesOnBackOrKey32) {
    CWorkout finished;
    finished._programType = 9;
    finished._totals._start = Today();
    page->ShowWorkoutResult(finished);
    Pump();
    EXPECT_EQ(page->EntryMode(), USER_RESULT);
    EXPECT_EQ(page->History().Summary().GetWorkout(), &page->History().Result());
    EXPECT_EQ(page->History().Chart()._programName.GetText(), LoadUIString(17));
    // The result view already counts as the chart's sub-view and has its title filled in, yet
    // touching the summary must not bring the chart up.
    page->SendMessage(WM_SUMMARY_TOUCHED, 0, 0);
    Pump();
    EXPECT_FALSE(Visible(&page->History().Chart()));
    EXPECT_EQ(page->SubView(), SUBVIEW_CHART);
    EXPECT_GE(Sent(WM_CONSOLE_ACTIVITY), 1);
    Key(kConsoleKeyBack);
    EXPECT_EQ(Sent(WM_CONSOLE_BACK), 1);
    Press(MENU_BACK);
    EXPECT_EQ(Sent(WM_CONSOLE_BACK), 2);
}

// Each workout carries the title "Alpine Lake", but only code 13 may show it. Code 5 gives text 8
// followed by " 2", and the codes 17 and -1 give an empty name.
TEST_F(UserPageTest, TheChartTitleNamesTheProgramByItsCode) {
    struct Case {
        int code;
        std::wstring name;
    } cases[] = {{0, LoadUIString(87)},
                 {5, LoadUIString(8) + L" 2"},
                 {7, LoadUIString(12)},
                 {12, LoadUIString(99)},
                 {13, L"Alpine Lake"},
                 {14, LoadUIString(269)},
                 {17, L""},
                 {-1, L""}};
    for (const Case& c : cases) {
        CWorkout workout;
        workout._programType = c.code;
        workout._title = L"Alpine Lake";
        // No pump is needed: the title is set before the call returns.
        page->ShowWorkoutResult(workout);
        EXPECT_EQ(page->History().Chart()._programName.GetText(), c.name) << c.code;
    }
}

}  // namespace
}  // namespace userpagetest
