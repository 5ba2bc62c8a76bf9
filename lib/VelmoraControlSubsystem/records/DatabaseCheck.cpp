// Checking a working database on its first open, and replacing a damaged one
// with a fresh factory copy holding what could be read of it.
#include "records/DatabaseCheck.h"

#include "records/Databases.h"
#include "records/ServiceLog.h"

#include "core/Codec.h"
#include "core/Files.h"
#include "core/Handles.h"
#include "core/Mutex.h"
#include "core/Sync.h"
#include "settings/DebugOut.h"
#include "settings/Sqlite.h"
#include "settings/SystemSettings.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vcs {

namespace {

const WorkingDatabaseFile& kConfigDatabase = kWorkingDatabases[1];
const WorkingDatabaseFile& kUserDatabase = kWorkingDatabases[4];

// What the console reads of each database: its tables, each with the
// columns it asks for by name. The tables read by position must hold those
// columns first, in that order. uiConfig.db keeps only its format version.
struct RequiredTable {
    const char* name;
    std::vector<std::string> columns;
    bool byPosition;
};

const std::vector<RequiredTable> kProgramTables = {
    {"workout", {"id", "workout_name"}, false},
    {"interval",
     {"id", "workout_id", "speed", "resistance", "incline", "change_time", "change_distance", "workout_level"},
     false},
};
const std::vector<RequiredTable> kConfigTables = {
    {"system_config", {"name", "int_val", "big_int_val", "double_val", "str_val", "bin_val"}, true},
    {"system_log", {"id", "log_date", "log_id", "log_value1", "log_value2"}, false},
    {"error_log", {"id", "first_occurance", "last_occurance", "code", "count"}, false},
};
const std::vector<RequiredTable> kUserTables = {
    {"users",
     {"id",
      "name",
      "birthdate",
      "weight",
      "sex",
      "weight_metric",
      "bg_index",
      "feedback_1_type",
      "feedback_2_type",
      "feedback_3_type",
      "passcode",
      "pin",
      "consoleId",
      "LastModified",
      "email",
      "language",
      "desiredDisplayUnits",
      "acceptedTerms",
      "shareWorkoutData",
      "lastName",
      "setup",
      "workout_id"},
     true},
    {"user_history", {"user_id", "weight", "timestamp"}, false},
    {"workout_id_map", {"next_workout_id", "user_id"}, false},
    {"workout",
     {"id", "user_id", "workout_start_time", "workout_start_date", "miles", "seconds", "calories", "watts", "mets",
      "heart_rate", "incline", "resistance", "rpm", "score", "score_index", "program_type", "level", "qv_title",
      "cooldown_included"},
     true},
    {"workout_interval",
     {"id", "workout_id", "interval_start", "miles", "seconds", "calories", "watts", "mets", "heart_rate",
      "interval_index", "rpm", "target_heart_rate", "target_watts", "level", "incline"},
     true},
    {"workouts_to_send", {"workouts_to_send_id", "workoutData"}, false},
};

// By the file's name, so that a factory copy is judged as its working copy;
// nullptr for a file the console does not know, which must hold some table.
const std::vector<RequiredTable>* RequiredTables(const wchar_t* path) {
    static const std::vector<RequiredTable> none;
    const std::wstring p(path);
    const auto endsWith = [&p](const std::wstring& name) {
        return p.size() >= name.size() && p.compare(p.size() - name.size(), name.size(), name) == 0;
    };
    if (endsWith(L"\\VelmoraPrograms.db") || endsWith(L"\\CustomPrograms.db")) return &kProgramTables;
    if (endsWith(L"\\velmora_config.db")) return &kConfigTables;
    if (endsWith(L"\\user_data.db")) return &kUserTables;
    if (endsWith(L"\\uiConfig.db")) return &none;
    return nullptr;
}

// The files that travel with a database and belong to its state.
const char* const kCompanions[] = {"-journal", "-wal"};

// A repair takes a few seconds at most; a process that holds the lock longer
// has hung, and the file is then checked at the next open instead.
constexpr DWORD kLockWaitMs = 30000;
// Seeks into one damaged table before its salvage gives up on the rest.
constexpr int kMaxSeeks = 10000;

bool Exists(const std::string& host) {
    struct stat st;
    return lstat(host.c_str(), &st) == 0;
}

// ---- the check ----

enum class Verdict { Sound, Damaged, NotJudged };

struct Inspection {
    Verdict verdict = Verdict::NotJudged;
    std::wstring problem;
};

bool IsDamage(int code) { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }

bool SameName(const std::string& a, const std::string& b);
std::vector<std::string> Names(CSqliteDatabase& database, const std::string& sql, const std::string& parameter = "");

// What of `required` the database lacks; empty when it has it all.
std::wstring MissingSchema(CSqliteDatabase& database, const std::vector<RequiredTable>* required) {
    if (!required)
        return Names(database, "SELECT name FROM sqlite_master WHERE type='table' LIMIT 1;").empty()
                   ? L"it holds no table"
                   : L"";
    for (const RequiredTable& table : *required) {
        const std::vector<std::string> kinds =
            Names(database, "SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE;", table.name);
        if (kinds.empty() || kinds.front() != "table") return L"it has no table " + plat::FromUtf8(table.name);
        const std::vector<std::string> columns = Names(database, "SELECT name FROM pragma_table_info(?1);", table.name);
        for (size_t i = 0; i < table.columns.size(); ++i) {
            const std::string& wanted = table.columns[i];
            const bool found = table.byPosition
                                   ? i < columns.size() && SameName(columns[i], wanted)
                                   : std::any_of(columns.begin(), columns.end(),
                                                 [&](const std::string& c) { return SameName(c, wanted); });
            if (!found)
                return L"its table " + plat::FromUtf8(table.name) + L" has no column " + plat::FromUtf8(wanted) +
                       (table.byPosition ? L" at position " + std::to_wstring(i) : std::wstring());
        }
    }
    return std::wstring();
}

// Read-write unless `readOnly`: the read of a working database also rolls a
// hot journal back.
Inspection Inspect(const std::string& host, const std::vector<RequiredTable>* required, bool readOnly = false) {
    Inspection found;
    struct stat st;
    if (stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        found.verdict = Verdict::Damaged;
        found.problem = L"it is not a file";
        return found;
    }
    CSqliteDatabase database;
    if (!(readOnly ? database.OpenReadOnly(host) : database.Open(host))) {
        found.problem = database.LastErrorText();
        return found;
    }
    CSqliteStatement check;
    int rc = SQLITE_ERROR;
    std::wstring first;
    if (check.Prepare(database, "PRAGMA quick_check;")) {
        while ((rc = check.Step()) == SQLITE_ROW)
            if (first.empty()) first = check.ColumnText(0);
    } else {
        rc = database.LastErrorCode();
    }
    if (rc != SQLITE_DONE) {
        found.verdict = IsDamage(rc) ? Verdict::Damaged : Verdict::NotJudged;
        found.problem = database.LastErrorText();
        return found;
    }
    if (first != L"ok") {
        found.verdict = Verdict::Damaged;
        found.problem = first.substr(0, 200);
        return found;
    }
    // A file cut to nothing reads as a sound, empty database; one that lost
    // a table or column the console reads fails every read and write of it.
    found.problem = MissingSchema(database, required);
    found.verdict = found.problem.empty() ? Verdict::Sound : Verdict::Damaged;
    return found;
}

// ---- the salvage ----

std::string Quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::vector<std::string> Names(CSqliteDatabase& database, const std::string& sql, const std::string& parameter) {
    std::vector<std::string> names;
    CSqliteStatement rows;
    if (!rows.Prepare(database, sql) || (!parameter.empty() && !rows.BindUtf8(1, parameter))) return names;
    while (rows.Step() == SQLITE_ROW) names.push_back(plat::ToUtf8(rows.ColumnText(0)));
    return names;
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i])) return false;
    return true;
}

