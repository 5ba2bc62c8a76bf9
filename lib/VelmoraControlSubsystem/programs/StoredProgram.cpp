// StoredProgram: the interval programs' database rows.
#include "programs/StoredProgram.h"

#include "core/Codec.h"
#include "records/Databases.h"
#include "records/Workout.h"
#include "records/WorkoutKeeper.h"
#include "settings/DebugOut.h"
#include "settings/Sqlite.h"
#include "settings/SystemSettings.h"

#include <sqlite3.h>

namespace {

constexpr wchar_t kWho[] = L"StoredProgram";
// One km/h is 0.621371 mph, so a limit of 1600 (16.00 km/h) becomes 1600 * 0.00621371 = 9.94 mph.
constexpr double kMph100PerKph100 = 0.00621371;  // hundredths of km/h to mph

// An empty path fails before SQLite is touched, so the connection then holds no error of its own;
// Load supplies its own text for that case.
bool Open(CSqliteDatabase& db, const std::string& path) {
    return !path.empty() && db.OpenDevicePath(plat::FromUtf8(path));
}

// For statements without result rows: one step must run to SQLITE_DONE, so a returned row counts
// as failure just as an error does. A DELETE or UPDATE that matches no row still succeeds.
bool Run(CSqliteDatabase& db, const std::wstring& sql) {
    CSqliteStatement statement;
    return statement.Prepare16(db, sql) && statement.Step() == SQLITE_DONE;
}

// The values of an interval row, in the column order of the insert statement.
std::wstring RowValues(const StoredProgram::Interval& i) {
    return SqlNumberW(i.speed) + L", " + SqlNumberW(i.resistance) + L", " + SqlNumberW(i.incline) + L", " +
           SqlNumberW(i.change_time) + L", " + SqlNumberW(i.change_distance);
}

// RowValues supplies the first five values, so its order must match the column list here; level
// and workout id follow.
std::wstring InsertStatement(const StoredProgram::Interval& i, int level, int workoutId) {
    return L"INSERT INTO interval (speed, resistance, incline, change_time, change_distance, workout_level, "
           L"workout_id) VALUES (" +
           RowValues(i) + L", " + SqlNumberW(level) + L", " + SqlNumberW(workoutId) + L" )";
}

// Narrower than the 21 lists: level 20 is loaded but cannot be edited.
bool Editable(int level) { return level >= 0 && level <= 19; }

// The edits write through at once and go on in memory when the file cannot
// take them (missing, read-only): the debug output says so.
void ReportUnwritten(const wchar_t* what, const CSqliteDatabase& db) {
    vcs::DebugOut(std::wstring(L"StoredProgram::") + what + L": not written: " + db.LastErrorText());
}

}  // namespace

StoredProgram::StoredProgram() : _highestLevel(0), _totalTime(0), _totalDistance(0.0), _workoutId(0) {}

void StoredProgram::SetDatabase(std::string path) { _database = std::move(path); }

// Must run after each change to the lists, since the totals are stored rather than worked out on
// request. With only levels 1 and 5 filled the highest level is 5; 0 means either that only level
// 0 has intervals or that none has, which Empty tells apart.
void StoredProgram::ComputeTotals() {
    _highestLevel = 0;
    for (int level = 0; level < kLevels; ++level)
        if (!_levels[level].empty()) _highestLevel = level;
    _totalTime = 0;
    _totalDistance = 0.0;
    // Each -1 marks an unused measure and is left out of its sum: times of 60, -1 and 90 give 150
    // seconds.
    for (const Interval& i : _levels[1]) {
        if (i.change_time != -1) _totalTime += i.change_time;
        if (i.change_distance != -1.0) _totalDistance += i.change_distance;
    }
}

bool StoredProgram::Empty() const {
    for (const auto& list : _levels)
        if (!list.empty()) return false;
    return true;
}

