/*
 * Loads, saves and resets the console's user profiles, and guards the shared in-memory list of
 * them. A CUser is filled from its `users` row by LoadUser and goes back through SaveUser, which
 * turns the fields into a column list, builds an UPDATE or INSERT from it and runs that in a
 * transaction. An _id of -1 means that the profile has no row yet, and saving it takes a free
 * slot. CUsers reads the whole list without the lock and holds it only to replace, copy or store
 * entries. Changing a list entry does not write the database; SaveUser does.
 */
#include "records/User.h"

#include "records/Databases.h"
#include "records/Numbers.h"
#include "records/TimeHelpers.h"
#include "records/WorkoutKeeper.h"

#include "CriticalSection.h"
#include "core/Codec.h"
#include "core/Time.h"
#include "settings/DataProtection.h"
#include "settings/DebugOut.h"
#include "settings/Sqlite.h"
#include "settings/SystemSettings.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <set>

// The lock of the console's user list.
CriticalSection CUsers::_cs;

namespace {

// Bounds the ids FreeSlot hands out as well as the length of the list LoadUsers builds, so the two
// stay in step.
constexpr int kSlotCount = 5;
constexpr int kYoungestAge = 13;
const wchar_t* const kNoCloudAccount = L"00000000000000";

// A profile column as SaveUser writes it: a number spliced into the text, or
// a text bound as a parameter.
struct UserColumn {
    // Goes into the SQL text as it stands; the names come from the literals in ColumnsToSave. User
    // text is bound instead, so a quote in a name cannot break the statement.
    const char* name;
    std::string number;  // the literal, when not bound
    bool bound;
    std::wstring text;
};

UserColumn Number(const char* name, std::string literal) { return {name, std::move(literal), false, {}}; }
UserColumn Text(const char* name, std::wstring text) { return {name, {}, true, std::move(text)}; }

// The first free slot id of 0 to 4, or -1 when all are taken.
int FreeSlot(CSqliteDatabase& database) {
    CSqliteStatement taken;
    if (!taken.Prepare(database, "SELECT id FROM users;")) return -1;
    std::set<long long> ids;
    while (taken.Step() == SQLITE_ROW) ids.insert(taken.ColumnInt64(0));
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (!ids.count(slot)) return slot;
    return -1;
}

// The profile's columns as SaveUser writes them. The PIN goes in its
// protected form; when it cannot be protected its column is left out, so
// that the stored value is kept.
std::vector<UserColumn> ColumnsToSave(const CUser& user) {
    std::wstring storedPin;
    const bool pinProtected = CDataProtection::Protect(user._pin, storedPin);
    if (!pinProtected) vcs::DebugOut(L"CUser::SaveUser: the PIN cannot be protected; its stored value is kept");
    std::vector<UserColumn> columns = {
        Text("name", user._name),
        Text("lastName", user._lastName),
        Number("setup", SqlNumber(user._setup)),
        Number("weight", SqlNumber(user._weight)),
        Text("birthdate", SysTimeToSQLDateW(user._birthDate)),
        Number("sex", SqlNumber(user._sex ? 1 : 0)),
        Number("weight_metric", SqlNumber(user._metricWeight ? 1 : 0)),
        Number("bg_index", SqlNumber(user._bgIndex)),
        Number("feedback_1_type", SqlNumber(user._feedbackType[0])),
        Number("feedback_2_type", SqlNumber(user._feedbackType[1])),
        Number("feedback_3_type", SqlNumber(user._feedbackType[2])),
        Text("passcode", user._xid),
    };
    if (pinProtected) columns.push_back(Text("pin", storedPin));
    const std::vector<UserColumn> afterPin = {
        Number("consoleId", SqlNumber(user._consoleId)),
        Text("LastModified", SysTimeToSQLTimeW(user._lastModified)),
        Text("email", user._email),
        Number("language", SqlNumber(user._language)),
        Number("desiredDisplayUnits", SqlNumber(user._displayUnits)),
        Number("acceptedTerms", SqlNumber(user._acceptedTerms)),
        Number("shareWorkoutData", SqlNumber(user._shareWorkoutData)),
    };
    // These follow the optional PIN, so their parameter numbers depend on it: LastModified is the
    // sixth bound text when the PIN is present and the fifth when it is not.
    columns.insert(columns.end(), afterPin.begin(), afterPin.end());
    return columns;
}

// A column's value in the statement: its literal, or a parameter.
std::string ValueText(const UserColumn& column) { return column.bound ? std::string("?") : column.number; }

// Gives, for slot 2, "UPDATE users SET name=?, lastName=?, setup=..., ... WHERE id=2;". The
// workout_id column is not in the list, so an update leaves it alone.
std::string UpdateSql(const std::vector<UserColumn>& columns, int id) {
    std::string sql = "UPDATE users SET ";
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i) sql += ", ";
        sql += std::string(columns[i].name) + "=" + ValueText(columns[i]);
    }
    return sql + " WHERE id=" + SqlNumber(id) + ";";
}