// Copies the readable rows of one table from the damaged file into the fresh
// one. Rows are read in rowid order; where a read fails, the rows above the
// damage are read from the top down, and the rows between two damaged places
// are reached by seeking past the damage in growing steps.
class CTableSalvage {
public:
    CTableSalvage(CSqliteDatabase& from, CSqliteDatabase& into, const std::string& table,
                  const std::vector<std::string>& columns)
        : _from(from), _into(into) {
        std::string list, places;
        for (const std::string& column : columns) {
            list += (list.empty() ? "" : ",") + Quoted(column);
            places += places.empty() ? "?" : ",?";
        }
        _columnCount = (int)columns.size();
        _select = "SELECT " + list + ", rowid FROM " + Quoted(table) + " WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid ";
        _selectAll = "SELECT " + list + " FROM " + Quoted(table) + ";";
        _insert = "INSERT OR REPLACE INTO " + Quoted(table) + " (" + list + ") VALUES (" + places + ");";
    }

    long long Run() {
        if (!_insertRow.Prepare(_into, _insert)) return 0;
        CSqliteStatement probe;
        if (!probe.Prepare(_from, _select + "ASC;")) {
            CopyInOneRead();  // a table without rowids
            return _copied;
        }
        probe.Finalize();
        std::vector<std::pair<int64_t, int64_t>> ranges{{kLowest, kHighest}};
        while (!ranges.empty() && _seeks < kMaxSeeks) {
            auto [low, high] = ranges.back();
            ranges.pop_back();
            SalvageRange(low, high, ranges);
        }
        return _copied;
    }

private:
    static constexpr int64_t kLowest = std::numeric_limits<int64_t>::min();
    static constexpr int64_t kHighest = std::numeric_limits<int64_t>::max();

