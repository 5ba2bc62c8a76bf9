// The program change on its own, a plain window standing in for the page:
// the lists' places from the program table, and what an answer leaves to
// the page.
#include "WorkoutPageTestSupport.h"

#include "programs/ProgramTable.h"
#include "screens/workout/screen/WorkoutMessages.h"

#include <gtest/gtest.h>

#include <vector>

using namespace workoutpagetest;

namespace {

class ProgramChangePartTest : public PartTest {
protected:
    ProgramChangePartTest() {
        const RECT& r = g_layoutMetrics->workout.questionPopupRect;
        question.Create(&host, r.left, r.top, r.right, r.bottom);
        change.CreateTabs(&host);
        change.CreateValueBox(&host);
        settings._programNumber = PROGRAM_MANUAL;
        settings._programLevel = 4;
    }

    CWorkoutProgramChange::Outcome Answer(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        const CWorkoutProgramChange::Outcome outcome = change.OnMessage(message, wParam, lParam);
        Pump();
        return outcome;
    }

    CQuestionPopup question;
    CWorkoutProgramChange change{view, question};
};

// A list's button asks for the program at its place on the machine; an
// empty place asks for none and opens the level box.
TEST_F(ProgramChangePartTest, AListsButtonAsksForTheProgramAtItsPlace) {
    struct Case {
        tagMACHINE_TYPE machine;
        QuestionMode list;
        int button, program;  // -1: none asked for
    };
    const Case cases[] = {
        {MACHINE_TREADMILL, QuestionMode::kProgramChoice, 2, PROGRAM_MANUAL},
        {MACHINE_TREADMILL, QuestionMode::kProgramChoice, 4, PROGRAM_FAT_BURN},
        {MACHINE_ELLIPTICAL, QuestionMode::kProgramChoice, 7, PROGRAM_CUSTOM3},
        {MACHINE_TREADMILL, QuestionMode::kGoalChoice, 2, PROGRAM_5K},
        {MACHINE_BIKE, QuestionMode::kGoalChoice, 2, PROGRAM_20K},
        {MACHINE_BIKE, QuestionMode::kGoalChoice, 4, PROGRAM_30K},
        {MACHINE_VERTAN, QuestionMode::kGoalChoice, 4, PROGRAM_10K},
        {MACHINE_TREADMILL, QuestionMode::kGoalChoice, 7, PROGRAM_DISTANCE_GOAL},
        {MACHINE_TREADMILL, QuestionMode::kGoalChoice, 3, -1},
        {MACHINE_TREADMILL, QuestionMode::kGoalChoice, 6, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.machine << " " << (int)c.list << " " << c.button);
        _systemSettings.SetMachineType(c.machine);
        change.ValueBox().Hide();
        change.OnTab(8);  // asks for the manual program on the running course, or opens the list
        const int before = change.RequestedProgram();
        EXPECT_EQ(Answer(WM_QUESTION_CHOICE, (WPARAM)c.button, (LPARAM)c.list),
                  CWorkoutProgramChange::Outcome::Nothing);
        if (c.program >= 0) {
            EXPECT_EQ(change.RequestedProgram(), c.program);
        } else {
            EXPECT_EQ(change.RequestedProgram(), before);
            EXPECT_TRUE(change.ValueBox().IsWindowVisible());
        }
    }
}

// The lists' captions and the program a button asks for read one column of
// the program table: a program its row leaves out of the lists shows in
// neither and is asked for by no button (its place asks for nothing, as an
// empty place does); one its row moves shows and is asked for at its new
// place.
TEST_F(ProgramChangePartTest, TheListsShowAndAnswerByTheProgramTablesListing) {
    std::vector<ProgramRow> rows(ProgramRows().begin(), ProgramRows().end());
    rows[PROGRAM_FAT_BURN].listing.list = ProgramList::None;
    rows[PROGRAM_CALORIE_GOAL].listing.choice = 1;
    ScopedProgramTable table(rows);
    struct Case {
        int tab;
        QuestionMode list;
        int place, program;  // -1: the place is empty
    };
    const Case cases[] = {
        {8, QuestionMode::kProgramChoice, 1, PROGRAM_INTERVALS},
        {8, QuestionMode::kProgramChoice, 2, -1},
        {11, QuestionMode::kGoalChoice, 1, PROGRAM_CALORIE_GOAL},
        {11, QuestionMode::kGoalChoice, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (int)c.list << " place " << c.place);
        change.ValueBox().Hide();
        change.OnTab(c.tab);
        Pump();
        EXPECT_EQ(question.Choice(c.place).IsWindowVisible(), c.program >= 0);
        const int before = change.RequestedProgram();
        Answer(WM_QUESTION_CHOICE, (WPARAM)(kQuestionFirstChoice + c.place), (LPARAM)c.list);
        EXPECT_EQ(change.RequestedProgram(), c.program >= 0 ? c.program : before);
    }
}

// Yes to a program without a set-up page changes it in place and leaves the
// program view to the page; one with a set-up page ends the workout for it;
// a level for the running program goes to it as it is.
TEST_F(ProgramChangePartTest, AnAnswerChangesInPlaceEndsTheWorkoutOrSetsALevel) {
    change.OnMessage(WM_QUESTION_CHOICE, 3, (LPARAM)QuestionMode::kProgramChoice);
    ClearLog();
    EXPECT_EQ(Answer(WM_WORKOUT_VALUE_ACCEPT, 600), CWorkoutProgramChange::Outcome::ChangedInPlace);
    EXPECT_EQ(settings._programNumber, PROGRAM_INTERVALS);
    EXPECT_EQ(owner.changes, (std::vector<std::pair<int, int>>{{PROGRAM_INTERVALS, 6}}));

    ClearLog();
    change.OnTab(13);  // the course: its own set-up page
    EXPECT_EQ(Answer(WM_QUESTION_YES), CWorkoutProgramChange::Outcome::Nothing);
    EXPECT_EQ(settings._programNumber, PROGRAM_INTERVALS);
    ASSERT_EQ(MainPosts(WM_WORKOUT_FINISH).size(), 1u);
    EXPECT_EQ(owner.changes.size(), 1u);

    ClearLog();
    change.OpenForRunningProgram();
    EXPECT_EQ(change.RequestedProgram(), PROGRAM_INTERVALS);
    EXPECT_EQ(Answer(WM_WORKOUT_VALUE_ACCEPT, 900), CWorkoutProgramChange::Outcome::ShowProgramView);
    ASSERT_EQ(MainPosts(WM_PROGRAM_SET_LEVEL).size(), 1u);
    EXPECT_EQ(MainPosts(WM_PROGRAM_SET_LEVEL)[0].wParam, 9u);
    EXPECT_EQ(owner.changes.size(), 1u);
    EXPECT_TRUE(owner.goals.empty()) << "a level is no goal";
    EXPECT_FALSE(change.ValueBox().IsWindowVisible());
    EXPECT_EQ(Answer(WM_QUESTION_NO), CWorkoutProgramChange::Outcome::ShowProgramView);
}

}  // namespace