// Names and values grow in the same pass, which keeps them paired. A new row also starts with
// workout_id 0.
std::string InsertSql(const std::vector<UserColumn>& columns, int id) {
    std::string names = "id", values = SqlNumber(id);
    for (const UserColumn& column : columns) {
        names += std::string(", ") + column.name;
        values += ", " + ValueText(column);
    }
    return "INSERT INTO users (" + names + ", workout_id) VALUES (" + values + ", 0);";
}

// The statement with the columns' texts bound in order; its failure goes to
// the debug output.
bool RunWithBoundTexts(CSqliteDatabase& database, const std::string& sql, const std::vector<UserColumn>& columns,
                       const wchar_t* who) {
    CSqliteStatement statement;
    bool ok = statement.Prepare(database, sql);
    // Counts only the bound columns, and SQLite numbers parameters from 1: name is 1, lastName 2,
    // and birthdate 3, because setup and weight between them are literals. After a failed bind the
    // rest are skipped and the statement is not stepped.
    int parameter = 0;
    for (const UserColumn& column : columns)
        if (ok && column.bound) ok = statement.BindText(++parameter, column.text);
    if (!ok || statement.Step() != SQLITE_DONE) {
        vcs::DebugOut(std::wstring(who) + L": " + database.LastErrorText());
        return false;
    }
    statement.Finalize();
    return true;
}

// Writes the profile's row (a new one into the lowest free slot, whose id
// goes to `taken`).
vcs::StoreOutcome StoreProfile(const std::vector<UserColumn>& columns, int id, vcs::StoreWait wait, int* taken) {
    const wchar_t* who = L"CUser::SaveUser";
    CSqliteDatabase database;
    if (!vcs::OpenUserDatabase(database, who)) return vcs::OutcomeOf(database);
    // Set before the transaction begins, because BEGIN IMMEDIATE is where another connection's
    // write lock is met.
    vcs::WaitAsAsked(database, wait);
    vcs::CTransaction transaction(database, who);
    if (!transaction.Began()) return vcs::OutcomeOf(database);
    std::string sql;
    if (id != -1) {
        sql = UpdateSql(columns, id);
    } else {
        // The table holds the five slots: a profile from no row fills a free one.
        id = FreeSlot(database);
        if (id < 0) {
            // FreeSlot gives -1 for a full table and for a query that could not be prepared, so
            // the outcome is asked of the database, and the message about slots is kept for
            // Failed.
            const vcs::StoreOutcome outcome = vcs::OutcomeOf(database);
            if (outcome == vcs::StoreOutcome::Failed)
                vcs::DebugOut(L"CUser::SaveUser: no free user slot for a new profile");
            return outcome;
        }
        sql = InsertSql(columns, id);
    }
    if (!RunWithBoundTexts(database, sql, columns, who) || !transaction.Commit()) return vcs::OutcomeOf(database);
    // Set only after the commit, so the caller does not adopt the id of a row that was rolled
    // back.
    if (taken) *taken = id;
    return vcs::StoreOutcome::Stored;
}

}  // namespace

// ---- CUser ----

CUser::CUser()
    : _id(-1),
      _birthDate{},
      _weight(0.0),
      _sex(false),
      _cloudLinked(false),
      _setup(0),
      _metricWeight(false),
      _bgIndex(0),
      _feedbackType{},
      _cloudUserId{},
      _nextWorkoutId(-1),
      _consoleId(0),
      _lastModified{},
      _language(0),
      _displayUnits(0),
      _acceptedTerms(0),
      _shareWorkoutData(0),
      _caloriesQuery{},
      _caloriesAnswer{} {}

// When the row cannot be read the defaults stay, so _id == -1 tells the caller that nothing was
// loaded.
CUser::CUser(int id) : CUser() { LoadUser(id); }

// Raises a lower age to 13, which also covers the negative result of a birth date in the future;
// there is no upper limit.
int CUser::Age() const { return std::max(ComputeAge(&_birthDate), kYoungestAge); }