    struct Pass {
        bool ended = false;   // read to the end of the range
        bool copied = false;  // at least one row read
        int64_t last = 0;     // rowid of the last row read
    };

    // Rows low..high: read up from the bottom and down from the top until each
    // meets damage; then look for readable rows between the two places.
    void SalvageRange(int64_t low, int64_t high, std::vector<std::pair<int64_t, int64_t>>& ranges) {
        if (low > high) return;
        Pass up = Copy(low, high, true);
        if (up.ended || (up.copied && up.last == high)) return;
        int64_t damagedFrom = up.copied ? up.last + 1 : low;
        Pass down = Copy(damagedFrom, high, false);
        if (down.ended || (down.copied && down.last == damagedFrom)) return;
        int64_t damagedTo = down.copied ? down.last - 1 : high;
        for (uint64_t step = 1; _seeks < kMaxSeeks && (uint64_t)damagedTo - (uint64_t)damagedFrom >= step; step *= 2) {
            const int64_t start = (int64_t)((uint64_t)damagedFrom + step);
            Pass past = Copy(start, damagedTo, true);
            if (past.copied || past.ended) {
                // Past the damage: what lies between it and `start`, and
                // after the next damage, is looked at again.
                ranges.push_back({damagedFrom + 1, start - 1});
                if (past.copied && !past.ended && past.last < damagedTo) ranges.push_back({past.last + 1, damagedTo});
                return;
            }
            if (step > (uint64_t)kHighest / 2) return;
        }
    }

    Pass Copy(int64_t low, int64_t high, bool ascending) {
        Pass pass;
        ++_seeks;
        CSqliteStatement rows;
        if (!rows.Prepare(_from, _select + (ascending ? "ASC;" : "DESC;")) || !rows.BindInt64(1, low) ||
            !rows.BindInt64(2, high))
            return pass;
        int rc;
        while ((rc = rows.Step()) == SQLITE_ROW) {
            Insert(rows);
            pass.copied = true;
            pass.last = rows.ColumnInt64(_columnCount);
        }
        pass.ended = rc == SQLITE_DONE;
        return pass;
    }

    void CopyInOneRead() {
        CSqliteStatement rows;
        if (!rows.Prepare(_from, _selectAll)) return;
        while (rows.Step() == SQLITE_ROW) Insert(rows);
    }

    // A row the fresh table refuses (a NULL where it wants a value ...) is
    // left behind; the others still go in.
    void Insert(const CSqliteStatement& row) {
        _insertRow.Reset();
        bool bound = true;
        for (int c = 0; c < _columnCount && bound; ++c) bound = _insertRow.BindColumnOf(c + 1, row, c);
        if (bound && _insertRow.Step() == SQLITE_DONE) ++_copied;
    }

    CSqliteDatabase& _from;
    CSqliteDatabase& _into;
    int _columnCount = 0;
    std::string _select, _selectAll, _insert;
    CSqliteStatement _insertRow;
    long long _copied = 0;
    int _seeks = 0;
};

// Copies what can be read of `damagedHost` into the fresh database at `freshHost`;
// returns "table rows, ..." for the report.
std::wstring Salvage(const std::string& damagedHost, const std::string& freshHost) {
    CSqliteDatabase from, into;
    if (!from.OpenReadOnly(damagedHost)) return L"nothing (" + from.LastErrorText() + L")";
    if (!into.Open(freshHost)) return L"nothing (" + into.LastErrorText() + L")";
    CTransaction transaction(into, L"database salvage");
    if (!transaction.Began()) return L"nothing";
    std::wstring summary;
    const char* const kTables =
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid;";
    const char* const kColumns = "SELECT name FROM pragma_table_info(?1);";
    for (const std::string& table : Names(into, kTables)) {
        std::vector<std::string> keptColumns = Names(from, kColumns, table), columns;
        for (const std::string& column : Names(into, kColumns, table))
            for (const std::string& kept : keptColumns)
                if (SameName(column, kept)) columns.push_back(column);
        long long rows = columns.empty() ? 0 : CTableSalvage(from, into, table, columns).Run();
        summary += (summary.empty() ? L"" : L", ") + plat::FromUtf8(table) + L" " + std::to_wstring(rows);
    }
    if (!transaction.Commit()) return L"nothing (" + into.LastErrorText() + L")";
    return summary;
}

