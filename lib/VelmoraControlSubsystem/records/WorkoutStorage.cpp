// Storing a workout in the user database and loading it back.
#include "records/DatabaseCheck.h"
#include "records/Databases.h"
#include "records/TimeHelpers.h"
#include "records/Workout.h"
#include "records/WorkoutKeeper.h"

#include "core/Codec.h"
#include "device/Corvix.h"
#include "settings/DebugOut.h"
#include "settings/Sqlite.h"

#include <sqlite3.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

using vcs::CTransaction;

namespace {

// One row per step: the statement is compiled once per save and reset between
// intervals, so no interval costs a parse.
const char* const kIntervalInsert =
    "INSERT INTO workout_interval (workout_id, interval_start, miles, seconds, calories, watts, mets, heart_rate, "
    "interval_index, rpm, target_heart_rate, target_watts, level, incline) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";

// The stored value of a number written with six significant digits: the
// double SQLite would read back from SqlNumber's text. Binding it stores the
// same value without SQLite parsing hundreds of number literals per save.
double SixDigits(double value) { return SqlNumberValue(value); }

// Binds one interval's row.
bool BindIntervalValues(CSqliteStatement& insert, const vcs::StoredInterval& interval, int workoutId, int index) {
    int p = 1;
    bool ok = insert.BindInt(p++, workoutId);
    ok = ok && insert.BindUtf8(p++, interval.start);
    ok = ok && insert.BindDouble(p++, SixDigits(interval.miles));
    ok = ok && insert.BindInt(p++, interval.seconds);
    ok = ok && insert.BindDouble(p++, SixDigits(interval.calories));
    ok = ok && insert.BindDouble(p++, SixDigits(interval.watts));
    ok = ok && insert.BindDouble(p++, SixDigits(interval.mets));
    ok = ok && insert.BindDouble(p++, SixDigits(interval.heartRate));
    ok = ok && insert.BindInt(p++, index);
    ok = ok && insert.BindDouble(p++, SixDigits(interval.rpm));
    ok = ok && insert.BindInt(p++, interval.targetHeartRate);
    ok = ok && insert.BindInt(p++, interval.targetWatts);
    ok = ok && insert.BindDouble(p++, SixDigits(interval.level));
    ok = ok && insert.BindDouble(p++, SixDigits(interval.incline));
    return ok;
}

vcs::StoredInterval StoredIntervalOf(const CWorkoutInterval& interval) {
    vcs::StoredInterval s;
    s.start = SysTimeToSQLTime(interval._start);
    s.miles = interval._miles;
    s.seconds = (int)interval._seconds;
    s.calories = interval._calories;
    s.watts = interval._averageWatts.Average();
    s.mets = interval._averageMets.Average();
    s.heartRate = interval._averageHeartRate.Average();
    s.rpm = interval._averageRPM.Average();
    s.targetHeartRate = (int)interval._targetHeartRate;
    s.targetWatts = (int)interval._targetWatts;
    s.level = interval._averageLevel.Average();
    s.incline = interval._averageIncline.Average();
    return s;
}

// Inserts `intervals` with the indexes `firstIndex`, `firstIndex` + 1 ...
bool InsertIntervals(CSqliteDatabase& database, const vcs::StoredInterval* intervals, size_t count, int firstIndex,
                     int workoutId, const wchar_t* where) {
    CSqliteStatement insert;
    bool ok = insert.Prepare(database, kIntervalInsert);
    for (size_t i = 0; ok && i < count; ++i) {
        ok = (i == 0 || insert.Reset()) &&
             BindIntervalValues(insert, intervals[i], workoutId, firstIndex + (int)i) && insert.Step() == SQLITE_DONE;
    }
    if (ok) return true;
    vcs::DebugOut(std::wstring(where) + L": " + database.LastErrorText() + L" inserting intervals");
    return false;
}

double ReadDouble(CSqliteStatement& row, int column) { return FiniteOrZero(row.ColumnDouble(column)); }

// miles ÷ hours, with no time giving 0.
double Speed(double miles, int seconds) { return seconds != 0 ? FiniteOrZero(miles / (seconds * (1.0 / 3600))) : 0.0; }

// seconds ÷ distance, with no distance giving 0.
double Pace(int seconds, double distance) { return distance != 0.0 ? FiniteOrZero(seconds / distance) : 0.0; }


// What this process knows of a user database's workouts: every row up to
// `id` has intervals, as of the save that added the row `id` (starting at
// `start`). The console's own saves and deletions change a workout with its
// intervals in one transaction, so a row without intervals comes from before
// the process or from outside it after that row: each save after a process's
// first looks at the rows after it alone. The row's id and start tell the
// file, and that the save was not undone (an undone save leaves its id to the
// next, which then looks at every row again).
struct CheckedWorkouts {
    int64_t id = 0;
    std::wstring start;
};
std::mutex g_checkedMutex;
std::map<std::string, CheckedWorkouts> g_checkedWorkouts;  // by database file

// The newest workout row: the one this save has just added.
bool NewestWorkout(CSqliteDatabase& database, CheckedWorkouts& newest) {
    CSqliteStatement row;
    if (!row.Prepare(database, "SELECT id, workout_start_time FROM workout ORDER BY id DESC LIMIT 1;") ||
        row.Step() != SQLITE_ROW)
        return false;
    newest = CheckedWorkouts{row.ColumnInt64(0), row.ColumnText(1)};
    return true;
}

// The rows before this save's own that an earlier save of this process
// looked at, or 0 (look at every row).
int64_t CheckedBefore(CSqliteDatabase& database, const std::string& file, const CheckedWorkouts& newest) {
    CheckedWorkouts known;
    {
        std::lock_guard<std::mutex> lock(g_checkedMutex);
        auto it = g_checkedWorkouts.find(file);
        if (it == g_checkedWorkouts.end()) return 0;
        known = it->second;
    }
    if (known.id >= newest.id) return 0;
    CSqliteStatement row;
    const bool same = row.Prepare(database, "SELECT workout_start_time FROM workout WHERE id=?;") &&
                      row.BindInt64(1, known.id) && row.Step() == SQLITE_ROW && row.ColumnText(0) == known.start;
    return same ? known.id : 0;
}

// Removes the workout rows that no interval belongs to (those after the rows
// an earlier save looked at). The IN test runs on the intervals' workout-id
// index, one probe per workout rather than a pass over every interval;
// "IS NOT TRUE" keeps an interval row whose workout id is NULL from hiding
// every orphan (as NOT IN would).
bool RemoveWorkoutsWithoutIntervals(CSqliteDatabase& database) {
    const char* fileName = sqlite3_db_filename(database.Handle(), "main");
    const std::string file = fileName ? fileName : "";
    CheckedWorkouts newest;
    const bool haveNewest = NewestWorkout(database, newest);
    const int64_t after = haveNewest ? CheckedBefore(database, file, newest) : 0;
    CSqliteStatement orphans;
    std::string ids;
    int rc = SQLITE_ERROR;
    if (orphans.Prepare(database, "SELECT id FROM workout WHERE id > ? AND "
                                  "(id IN (SELECT workout_id FROM workout_interval)) IS NOT TRUE;") &&
        orphans.BindInt64(1, after)) {
        while ((rc = orphans.Step()) == SQLITE_ROW) {
            if (!ids.empty()) ids += ',';
            ids += SqlNumber(orphans.ColumnInt64(0));
        }
    }
    if (rc != SQLITE_DONE) {
        // The whole save is undone: a failed look-up must not read as "no orphans".
        vcs::DebugOut(L"CWorkout::SaveWorkout: " + database.LastErrorText() + L" finding workouts without intervals");
        return false;
    }
    orphans.Finalize();
    if (!ids.empty() &&
        !vcs::RunStatement(database, "DELETE FROM workout WHERE id IN (" + ids + ");", L"CWorkout::SaveWorkout"))
        return false;
    if (haveNewest) {
        std::lock_guard<std::mutex> lock(g_checkedMutex);
        g_checkedWorkouts[file] = newest;
    }
    return true;
}

}  // namespace