// Changes nothing until a row has been found, so a failed load keeps the object's earlier values.
// The cloud user id, the cloud link and the next workout id are not read here.
void CUser::LoadUser(int id) {
    CSqliteDatabase database;
    if (!vcs::OpenUserDatabase(database, L"CUser::LoadUser")) return;
    CSqliteStatement row;
    if (!row.Prepare(database, "SELECT * FROM users WHERE id=" + SqlNumber(id) + ";") || row.Step() != SQLITE_ROW)
        return;
    // Fields are taken by position from SELECT *, so the column order of `users` is part of this
    // code: lastName and setup sit at 19 and 20, away from the fields they go with. A column added
    // anywhere but at the end would shift them.
    _id = row.ColumnInt(0);
    _name = row.ColumnText(1);
    _lastName = row.ColumnText(19);
    _birthDate = SQLDateToSysTime(row.ColumnText(2));
    // A stored weight that is not finite becomes 0 here, before it can reach a calculation or be
    // saved again.
    _weight = FiniteOrZero(row.ColumnDouble(3));
    _sex = IsFemale(row.ColumnInt(4));
    _metricWeight = row.ColumnInt(5) == 1;
    _bgIndex = row.ColumnInt(6);
    _feedbackType[0] = row.ColumnInt(7);
    _feedbackType[1] = row.ColumnInt(8);
    _feedbackType[2] = row.ColumnInt(9);
    _xid = row.ColumnText(10);  // NULL reads as empty
    std::wstring plain;
    CDataProtection::Unprotect(row.ColumnText(11), plain);
    _pin = plain;
    _consoleId = row.ColumnInt(12);
    // A row without a modification time gets 1 July 2013. That lies in the first year ValidTime
    // accepts, whereas a time with all fields 0 would fail it.
    if (row.ColumnIsNull(13)) {
        _lastModified = SYSTEMTIME{};
        _lastModified.wYear = 2013;
        _lastModified.wMonth = 7;
        _lastModified.wDay = 1;
    } else {
        _lastModified = SQLTimeToSysTime(row.ColumnText(13));
    }
    _email = row.ColumnText(14);
    _language = row.ColumnInt(15);
    _displayUnits = row.ColumnInt(16);
    _acceptedTerms = row.ColumnInt(17);
    _shareWorkoutData = row.ColumnInt(18);
    _setup = row.ColumnInt(20);
}

bool CUser::SaveUser() {
    // Stamped before the columns are collected, so the row carries the time of this save and not
    // the previous one.
    GetLocalTime(&_lastModified);
    // The write is made from the columns' values taken now: a busy database
    // is tried again off the caller's thread, a later save of the same slot
    // taking the place of one that still waits.
    const std::vector<UserColumn> columns = ColumnsToSave(*this);
    const int id = _id;
    // Captures the columns and the id by value and not `this`, because the write may run later on
    // another thread, when this object may have changed or be gone.
    const auto store = [columns, id](vcs::StoreWait wait) { return StoreProfile(columns, id, wait, nullptr); };
    if (id == -1) {
        // A new profile learns its slot from the row it takes.
        int taken = -1;
        // Tried on the spot, because `taken` is a local that a write made later could not fill.
        // Only success ends here; otherwise the save goes on to KeepWrite.
        if (StoreProfile(columns, id, vcs::StoreWait::No, &taken) == vcs::StoreOutcome::Stored) {
            _id = taken;
            return true;
        }
    }
    // The key carries the slot, such as "profile 2", so a waiting save is replaced by a later one
    // of its own slot and not by that of another.
    return vcs::KeepWrite(id == -1 ? std::string() : "profile " + std::to_string(id), store, [id] {
        vcs::DebugOut(L"CUser::SaveUser: the profile of slot " + std::to_wstring(id) + L" was not written");
    });
}

// Adds a weight entry to the history at each call and leaves the profile's row alone. SQLite's
// datetime('now') is UTC, unlike the local time SaveUser stamps. The profile should have its row
// first, since _id is written as user_id.
void CUser::Checkpoint() {
    CSqliteDatabase database;
    if (!vcs::OpenUserDatabase(database, L"CUser::Checkpoint")) return;
    vcs::RunStatement(database,
                      "INSERT INTO user_history (user_id, weight, timestamp) VALUES (" + SqlNumber(_id) + "," +
                          SqlNumber(_weight) + ",datetime('now'));",
                      L"CUser::Checkpoint");
}

// Does not remove the row: the slot keeps its id and is saved again with the given names and
// default values. Fields not assigned here, such as the language, display units and feedback
// types, go back as they were. Entries in user_history are not touched.
void CUser::DeleteUser(std::wstring firstName, std::wstring lastName) {
    _name = std::move(firstName);
    _lastName = std::move(lastName);
    SYSTEMTIME today;
    GetLocalTime(&today);
    // With 31 January twenty years back, ComputeAge gives 19 from 1 to 30 January and 20 for the
    // rest of the year.
    _birthDate.wYear = (WORD)(today.wYear - 20);
    _birthDate.wMonth = 1;
    _birthDate.wDay = 31;
    _weight = (double)_systemSettings.GetWeight();
    _sex = IsFemale(_systemSettings.GetDefaultGender());
    _xid = kNoCloudAccount;
    _pin = _systemSettings.GetDefaultPin();
    _email.clear();
    _acceptedTerms = 0;
    _shareWorkoutData = 0;
    _setup = 0;
    _cloudLinked = false;
    SaveUser();
}