// ---- keeping aside and replacing ----

// Holds a named mutex of the device's processes while it lives.
class CDeviceLock {
public:
    explicit CDeviceLock(const wchar_t* name) : _mutex(CreateMutexW(nullptr, FALSE, name)) {
        _held = _mutex && WaitForSingleObject(_mutex, kLockWaitMs) == WAIT_OBJECT_0;
    }
    ~CDeviceLock() {
        if (_held) ReleaseMutex(_mutex);
        if (_mutex) CloseHandle(_mutex);
    }
    CDeviceLock(const CDeviceLock&) = delete;
    CDeviceLock& operator=(const CDeviceLock&) = delete;
    bool Held() const { return _held; }

private:
    HANDLE _mutex;
    bool _held = false;
};

// Renames the database and its companions aside. False, with everything
// back where it was, when any of them cannot be moved: a journal left behind
// would be rolled back into the fresh copy.
bool MoveAside(const std::string& host, std::string& aside, std::wstring& report) {
    if (!PlatformFile_KeepAside(host, aside)) {
        report += L"; it cannot be kept aside (" + plat::FromUtf8(strerror(errno)) + L") and is used as it is";
        return false;
    }
    std::vector<const char*> moved;
    for (const char* suffix : kCompanions) {
        if (!Exists(host + suffix)) continue;
        if (PlatformFile_RenameNoReplace(host + suffix, aside + suffix)) {
            moved.push_back(suffix);
            continue;
        }
        report += L"; its " + plat::FromUtf8(suffix + 1) + L" cannot be kept aside (" +
                  plat::FromUtf8(strerror(errno)) + L"), so the database is used as it is";
        for (const char* back : moved) PlatformFile_RenameNoReplace(aside + back, host + back);
        PlatformFile_RenameNoReplace(aside, host);
        return false;
    }
    report += L"; kept as " + plat::FromUtf8(aside);
    return true;
}

// A salvage cut off by a crash leaves its half-made copy, perhaps with a
// journal that must not meet the next one: both are kept aside too.
void KeepLeftovers(const std::string& temp) {
    std::string ignored;
    for (const char* suffix : kCompanions)
        if (Exists(temp + suffix)) PlatformFile_KeepAside(temp + suffix, ignored);
    if (Exists(temp)) PlatformFile_KeepAside(temp, ignored);
}

struct Outcome {
    bool judged = false;
    bool damaged = false;
    std::wstring report;
};

// The fresh copy is made and filled beside the damaged file, which is only
// then renamed aside: a process killed half-way leaves the damaged file where
// it was, to be checked again at the next start.
Outcome Repair(const WorkingDatabaseFile& database, const std::string& host, const std::wstring& problem) {
    Outcome outcome{true, true, std::wstring(database.devicePath) + L" is damaged (" + problem + L")"};
    std::string factory;
    if (!PlatformFile_HostPath(database.factoryPath, factory) || !Exists(factory)) {
        outcome.report += L"; there is no factory copy to replace it, so it is used as it is";
        return outcome;
    }
    const std::wstring tempPath = std::wstring(database.devicePath) + L".salvage";
    const std::string temp = host + ".salvage";
    KeepLeftovers(temp);
    if (!CopyFileW(database.factoryPath, tempPath.c_str(), FALSE)) {
        outcome.report += L"; no fresh copy can be made (error " + std::to_wstring(GetLastError()) +
                          L"), so it is used as it is";
        return outcome;
    }
    const std::wstring salvaged = Salvage(host, temp);
    std::string aside;
    if (!MoveAside(host, aside, outcome.report)) {
        DeleteFileW(tempPath.c_str());  // only the copy made here; the damaged file stays
        return outcome;
    }
    if (!MoveFileW(tempPath.c_str(), database.devicePath)) {
        outcome.report += L"; the fresh copy cannot be put in its place (error " + std::to_wstring(GetLastError()) +
                          L")";
        return outcome;
    }
    outcome.report += L"; a fresh factory copy took its place with the rows that could be read: " + salvaged;
    return outcome;
}