void vcs::ForgetCheckedWorkouts() {
    std::lock_guard<std::mutex> lock(g_checkedMutex);
    g_checkedWorkouts.clear();
}

// ---- saving ----

bool CWorkoutInterval::SaveInterval(int workoutId, int index, CSqliteDatabase& database) {
    _workoutId = workoutId;
    _intervalIndex = index;
    const vcs::StoredInterval stored = StoredIntervalOf(*this);
    return InsertIntervals(database, &stored, 1, index, workoutId, L"CWorkoutInterval::SaveInterval");
}

vcs::StoredWorkout vcs::StoredWorkoutOf(const CWorkout& workout, int userId, const CWorkoutInterval& totals) {
    StoredWorkout s;
    s.userId = userId;
    s.start = SysTimeToSQLTime(workout._totals._start);
    const std::wstring date = SysTimeToSQLDateW(workout._totals._start);  // digits and '/' only
    s.date.assign(date.begin(), date.end());
    s.miles = totals._miles;
    s.seconds = (int)totals._seconds;
    s.calories = totals._calories;
    s.watts = totals._watts;
    s.mets = totals._mets;
    s.heartRate = (double)totals._heartRate;
    s.incline = totals._incline;
    s.level = (double)totals._level;
    s.rpm = totals._rpm;
    s.score = (double)workout._score;
    s.scoreIndex = (int)workout._scoreIndex;
    s.programType = (int)workout._programType;
    s.programLevel = (int)workout._programLevel;
    s.title = workout._title;
    s.cooldownIncluded = (int)workout._cooldownIncluded;
    s.intervals.reserve(workout._intervals.size());
    for (const CWorkoutInterval& interval : workout._intervals) s.intervals.push_back(StoredIntervalOf(interval));
    return s;
}

