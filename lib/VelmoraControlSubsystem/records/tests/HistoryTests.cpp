// The history queries, the deletion of old workouts and the upload queue.
#include "RecordsFixture.h"
#include "records/TimeHelpers.h"
#include "records/UserWorkouts.h"

#include <cstring>

namespace {

using namespace recordstest;

// Workouts are told apart by the ids that Save returns; Ids turns a loaded list into text, so that
// one comparison checks members, count and order.
class HistoryTest : public RecordsTest {
protected:
    // Saves a workout of `intervals` intervals begun on that day; its id.
    int Save(int user, const SYSTEMTIME& day, int intervals = 1) {
        CWorkout w = MakeWorkout(intervals, day, ++_seed);
        EXPECT_TRUE(w.SaveWorkout(user));
        return w._workoutId;
    }
    // The ids of a list, in order, as "3,5".
    static std::string Ids(const std::vector<CWorkout>& list) {
        std::string ids;
        for (const CWorkout& w : list) ids += (ids.empty() ? "" : ",") + std::to_string(w._workoutId);
        return ids;
    }
    int _seed = 0;
};

TEST_F(HistoryTest, DaysOfAMonthAndWorkoutsOfGivenDays) {
    const int a = Save(1, Date(2015, 3, 3, 7));
    const int b = Save(1, Date(2015, 3, 17, 7));
    const int c = Save(1, Date(2015, 3, 17, 19));
    Save(1, Date(2015, 4, 1, 7));
    Save(1, Date(2015, 2, 28, 7));
    Save(2, Date(2015, 3, 9, 7));  // another user's

    // Indexed by day number, hence 32 slots with slot 0 spare. Each starts true, so the test
    // passes only if the query also clears the days without a workout.
    bool days[32];
    days[0] = true;
    for (int d = 1; d < 32; ++d) days[d] = true;
    CUserWorkouts::GetUserWorkoutDaysForMonth(1, Date(2015, 3, 25), days);
    EXPECT_TRUE(days[0]);  // not the query's
    for (int d = 1; d <= 31; ++d) EXPECT_EQ(days[d], d == 3 || d == 17) << "day " << d;
    CUserWorkouts::GetUserWorkoutDaysForMonth(1, Date(2015, 3, 1), nullptr);

    // Four leftover elements show that loading replaces the list's contents and does not add to
    // them.
    std::vector<CWorkout> list(4);
    CUserWorkouts::LoadUserWorkouts(1, {Date(2015, 3, 3), Date(2015, 3, 17)}, &list);
    EXPECT_EQ(Ids(list), std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c));
    EXPECT_TRUE(list[0]._intervals.empty());  // the rows only
    EXPECT_EQ(SysTimeToSQLTime(list[2]._totals._start), "2015-03-17 19:00:00");
    EXPECT_GT(list[0]._totals._mph, 0.0);  // derived totals

    // No days given means no filter by day: user 1's five workouts come back, those of February
    // and April too.
    CUserWorkouts::LoadUserWorkouts(1, {}, &list);
    EXPECT_EQ(list.size(), 5u);
    CUserWorkouts::LoadUserWorkouts(3, {}, &list);
    EXPECT_TRUE(list.empty());
}

TEST_F(HistoryTest, AYearByMonth) {
    const int january = Save(1, Date(2015, 1, 1));
    // The last second of 2015; 1 January 2016 and 31 December 2014 are the nearest days that must
    // stay out.
    const int december = Save(1, Date(2015, 12, 31, 23, 59, 59));
    Save(1, Date(2016, 1, 1));
    Save(1, Date(2014, 12, 31));
    std::array<std::vector<CWorkout>, 12> months;
    months[5].resize(2);
    CUserWorkouts::GetUserWorkoutYearly(1, 2015, &months);
    EXPECT_EQ(Ids(months[0]), std::to_string(january));
    EXPECT_EQ(Ids(months[11]), std::to_string(december));
    for (int m = 1; m < 11; ++m) EXPECT_TRUE(months[(size_t)m].empty()) << m;
    // A start time whose month is out of range is skipped.
    RunSql(UserDb(), "INSERT INTO workout (id, user_id, workout_start_time, workout_start_date) "
                     "VALUES (90, 1, '2015-13-02 10:00:00', '2015/06/02');");
    // The added row has a date in 2015 but a start time in month 13, which would be index 12 of a
    // twelve-element array. The total stays at the two valid workouts.
    CUserWorkouts::GetUserWorkoutYearly(1, 2015, &months);
    size_t total = 0;
    for (const auto& list : months) total += list.size();
    EXPECT_EQ(total, 2u);
}

