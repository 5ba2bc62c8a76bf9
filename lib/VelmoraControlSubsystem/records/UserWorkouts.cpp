// The workout history queries, the deletion of old workouts, and the upload
// queue.
#include "records/UserWorkouts.h"

#include "records/TimeHelpers.h"
#include "records/Databases.h"

#include "core/Time.h"
#include "settings/DebugOut.h"
#include "settings/Sqlite.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

using vcs::CTransaction;

namespace {

// The ids of the rows a query returns, as "1,2,3"; empty when none.
std::string CollectIds(CSqliteStatement& query) {
    // The query must return the id as its first column. The ids are read as integers and joined by
    // commas, ready to stand inside an SQL IN list.
    std::string ids;
    while (query.Step() == SQLITE_ROW) {
        if (!ids.empty()) ids += ',';
        ids += SqlNumber(query.ColumnInt64(0));
    }
    return ids;
}

// Every `workout` row the statement returns, in order.
void CollectWorkouts(CSqliteStatement& query, std::vector<CWorkout>& workouts) {
    while (query.Step() == SQLITE_ROW) {
        // A fresh record for each row, because LoadWorkout fills only the workout's own fields and
        // derived totals; the rest must not carry over from the row before.
        CWorkout workout;
        workout.LoadWorkout(query);
        workouts.push_back(workout);
    }
}

// Deletes the workouts `ids` ("1,2,3") and their intervals together.
void DeleteWorkouts(CSqliteDatabase& database, const std::string& ids, const std::string& workoutCondition,
                    const wchar_t* who) {
    // `ids` and `workoutCondition` must name the same workouts, as the first picks the intervals
    // and the second the workouts. An early return skips Commit, and SQLite undoes an uncommitted
    // transaction at the latest when the connection closes.
    CTransaction transaction(database, who);
    if (!transaction.Began()) return;
    if (!vcs::RunStatement(database, "DELETE FROM workout_interval WHERE workout_id IN (" + ids + ");", who)) return;
    if (!vcs::RunStatement(database, "DELETE FROM workout WHERE " + workoutCondition + ";", who)) return;
    transaction.Commit();
}

// Copies the current row of a queue read into the caller's buffer.
void ReadQueuedRow(CSqliteStatement& row, BYTE* buffer, int bufferSize, int& length, int& rowId) {
    // Set before the size check, so the caller learns the row id even of a message that does not
    // fit. Columns are taken by position: 0 the id, 1 the bytes.
    rowId = row.ColumnInt(0);
    const int size = row.ColumnBytes(1);
    const void* bytes = row.ColumnBlob(1);
    // The size must stay below the buffer's: 100 bytes need a buffer of at least 101. SQLite gives
    // a null pointer for an empty blob, hence the separate test for size 0. A length of 0 can thus
    // mean an empty message or one too large.
    if (size < bufferSize && buffer && (bytes || size == 0)) {
        if (size > 0) std::memcpy(buffer, bytes, (size_t)size);
        length = size;
    } else {
        length = 0;
    }
}

}  // namespace

void CUserWorkouts::GetUserWorkoutDaysForMonth(int userId, SYSTEMTIME month, bool* days) {
    if (!days) return;
    // The array needs 32 elements, as it is indexed by the day itself. It is cleared before the
    // database is opened, so a failure shows a month without training.
    for (int day = 1; day <= 31; ++day) days[day] = false;
    SYSTEMTIME first = month, last = month;
    first.wDay = 1;
    last.wDay = 31;  // also for shorter months: the text comparison does not care
    CSqliteDatabase database;
    if (!vcs::OpenUserDatabase(database, L"CUserWorkouts::GetUserWorkoutDaysForMonth")) return;
    CSqliteStatement query;
    if (!query.Prepare(database, "SELECT workout_start_date FROM workout WHERE user_id=" + SqlNumber(userId) +
                                     " AND workout_start_date>=? AND workout_start_date<=?;"))
        return;
    query.BindText(1, SysTimeToSQLDateW(first));
    query.BindText(2, SysTimeToSQLDateW(last));
    while (query.Step() == SQLITE_ROW) {
        const int day = SQLDateToSysTime(query.ColumnText(0)).wDay;
        // Keeps a date text that yields no usable day from writing outside the array.
        if (day >= 1 && day <= 31) days[day] = true;
    }
}