namespace {

// Whether the workout is in the history already: a row of the same user,
// start and seconds that has its intervals.
bool StoredAlready(CSqliteDatabase& database, const vcs::StoredWorkout& w, bool& stored) {
    CSqliteStatement row;
    if (!row.Prepare(database,
                     "SELECT count(*) FROM workout WHERE user_id=? AND workout_start_time=? AND seconds=? "
                     "AND id IN (SELECT workout_id FROM workout_interval);") ||
        !row.BindInt(1, w.userId) || !row.BindUtf8(2, w.start) || !row.BindInt(3, w.seconds) ||
        row.Step() != SQLITE_ROW)
        return false;
    stored = row.ColumnInt(0) > 0;
    return true;
}

}  // namespace

vcs::StoreOutcome vcs::StoreWorkout(const StoredWorkout& w, StoreWait wait, StoreOnce once, int* workoutId) {
    const wchar_t* const who = L"CWorkout::SaveWorkout";
    if (w.intervals.empty()) return StoreOutcome::Failed;
    CSqliteDatabase database;
    if (!OpenUserDatabase(database, who)) return OutcomeOf(database);
    WaitAsAsked(database, wait);
    CTransaction transaction(database, who);
    if (!transaction.Began()) return OutcomeOf(database);
    if (once == StoreOnce::Yes) {
        bool stored = false;
        if (!StoredAlready(database, w, stored)) {
            DebugOut(std::wstring(who) + L": " + database.LastErrorText() + L" looking for the workout");
            return OutcomeOf(database);
        }
        if (stored) {
            DebugOut(std::wstring(who) + L": the workout of " + plat::FromUtf8(w.start) + L" is stored already");
            return StoreOutcome::Stored;
        }
    }

    std::string sql =
        "INSERT INTO workout (user_id, workout_start_time, workout_start_date, miles, seconds, calories, watts, mets, "
        "heart_rate, incline, resistance, rpm, score, score_index, program_type, level, qv_title, cooldown_included) "
        "VALUES (";
    sql += SqlNumber(w.userId) + ',';
    sql += "'" + w.start + "',";
    sql += "'" + w.date + "',";
    sql += SqlNumber(w.miles) + ',';
    sql += SqlNumber(w.seconds) + ',';
    sql += SqlNumber(w.calories) + ',';
    sql += SqlNumber(w.watts) + ',';
    sql += SqlNumber(w.mets) + ',';
    sql += SqlNumber(w.heartRate) + ',';
    sql += SqlNumber(w.incline) + ',';
    sql += SqlNumber(w.level) + ',';
    sql += SqlNumber(w.rpm) + ',';
    sql += SqlNumber(w.score) + ',';
    sql += SqlNumber(w.scoreIndex) + ',';
    sql += SqlNumber(w.programType) + ',';
    sql += SqlNumber(w.programLevel) + ',';
    sql += "?,";  // the course title, as the user's content named it
    sql += SqlNumber(w.cooldownIncluded) + ");";

    CSqliteStatement insert;
    if (!insert.Prepare(database, sql) || !insert.BindText(1, w.title) || insert.Step() != SQLITE_DONE) {
        DebugOut(std::wstring(who) + L": " + database.LastErrorText());
        return OutcomeOf(database);
    }
    insert.Finalize();
    const int id = (int)database.LastInsertRowId();

    if (!InsertIntervals(database, w.intervals.data(), w.intervals.size(), 0, id, who) ||
        !RemoveWorkoutsWithoutIntervals(database) || !transaction.Commit())
        return OutcomeOf(database);
    if (workoutId) *workoutId = id;
    return StoreOutcome::Stored;
}

bool CWorkout::SaveWorkout(int userId) {
    CWorkoutInterval totals;
    {
        CWorkoutLock lock;
        totals = FinalizedTotals();
    }
    return SaveWorkout(userId, totals);
}