// At 8:00 on 10 March 2016 the limit is the day 10 March 2015, not the hour: the workout of 0:00
// that day is eight hours over a year old and still stays, while 23:00 on the 9th goes with its
// intervals. The call names no user and covers the workouts of both.
TEST_F(HistoryTest, DeleteOldWorkoutsKeepsExactlyOneYear) {
    SetNow(2016, 3, 10, 8);
    const int old = Save(1, Date(2015, 3, 9, 23), 2);
    const int kept = Save(2, Date(2015, 3, 10, 0), 2);
    CWorkout().DeleteOldWorkouts();
    EXPECT_EQ(Count("workout WHERE id=" + std::to_string(old)), 0);
    EXPECT_EQ(Count("workout_interval WHERE workout_id=" + std::to_string(old)), 0);
    EXPECT_EQ(Count("workout WHERE id=" + std::to_string(kept)), 1);
    EXPECT_EQ(Count("workout_interval WHERE workout_id=" + std::to_string(kept)), 2);

    SetNow(2016, 2, 29);  // the year before has no 29 February; as text it still sorts in place
    // The limit becomes 2015/02/29: 2015/02/28 sorts before it and goes, 2015/03/01 sorts after it
    // and stays.
    const int lastFebruary = Save(1, Date(2015, 2, 28));
    const int lastMarch = Save(1, Date(2015, 3, 1));
    CWorkout().DeleteOldWorkouts();
    EXPECT_EQ(Count("workout WHERE id=" + std::to_string(lastFebruary)), 0);
    EXPECT_EQ(Count("workout WHERE id=" + std::to_string(lastMarch)), 1);
}

TEST_F(HistoryTest, DeleteUserWorkoutsTouchesNoOtherUser) {
    Save(2, Date(2016, 3, 1), 3);
    CUserWorkouts::DeleteUserWorkouts(1);  // none: nothing changes
    EXPECT_EQ(Count("workout"), 1);
    Save(1, Date(2016, 3, 1), 3);
    Save(1, Date(2016, 3, 2), 3);
    EXPECT_EQ(Count("workout_interval"), 9);
    CUserWorkouts::DeleteUserWorkouts(1);
    EXPECT_EQ(Count("workout"), 1);
    EXPECT_EQ(Count("workout WHERE user_id=2"), 1);
    EXPECT_EQ(Count("workout_interval"), 3);
}

// Day 45 used as an index would land outside the 32 slots; a day of 00, an empty day and a null
// date must not mark a day of the month either. Only 09 counts.
TEST_F(HistoryTest, DatesBeyondTheMonthAreNotMarked) {
    RunSql(UserDb(), "INSERT INTO workout (user_id, workout_start_date) VALUES (1, '2015/03/45'), (1, '2015/03/00'), "
                     "(1, '2015/03/'), (1, NULL), (1, '2015/03/09');");
    bool days[32] = {};
    CUserWorkouts::GetUserWorkoutDaysForMonth(1, Date(2015, 3, 1), days);
    for (int d = 1; d <= 31; ++d) EXPECT_EQ(days[d], d == 9) << "day " << d;
}