void CUserWorkouts::LoadUserWorkouts(int userId, const std::vector<SYSTEMTIME>& dates, std::vector<CWorkout>* workouts) {
    if (!workouts) return;
    // Emptied first, so each failure below leaves an empty list and not the result of an earlier
    // call.
    workouts->clear();
    std::string sql = "SELECT * FROM workout WHERE user_id=" + SqlNumber(userId);
    if (!dates.empty()) {
        // Two dates give " AND (workout_start_date=? OR workout_start_date=?)". AND binds tighter
        // than OR, so without the parentheses the second date would match the workouts of every
        // user.
        sql += " AND (";
        for (size_t i = 0; i < dates.size(); ++i) sql += i ? " OR workout_start_date=?" : "workout_start_date=?";
        sql += ')';
    }
    sql += ';';
    CSqliteDatabase database;
    if (!vcs::OpenUserDatabase(database, L"CUserWorkouts::LoadUserWorkouts")) return;
    CSqliteStatement query;
    if (!query.Prepare(database, sql)) {
        vcs::DebugOut(L"CUserWorkouts::LoadUserWorkouts: " + database.LastErrorText());
        return;
    }
    // SQLite numbers parameters from 1, so dates[0] goes to parameter 1; the loop must run over
    // the same list that produced the question marks.
    for (size_t i = 0; i < dates.size(); ++i) query.BindText((int)i + 1, SysTimeToSQLDateW(dates[i]));
    CollectWorkouts(query, *workouts);
}

void CUserWorkouts::GetUserWorkoutYearly(int userId, int year, std::array<std::vector<CWorkout>, 12>* months) {
    if (!months) return;
    for (auto& list : *months) list.clear();
    SYSTEMTIME first{}, last{};
    first.wYear = last.wYear = (WORD)year;  // first: year/00/00, before every date of the year
    last.wMonth = 12;
    last.wDay = 31;
    CSqliteDatabase database;
    if (!vcs::OpenUserDatabase(database, L"CUserWorkouts::GetUserWorkoutYearly")) return;
    CSqliteStatement query;
    if (!query.Prepare(database, "SELECT * FROM workout WHERE user_id=" + SqlNumber(userId) +
                                     " AND workout_start_date>=? AND workout_start_date<=?;"))
        return;
    query.BindText(1, SysTimeToSQLDateW(first));
    query.BindText(2, SysTimeToSQLDateW(last));
    std::vector<CWorkout> workouts;
    CollectWorkouts(query, workouts);
    for (const CWorkout& workout : workouts) {
        // One query covers the year and the rows are sorted out here: a start in March (month 3)
        // goes to list 2. A row whose start month is outside 1 to 12 is left out.
        const int month = workout._totals._start.wMonth;
        if (month >= 1 && month <= 12) (*months)[(size_t)(month - 1)].push_back(workout);
    }
}

void CUserWorkouts::DeleteUserWorkouts(int userId) {
    const wchar_t* who = L"CUserWorkouts::DeleteUserWorkouts";
    CSqliteDatabase database;
    if (!vcs::OpenUserDatabase(database, who)) return;
    CSqliteStatement query;
    if (!query.Prepare(database, "SELECT id FROM workout WHERE user_id=" + SqlNumber(userId) + ";")) return;
    // The ids are needed to reach the intervals, which are deleted by workout id; the workouts
    // themselves go by user id. A user without workouts causes no transaction.
    const std::string ids = CollectIds(query);
    query.Finalize();
    if (!ids.empty()) DeleteWorkouts(database, ids, "user_id=" + SqlNumber(userId), who);
}

