// What the records share about their databases: the user database's device
// path, connections to it and to the configuration database, and a
// transaction that undoes itself unless committed. Internal to the control
// library.
#pragma once

#include "settings/Sqlite.h"

#include <string>

namespace vcs {

extern const wchar_t* const kUserDatabasePath;  // "\nand flash\data\user_data.db"

// Opens the user database, checked first on its first open in the process
// (records/DatabaseCheck.h); on failure writes "<who>: cannot open ..." to
// the debug output and returns false.
bool OpenUserDatabase(CSqliteDatabase& database, const wchar_t* who);
// The same for the configuration database.
bool OpenConfigDatabase(CSqliteDatabase& database, const wchar_t* who);

// Prepares and steps a statement that returns no rows; false (with a debug
// line naming `who`) when either fails.
bool RunStatement(CSqliteDatabase& database, const std::string& sql, const wchar_t* who);

// BEGIN IMMEDIATE on construction (the write lock is taken at once, so two
// writers never deadlock half-way); ROLLBACK on destruction unless Commit
// succeeded.
class CTransaction {
public:
    CTransaction(CSqliteDatabase& database, const wchar_t* who);
    ~CTransaction();
    CTransaction(const CTransaction&) = delete;
    CTransaction& operator=(const CTransaction&) = delete;

    bool Began() const { return _began; }
    bool Commit();

private:
    CSqliteDatabase& _database;
    const wchar_t* _who;
    bool _began = false;
    bool _done = false;
};

}  // namespace vcs