bool CWorkout::SaveWorkout(int userId, const CWorkoutInterval& totals) {
    // The rows are made from a copy: no lock of the record is held while the
    // database works (another connection may hold it up).
    vcs::StoredWorkout stored;
    {
        CWorkoutLock lock;
        if (_intervals.empty()) return false;
        _userId = userId;
        stored = vcs::StoredWorkoutOf(*this, userId, totals);
    }
    int workoutId = -1;
    if (vcs::StoreWorkout(stored, vcs::StoreWait::Yes, vcs::StoreOnce::No, &workoutId) != vcs::StoreOutcome::Stored)
        return false;
    CWorkoutLock lock;
    // The record may hold another workout by now.
    if (_intervals.size() != stored.intervals.size()) return true;
    _workoutId = workoutId;
    for (size_t i = 0; i < _intervals.size(); ++i) {
        _intervals[i]._workoutId = workoutId;
        _intervals[i]._intervalIndex = (int)i;
    }
    return true;
}

// ---- loading ----

void CWorkout::LoadWorkout(int workoutId) {
    CSqliteDatabase database;
    if (!vcs::OpenUserDatabase(database, L"CWorkout::LoadWorkout")) {
        _intervals.clear();
        _currentInterval = nullptr;
        return;
    }
    CSqliteStatement rows;
    bool prepared = rows.Prepare(database,
                                 "SELECT * from workout inner join workout_interval on "
                                 "workout.id=workout_interval.workout_id WHERE workout.id=" +
                                     SqlNumber(workoutId) +
                                     " ORDER BY workout_interval.interval_index, workout_interval.id;");
    _intervals.clear();
    _currentInterval = nullptr;
    if (!prepared) {
        vcs::DebugOut(L"CWorkout::LoadWorkout: " + database.LastErrorText());
        return;
    }
    bool first = true;
    while (rows.Step() == SQLITE_ROW) {
        if (first) LoadWorkout(rows);
        first = false;
        CWorkoutInterval interval;
        interval.LoadInterval(rows, 19);
        _intervals.push_back(interval);
    }
}

void CWorkout::LoadWorkout(CSqliteStatement& row) {
    _workoutId = row.ColumnInt(0);
    _userId = row.ColumnInt(1);
    _totals._start = SQLTimeToSysTime(row.ColumnText(2));
    _totals._miles = ReadDouble(row, 4);
    _totals._seconds = row.ColumnInt(5);
    _totals._calories = ReadDouble(row, 6);
    _totals._watts = ReadDouble(row, 7);
    _totals._mets = ReadDouble(row, 8);
    _totals._heartRate = row.ColumnInt(9);
    _totals._incline = ReadDouble(row, 10);
    _totals._level = row.ColumnInt(11);
    _totals._rpm = ReadDouble(row, 12);
    _score = ReadDouble(row, 13);
    _scoreIndex = row.ColumnInt(14);
    _programType = row.ColumnInt(15);
    _programLevel = row.ColumnInt(16);
    _title = row.ColumnText(17);
    _cooldownIncluded = row.ColumnInt(18);

    CWorkoutInterval& t = _totals;
    t._mph = Speed(t._miles, t._seconds);
    t._kph = t._mph * kKmPerMile;
    t._kilometers = t._miles * kKmPerMile;
    t._pacePerMile = WholeNumber(Pace(t._seconds, t._miles) + 0.5);
    t._pacePerKilometer = WholeNumber(Pace(t._seconds, t._kilometers) + 0.5);
}

void CWorkoutInterval::LoadInterval(CSqliteStatement& row, int k) {
    _rowId = row.ColumnInt(k);
    _workoutId = row.ColumnInt(k + 1);
    _start = SQLTimeToSysTime(row.ColumnText(k + 2));
    _miles = ReadDouble(row, k + 3);
    _seconds = row.ColumnInt(k + 4);
    _calories = ReadDouble(row, k + 5);
    _watts = ReadDouble(row, k + 6);
    _mets = ReadDouble(row, k + 7);
    _heartRate = row.ColumnInt(k + 8);
    _intervalIndex = row.ColumnInt(k + 9);
    _rpm = ReadDouble(row, k + 10);
    _targetHeartRate = row.ColumnInt(k + 11);
    _targetWatts = row.ColumnInt(k + 12);
    _level = row.ColumnInt(k + 13);
    _incline = ReadDouble(row, k + 14);

    _mph = Speed(_miles, _seconds);
    _kph = _mph * kKmPerMile;
    _kilometers = _miles * kKmPerMile;
    // The intervals' paces are truncated, the totals' rounded.
    _pacePerMile = WholeNumber(Pace(_seconds, _miles));
    _pacePerKilometer = WholeNumber(Pace(_seconds, _kilometers));
}
