// The look for workouts without intervals: a process's first save looks at
// every row, later saves at the rows after the last save's; a save that was
// undone leaves the next to look at every row again.
#include "RecordsFixture.h"
#include "records/DatabaseCheck.h"
#include "settings/Sqlite.h"

#include <sqlite3.h>

namespace {

using namespace recordstest;

class OrphanScan : public RecordsTest {
protected:
    void TearDown() override {
        CSqliteDatabase::SetBusyTimeout(_busyTimeout);
        RecordsTest::TearDown();
    }
    // A workout row of another writer, without intervals; its id.
    long long AddOrphan() {
        RunSql(UserDb(), "INSERT INTO workout (user_id, workout_start_date) VALUES (1, '2016/03/01');");
        return QueryInt(UserDb(), "SELECT max(id) FROM workout");
    }
    int _busyTimeout = CSqliteDatabase::BusyTimeout();
};

TEST_F(OrphanScan, RowsWithoutIntervalsBeforeTheFirstSaveOrAfterTheLastGoAtTheNextSave) {
    RunSql(UserDb(), "INSERT INTO workout (id, user_id) VALUES (40, 1);");
    CWorkout first = MakeWorkout(2, Date(2016, 3, 9, 8));
    ASSERT_TRUE(first.SaveWorkout(1));
    EXPECT_EQ(Count("workout WHERE id=40"), 0);
    for (int round = 0; round < 3; ++round) {
        const long long orphan = AddOrphan();
        CWorkout w = MakeWorkout(2, Date(2016, 3, 9, 9, (WORD)round));
        ASSERT_TRUE(w.SaveWorkout(1));
        EXPECT_EQ(Count("workout WHERE id=" + std::to_string(orphan)), 0) << round;
    }
    EXPECT_EQ(Count("workout"), 4);
    EXPECT_EQ(Count("workout WHERE id NOT IN (SELECT workout_id FROM workout_interval)"), 0);
}

TEST_F(OrphanScan, AfterAnUndoneSaveTheNextLooksAtEveryRow) {
    CWorkout first = MakeWorkout(2, Date(2016, 3, 9, 8));
    ASSERT_TRUE(first.SaveWorkout(1));
    const long long orphan = AddOrphan();

    // A reader keeps the file from being written: the second save removes the
    // orphan, then cannot commit, and everything it did is undone.
    CSqliteDatabase::SetBusyTimeout(50);
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(UserDb().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM workout;", nullptr, nullptr, nullptr), SQLITE_OK);
    CWorkout second = MakeWorkout(2, Date(2016, 3, 9, 9));
    EXPECT_FALSE(second.SaveWorkout(1));
    sqlite3_exec(reader, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_EQ(Count("workout WHERE id=" + std::to_string(orphan)), 1);

    // The same workout again takes the undone save's id: every row is looked at.
    ASSERT_TRUE(second.SaveWorkout(1));
    EXPECT_EQ(Count("workout WHERE id=" + std::to_string(orphan)), 0);
    EXPECT_EQ(Count("workout"), 2);
}

TEST_F(OrphanScan, ARestartLooksAtEveryRowAgain) {
    CWorkout first = MakeWorkout(2, Date(2016, 3, 9, 8));
    ASSERT_TRUE(first.SaveWorkout(1));
    // Another writer leaves the first workout without its intervals.
    RunSql(UserDb(), "DELETE FROM workout_interval WHERE workout_id=(SELECT min(id) FROM workout);");
    vcs::ForgetDatabaseChecks();
    CWorkout second = MakeWorkout(2, Date(2016, 3, 9, 9));
    ASSERT_TRUE(second.SaveWorkout(1));
    EXPECT_EQ(Count("workout"), 1);
}

}  // namespace