// Runs two queries: the first finds out whether the name has a program row, the second collects
// its intervals. Lists filled part-way are cleared again by the failed lambda, which also brings
// the totals back to zero.
StoredProgram::LoadResult StoredProgram::Load(std::wstring name) {
    _name = std::move(name);
    for (auto& list : _levels) list.clear();
    const std::wstring what = L"StoredProgram::Load: \"" + _name + L"\" in " + plat::FromUtf8(_database);
    auto failed = [&](const std::wstring& why) {
        vcs::DebugOut(what + L" cannot be read: " + why);
        for (auto& list : _levels) list.clear();
        ComputeTotals();
        return LoadResult::ReadFailed;
    };
    CSqliteDatabase db;
    if (!Open(db, _database)) return failed(_database.empty() ? L"no database set" : db.LastErrorText());

    CSqliteStatement row;
    if (!row.Prepare16(db, L"SELECT * FROM Workout WHERE workout_name = ?;") || !row.BindText(1, _name))
        return failed(db.LastErrorText());
    const int found = row.Step();
    if (found == SQLITE_ROW) _workoutId = row.ColumnInt(0);
    else if (found != SQLITE_DONE) return failed(db.LastErrorText());
    row.Finalize();

    // The WHERE clause drops intervals whose workout is gone, as their joined name is NULL. Within
    // a level the row id gives the playing order, which is why Save inserts in list order.
    CSqliteStatement rows;
    if (!rows.Prepare16(db,
            L"SELECT workout.id, interval.id, speed, resistance, incline, change_time, change_distance, "
            L"workout_level FROM interval LEFT JOIN workout on workout.id = interval.workout_id "
            L"WHERE workout_name = ? order by workout_level, interval.id;") ||
        !rows.BindText(1, _name))
        return failed(db.LastErrorText());
    CSystemSettings& s = _systemSettings;
    const bool miles = s.UnitsInUse() == Units::Imperial;
    const int maxSpeed = s.GetClubMaxSpeed();  // hundredths of the current unit
    int step;
    while ((step = rows.Step()) == SQLITE_ROW) {
        Interval i;
        i.id = rows.ColumnInt(1);
        i.speed = rows.ColumnDouble(2);
        i.resistance = rows.ColumnDouble(3);
        i.incline = rows.ColumnDouble(4);
        i.change_time = rows.ColumnInt(5);
        i.change_distance = rows.ColumnDouble(6);
        const int64_t level = rows.ColumnInt64(7);
        // Speeds are stored in mph, but the limit is in the unit in use, so the comparison
        // converts first. In metric with a limit of 1600, 10 mph gives 1609 and is capped to 9.94
        // mph; in imperial with a limit of 1000, 12 mph gives 1200 and becomes 10. Only the copy
        // in memory is changed.
        if (i.speed != -1.0) {
            if (miles && WholeNumber(i.speed * 100) > maxSpeed) i.speed = maxSpeed * 0.01;
            else if (!miles && WholeNumber(i.speed * 160.9344) > maxSpeed) i.speed = maxSpeed * kMph100PerKph100;
        }
        // The level was read as 64 bits, so a huge stored value cannot wrap into the valid range
        // and index a list.
        if (level >= 0 && level < kLevels) _levels[level].push_back(i);
    }
    if (step != SQLITE_DONE) return failed(db.LastErrorText());
    ComputeTotals();
    // Decided only after the second query, so an unreadable interval table is reported as
    // ReadFailed even when the name is absent.
    if (found != SQLITE_ROW) {
        vcs::DebugOut(what + L": no such program");
        return LoadResult::NoSuchProgram;
    }
    return LoadResult::Loaded;
}