// Leaves _nextWorkoutId at -1 when there is no cloud id, no matching row or no usable database, so
// an earlier account's number does not survive a failed look-up.
void CUser::LoadWorkoutId() {
    // The length is bounded by the array, so an id that fills it without a terminating zero is
    // still read within its bounds.
    const size_t length = strnlen(_cloudUserId, sizeof _cloudUserId);
    if (length == 0) {
        _nextWorkoutId = -1;
        return;
    }
    _nextWorkoutId = -1;
    CSqliteDatabase database;
    if (!vcs::OpenUserDatabase(database, L"CUser::LoadWorkoutId")) return;
    CSqliteStatement query;
    if (!query.Prepare(database, "SELECT next_workout_id FROM workout_id_map WHERE user_id=?;")) return;
    query.BindText(1, plat::FromUtf8(std::string_view(_cloudUserId, length)));
    if (query.Step() == SQLITE_ROW) _nextWorkoutId = query.ColumnInt(0);
}

void CUser::SaveWorkoutId() {
    const size_t length = strnlen(_cloudUserId, sizeof _cloudUserId);
    if (length == 0) return;
    CSqliteDatabase database;
    if (!vcs::OpenUserDatabase(database, L"CUser::SaveWorkoutId")) return;
    CSqliteStatement statement;
    // OR REPLACE takes the place of an existing row only where a uniqueness rule is violated, so
    // keeping one row per account depends on user_id being unique in the table.
    if (!statement.Prepare(database, "INSERT OR REPLACE INTO workout_id_map (next_workout_id, user_id) VALUES (" +
                                         SqlNumber(_nextWorkoutId) + ", ?);") ||
        !statement.BindText(1, plat::FromUtf8(std::string_view(_cloudUserId, length))) ||
        statement.Step() != SQLITE_DONE)
        vcs::DebugOut(L"CUser::SaveWorkoutId: " + database.LastErrorText());
}

// ---- CUsers ----

void CUsers::Lock() { _cs.Enter(); }

void CUsers::Unlock() { _cs.Leave(); }

// Always leaves five entries; those without a row are default profiles with _id -1, and a database
// that cannot be opened gives five of them. An entry's index is its place in the query's result
// and not its id: rows 0 and 2 land at indexes 0 and 1. Pointers into the old list do not survive
// the call.
void CUsers::LoadUsers(std::vector<CUser>* users) {
    if (!users) return;
    std::vector<CUser> loaded((size_t)kSlotCount);
    CSqliteDatabase database;
    if (vcs::OpenUserDatabase(database, L"CUsers::LoadUsers")) {
        CSqliteStatement query;
        std::vector<int> ids;
        if (query.Prepare(database, "SELECT id FROM users;"))
            while (query.Step() == SQLITE_ROW && ids.size() < (size_t)kSlotCount) ids.push_back(query.ColumnInt(0));
        // The ids are gathered first and this connection is closed, because each LoadUser below
        // opens its own.
        query.Finalize();
        database.Close();
        for (size_t slot = 0; slot < ids.size(); ++slot) loaded[slot].LoadUser(ids[slot]);
    }
    // Taken only for the swap, so threads that copy a profile do not wait for the database reads
    // above.
    Lock();
    *users = std::move(loaded);
    Unlock();
}

// Hands out a copy made under the lock, so the caller can go on using it while another thread
// replaces the list. Here `slot` is an index into the list; outside its range `copy` is left
// untouched and the result is false.
bool CUsers::CopyUser(const std::vector<CUser>* users, int slot, CUser& copy) {
    if (!users) return false;
    Lock();
    const bool inside = slot >= 0 && (size_t)slot < users->size();
    if (inside) copy = (*users)[(size_t)slot];
    Unlock();
    return inside;
}

bool CUsers::StoreUser(std::vector<CUser>* users, int slot, const CUser& user) {
    if (!users) return false;
    Lock();
    const bool inside = slot >= 0 && (size_t)slot < users->size();
    // Replaces the entry in memory only and does not extend the list, so an index equal to its
    // size is refused.
    if (inside) (*users)[(size_t)slot] = user;
    Unlock();
    return inside;
}