// A missing working database at the console's start: a fresh factory copy,
// made beside it and then moved into place.
Outcome ReplaceMissing(const WorkingDatabaseFile& database) {
    Outcome outcome{true, true, std::wstring(database.devicePath) + L" is missing"};
    const std::wstring tempPath = std::wstring(database.devicePath) + L".salvage";
    std::string temp;
    if (PlatformFile_HostPath(tempPath.c_str(), temp)) KeepLeftovers(temp);
    if (!CopyFileW(database.factoryPath, tempPath.c_str(), FALSE) ||
        !MoveFileW(tempPath.c_str(), database.devicePath)) {
        outcome.report += L"; no fresh factory copy can take its place (error " + std::to_wstring(GetLastError()) + L")";
        DeleteFileW(tempPath.c_str());
        return outcome;
    }
    outcome.report += L"; a fresh factory copy took its place";
    return outcome;
}

Outcome CheckAndRepair(const WorkingDatabaseFile& database, const std::string& host, bool replaceMissing) {
    Outcome outcome;
    if (!Exists(host) && !replaceMissing) return outcome;  // the open reports a missing file
    CDeviceLock lock(L"VelmoraDatabaseCheck");
    if (!lock.Held()) {
        outcome.report = std::wstring(database.devicePath) + L" is not checked: another process holds the check";
        return outcome;
    }
    if (!Exists(host)) return ReplaceMissing(database);
    Inspection found = Inspect(host, RequiredTables(database.devicePath));
    switch (found.verdict) {
    case Verdict::Sound: outcome.judged = true; return outcome;
    case Verdict::NotJudged:
        outcome.report = std::wstring(database.devicePath) + L" cannot be checked now (" + found.problem + L")";
        return outcome;
    case Verdict::Damaged: break;
    }
    return Repair(database, host, found.problem);
}

struct CheckState {
    std::mutex lock;              // held through a check, so other threads wait for it
    std::set<std::string> files;  // host paths checked in this process
};

CheckState& State() {
    static CheckState* state = new CheckState;  // never destroyed: opens may come late in the exit
    return *state;
}

void CheckOnce(const WorkingDatabaseFile& database, bool replaceMissing) {
    std::string host;
    if (!PlatformFile_HostPath(database.devicePath, host)) return;
    Outcome outcome;
    {
        CheckState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        if (state.files.count(host)) return;
        outcome = CheckAndRepair(database, host, replaceMissing);
        if (outcome.judged) state.files.insert(host);
    }
    // Outside the lock: the error log opens the configuration database, which
    // may be checked itself first.
    if (!outcome.report.empty()) DebugOut(L"Database check: " + outcome.report);
    if (outcome.damaged) ErrorLog::LogError(database.errorCode);
}

}  // namespace

const WorkingDatabaseFile kWorkingDatabases[kWorkingDatabaseCount] = {
    {L"\\nand flash\\data\\CustomPrograms.db", L"\\nand flash\\factory\\CustomPrograms.db",
     kErrorCustomProgramsDatabaseDamaged},
    {ISystemSettings::kDatabasePath, L"\\nand flash\\factory\\velmora_config.db", kErrorConfigDatabaseDamaged},
    {L"\\nand flash\\data\\VelmoraPrograms.db", L"\\nand flash\\factory\\VelmoraPrograms.db",
     kErrorProgramsDatabaseDamaged},
    {L"\\nand flash\\data\\uiConfig.db", L"\\nand flash\\factory\\uiConfig.db", kErrorUiConfigDatabaseDamaged},
    {kUserDatabasePath, L"\\nand flash\\factory\\user_data.db", kErrorUserDatabaseDamaged},
};

void CheckUserDatabaseOnce() { CheckOnce(kUserDatabase, false); }

void CheckConfigDatabaseOnce() { CheckOnce(kConfigDatabase, false); }

void CheckDatabaseAtStart(const wchar_t* devicePath) {
    for (const WorkingDatabaseFile& database : kWorkingDatabases)
        if (std::wstring(database.devicePath) == devicePath) CheckOnce(database, true);
}

bool IsSoundDatabase(const wchar_t* devicePath, std::wstring* problem) {
    std::string host;
    struct stat st;
    if (!PlatformFile_HostPath(devicePath, host) || stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (problem) *problem = L"it is missing";
        return false;
    }
    const Inspection found = Inspect(host, RequiredTables(devicePath), true);
    if (found.verdict != Verdict::Sound && problem) *problem = found.problem;
    return found.verdict == Verdict::Sound;
}

void ForgetDatabaseChecks() {
    {
        CheckState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        state.files.clear();
    }
    ForgetCheckedWorkouts();
}

}  // namespace vcs