void StoredProgram::Save(std::wstring name) {
    // The rows are written from a copy of the lists: a busy database is tried
    // again off the caller's thread, a later save of the program taking the
    // place of one that still waits.
    std::vector<std::vector<Interval>> levels(_levels + 1, _levels + 20);
    const std::string path = _database;
    // Captures copies and not this object, because a retry may run later on another thread. The
    // workout id is looked up by name on each attempt instead of using _workoutId.
    const auto store = [path, name, levels](vcs::StoreWait wait) {
        CSqliteDatabase db;
        if (!Open(db, path)) return vcs::OutcomeOf(db);
        // Set before the first statement, since even the SELECT can meet another connection's
        // lock.
        vcs::WaitAsAsked(db, wait);
        CSqliteStatement row;
        if (!row.Prepare16(db, L"SELECT id FROM workout WHERE workout_name = ?") || !row.BindText(1, name) ||
            !row.StepRow())
            return vcs::OutcomeOf(db);
        const int id = row.ColumnInt(0);
        row.Finalize();
        // All rows or none: a program is never left half written.
        vcs::CTransaction transaction(db, kWho);
        // A failed return below takes its outcome from the connection before the transaction
        // object is destroyed, because the return value is evaluated first.
        if (!transaction.Began() || !Run(db, L"DELETE FROM interval WHERE workout_id = " + SqlNumberW(id)))
            return vcs::OutcomeOf(db);
        // The copy starts at level 1, so index 0 is written as level 1 and index 18 as level 19.
        for (size_t level = 0; level < levels.size(); ++level)
            for (const Interval& i : levels[level])
                if (!Run(db, InsertStatement(i, (int)level + 1, id))) return vcs::OutcomeOf(db);
        return transaction.Commit() ? vcs::StoreOutcome::Stored : vcs::OutcomeOf(db);
    };
    const std::wstring what = L"StoredProgram::Save: \"" + name + L"\" in " + plat::FromUtf8(path);
    // The path and name form the key by which a later save replaces a waiting one.
    vcs::KeepWrite("program " + path + " " + plat::ToUtf8(name), store,
                   [what] { vcs::DebugOut(what + L" was not written"); });
}

void StoredProgram::AddInterval(int level, Interval interval) {
    if (!Editable(level)) return;
    CSqliteDatabase db;
    if (Open(db, _database) && Run(db, InsertStatement(interval, level, _workoutId))) {
        // Read while this connection is still open, as SQLite keeps the last row id per
        // connection. Later updates and removals find the row by this id.
        interval.id = (int)db.LastInsertRowId();
    } else {
        ReportUnwritten(L"AddInterval", db);
        interval.id = 0;
    }
    _levels[level].push_back(interval);
    ComputeTotals();
}

// Takes off the last interval of the level; its row must be deleted before pop_back discards the
// id.
void StoredProgram::RemoveInterval(int level) {
    if (!Editable(level) || _levels[level].empty()) return;
    CSqliteDatabase db;
    if (!Open(db, _database) || !Run(db, L"DELETE FROM interval WHERE id = " + SqlNumberW(_levels[level].back().id)))
        ReportUnwritten(L"RemoveInterval", db);
    _levels[level].pop_back();
    ComputeTotals();
}

void StoredProgram::UpdateInterval(int level, int index, Interval interval) {
    if (!Editable(level) || index < 0 || index >= (int)_levels[level].size()) return;
    // Copies the five values but keeps the stored id, so the id in the caller's interval is
    // ignored and the UPDATE still reaches the right row.
    Interval& stored = _levels[level][index];
    stored.speed = interval.speed;
    stored.change_distance = interval.change_distance;
    stored.change_time = interval.change_time;
    stored.resistance = interval.resistance;
    stored.incline = interval.incline;
    CSqliteDatabase db;
    const bool written =
        Open(db, _database) && Run(db, L"UPDATE interval SET speed=" + SqlNumberW(stored.speed) + L", resistance=" +
                                           SqlNumberW(stored.resistance) + L", incline=" + SqlNumberW(stored.incline) +
                                           L", change_time=" + SqlNumberW(stored.change_time) + L", change_distance=" +
                                           SqlNumberW(stored.change_distance) + L" WHERE id=" + SqlNumberW(stored.id));
    if (!written) ReportUnwritten(L"UpdateInterval", db);
    ComputeTotals();
}
