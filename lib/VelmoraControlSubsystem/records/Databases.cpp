/*
 * Opens the two SQLite databases for the record classes, runs statements that give no rows, and
 * wraps writes in a transaction. A caller passes its own name as `who`, opens a connection, may
 * build a CTransaction on it, runs its statements and calls Commit last. A failed open or
 * statement comes back as false after a debug line that starts with `who`.
 */
#include "records/Databases.h"

#include "records/DatabaseCheck.h"

#include "settings/DebugOut.h"
#include "settings/SystemSettings.h"

#include "core/Codec.h"

#include <sqlite3.h>

namespace vcs {

const wchar_t* const kUserDatabasePath = L"\\nand flash\\data\\user_data.db";

namespace {

bool OpenNamed(CSqliteDatabase& database, const wchar_t* path, const wchar_t* who) {
    if (database.OpenDevicePath(path)) return true;
    DebugOut(std::wstring(who) + L": cannot open " + path + L" (" + database.LastErrorText() + L")");
    return false;
}

}  // namespace

bool OpenUserDatabase(CSqliteDatabase& database, const wchar_t* who) {
    CheckUserDatabaseOnce();
    return OpenNamed(database, kUserDatabasePath, who);
}

bool OpenConfigDatabase(CSqliteDatabase& database, const wchar_t* who) {
    CheckConfigDatabaseOnce();
    return OpenNamed(database, ISystemSettings::kDatabasePath, who);
}

bool RunStatement(CSqliteDatabase& database, const std::string& sql, const wchar_t* who) {
    CSqliteStatement statement;
    // SQLITE_DONE is the one step result that counts as success, so a statement that yields a row
    // is reported as failed.
    if (statement.Prepare(database, sql) && statement.Step() == SQLITE_DONE) return true;
    DebugOut(std::wstring(who) + L": " + database.LastErrorText() + L" in " + plat::FromUtf8(sql.substr(0, 200)));
    return false;
}

// Keeps a reference and a bare pointer, so declare it after the connection: locals are destroyed
// in reverse order, and the ROLLBACK then still has its connection.
CTransaction::CTransaction(CSqliteDatabase& database, const wchar_t* who) : _database(database), _who(who) {
    _began = RunStatement(_database, "BEGIN IMMEDIATE;", _who);
}

CTransaction::~CTransaction() {
    if (_began && !_done) _database.Exec("ROLLBACK;");
}

bool CTransaction::Commit() {
    if (!_began || _done) return false;
    _done = RunStatement(_database, "COMMIT;", _who);
    // A failed COMMIT leaves the transaction open; the destructor rolls it back.
    return _done;
}

}  // namespace vcs