// Touches no field of the record it is called on; the deletion works on the database alone.
void CWorkout::DeleteOldWorkouts() {
    const wchar_t* who = L"CWorkout::DeleteOldWorkouts";
    // A year back by the year alone: 29 February gives 29 February of the
    // year before, which as text still sorts between its neighbours.
    SYSTEMTIME today;
    GetLocalTime(&today);
    today.wYear = (WORD)(today.wYear - 1);
    CSqliteDatabase database;
    if (!vcs::OpenUserDatabase(database, who)) return;
    CSqliteStatement query;
    if (!query.Prepare(database, "SELECT id FROM workout WHERE workout_start_date<?;")) return;
    // The comparison is strict: run on 10 May, it keeps a workout begun on 10 May a year ago and
    // removes one begun on 9 May.
    query.BindText(1, SysTimeToSQLDateW(today));
    const std::string ids = CollectIds(query);
    query.Finalize();
    if (!ids.empty()) DeleteWorkouts(database, ids, "id IN (" + ids + ")", who);
}

// ---- the upload queue ----

void CUserWorkouts::AddWorkoutToSend(const BYTE* bytes, int length) {
    CSqliteDatabase database;
    if (!vcs::OpenUserDatabase(database, L"CUserWorkouts::AddWorkoutToSend")) return;
    CSqliteStatement insert;
    // The chain stops at the first step that fails, so the error text logged belongs to that step.
    // Null bytes are queued as an empty message, whatever `length` says.
    if (!insert.Prepare(database, "INSERT INTO workouts_to_send (workoutData) VALUES( ? );") ||
        !insert.BindBlob(1, bytes, bytes ? length : 0) || insert.Step() != SQLITE_DONE)
        vcs::DebugOut(L"CUserWorkouts::AddWorkoutToSend: " + database.LastErrorText());
}

WorkoutToSendHandle CUserWorkouts::GetFirstWorkoutToSend(BYTE* buffer, int bufferSize, int& length, int& rowId) {
    length = 0;
    WorkoutToSendHandle handle;
    // The handle owns both objects and is returned on failure too, perhaps with only the
    // connection set, so pass it to CloseWorkoutToSend in every case.
    handle._database = new CSqliteDatabase;
    if (!vcs::OpenUserDatabase(*handle._database, L"CUserWorkouts::GetFirstWorkoutToSend")) return handle;
    handle._statement = new CSqliteStatement;
    if (!handle._statement->Prepare(*handle._database, "SELECT * FROM workouts_to_send ORDER BY workouts_to_send_id;"))
        return handle;
    // Without a row `rowId` keeps the caller's value. Set it to an impossible id beforehand to
    // tell an empty queue from a message that did not fit, since both give length 0.
    if (handle._statement->Step() == SQLITE_ROW) ReadQueuedRow(*handle._statement, buffer, bufferSize, length, rowId);
    return handle;
}

void CUserWorkouts::GetNextWorkoutToSend(WorkoutToSendHandle handle, BYTE* buffer, int bufferSize, int& length,
                                         int& rowId) {
    length = 0;
    // Covers a handle whose opening or preparing failed: the call then looks like the end of the
    // queue, with length 0 and `rowId` unchanged.
    if (!handle._statement || !handle._statement->IsPrepared()) return;
    if (handle._statement->Step() == SQLITE_ROW) ReadQueuedRow(*handle._statement, buffer, bufferSize, length, rowId);
}

// The handle comes by value, so the caller's copy still holds the deleted pointers: do not read
// from it or close it again. Null members are fine, as deleting null does nothing.
void CUserWorkouts::CloseWorkoutToSend(WorkoutToSendHandle handle) {
    delete handle._statement;  // finalises before its connection closes
    delete handle._database;
}

void CUserWorkouts::RemoveWorkoutsToSend(int rowId) {
    CSqliteDatabase database;
    if (!vcs::OpenUserDatabase(database, L"CUserWorkouts::RemoveWorkoutsToSend")) return;
    // Removes a whole run at once: with rows 5, 6 and 7 queued, 7 clears all three. Call it only
    // when every message up to `rowId` is done with; later rows stay.
    vcs::RunStatement(database, "DELETE FROM workouts_to_send WHERE workouts_to_send_id<=" + SqlNumber(rowId) + ";",
                      L"CUserWorkouts::RemoveWorkoutsToSend");
}