TEST_F(HistoryTest, UploadQueueInOrderWithMessagesTooLargeSkipped) {
    // Each message is filled with its own byte value, so the last byte read back shows which
    // message arrived and that it was copied to its end.
    std::vector<BYTE> sizes[3] = {std::vector<BYTE>(100, 1), std::vector<BYTE>(5000, 2), std::vector<BYTE>(200, 3)};
    for (auto& m : sizes) CUserWorkouts::AddWorkoutToSend(m.data(), (int)m.size());
    std::vector<BYTE> buffer(4096);
    int length = -1, rowId = -1;
    WorkoutToSendHandle h = CUserWorkouts::GetFirstWorkoutToSend(buffer.data(), 4096, length, rowId);
    EXPECT_EQ(length, 100);
    EXPECT_EQ(buffer[99], 1);
    const int first = rowId;
    CUserWorkouts::GetNextWorkoutToSend(h, buffer.data(), 4096, length, rowId);
    EXPECT_EQ(length, 0);  // does not fit: reported by its row id only
    EXPECT_EQ(rowId, first + 1);
    CUserWorkouts::GetNextWorkoutToSend(h, buffer.data(), 4096, length, rowId);
    EXPECT_EQ(length, 200);
    EXPECT_EQ(buffer[199], 3);
    const int third = rowId;
    // Past the end the length is 0, as for a message too large, but the row id stays as it was; a
    // changed row id is what tells a skipped message from the end.
    CUserWorkouts::GetNextWorkoutToSend(h, buffer.data(), 4096, length, rowId);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(rowId, third);  // no further row
    CUserWorkouts::CloseWorkoutToSend(h);
    CUserWorkouts::RemoveWorkoutsToSend(third);
    EXPECT_EQ(Count("workouts_to_send"), 0);

    // A message exactly the buffer's size does not fit either; the queue is
    // read in order of its row ids, and a removal takes the ones up to it.
    std::vector<BYTE> exact(64, 9);
    CUserWorkouts::AddWorkoutToSend(exact.data(), 64);
    CUserWorkouts::AddWorkoutToSend(exact.data(), 10);
    rowId = -1;
    h = CUserWorkouts::GetFirstWorkoutToSend(buffer.data(), 64, length, rowId);
    EXPECT_EQ(length, 0);
    // Ids go on rising though the queue was emptied, so a removal up to an old id cannot take a
    // newer message.
    EXPECT_GT(rowId, third);
    CUserWorkouts::CloseWorkoutToSend(h);
    CUserWorkouts::RemoveWorkoutsToSend(rowId);
    EXPECT_EQ(Count("workouts_to_send"), 1);
}

TEST_F(HistoryTest, AnEmptyQueueAndAMissingDatabase) {
    // The length starts at 7 to show that the call sets it to 0, while the row id is left alone.
    // The next and close calls must still accept the handle of an empty queue.
    int length = 7, rowId = -1;
    BYTE buffer[16];
    WorkoutToSendHandle h = CUserWorkouts::GetFirstWorkoutToSend(buffer, 16, length, rowId);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(rowId, -1);
    CUserWorkouts::GetNextWorkoutToSend(h, buffer, 16, length, rowId);
    EXPECT_EQ(rowId, -1);
    CUserWorkouts::CloseWorkoutToSend(h);

    ASSERT_EQ(std::remove(UserDb().c_str()), 0);
    settingstest::DebugCapture debug;
    // Without a database the sequence of first, next and close must still run through.
    h = CUserWorkouts::GetFirstWorkoutToSend(buffer, 16, length, rowId);
    CUserWorkouts::GetNextWorkoutToSend(h, buffer, 16, length, rowId);
    CUserWorkouts::CloseWorkoutToSend(h);
    std::vector<CWorkout> list(2);
    CUserWorkouts::LoadUserWorkouts(1, {}, &list);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(MakeWorkout(2, Date(2016, 3, 1)).SaveWorkout(1));
    EXPECT_TRUE(debug.Has(L"cannot open"));
    EXPECT_FALSE(root.HostFileExists("nand flash/data/user_data.db"));  // never made empty
}

}  // namespace
