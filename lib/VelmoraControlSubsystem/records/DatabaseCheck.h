// The check of the working databases: the user database and the
// configuration database (settings, service log and error log), which the
// control library checks on a process's first open, and all five working
// databases, which the console program checks at its start.
//
// The first time a process opens one of them, the file is read through with
// "PRAGMA quick_check" on a read-write connection (a read also rolls a hot
// journal back, which is why no journal is ever deleted). A file that fails
// the check, is not a database or lacks a table or column the console reads
// (any table, for a file it does not know) is damaged:
// - it is renamed aside with its journal ("<name>.damaged-<local time>",
//   never deleted), for a person to look at;
// - a fresh copy of its factory database ("\nand flash\factory\<name>") takes
//   its place, and every row that can still be read from the kept file is
//   copied into it, table by table, the columns matched by name; a kept row
//   replaces the factory row of the same key;
// - a line on the debug output says what was found and kept, and the error
//   log records the database's code (kErrorUserDatabaseDamaged ...).
// The caller then goes on with the fresh copy. Without a factory copy a
// damaged file is reported and used as it is. A file that cannot be judged
// (locked beyond the busy time-out, unreadable for another reason) is left
// alone and checked again at its next open; a missing file is the open's to
// report.
//
// Any thread may call; the first caller checks while the others wait. A
// named mutex keeps two processes of the device from repairing the same file
// at once.
#pragma once

#include <string>

namespace vcs {

// The five working databases and their factory copies, in the order the
// console restores them.
struct WorkingDatabaseFile {
    const wchar_t* devicePath;   // "\nand flash\data\<name>"
    const wchar_t* factoryPath;  // "\nand flash\factory\<name>"
    int errorCode;               // what the error log records when it is replaced
};
constexpr int kWorkingDatabaseCount = 5;
extern const WorkingDatabaseFile kWorkingDatabases[kWorkingDatabaseCount];

// The console's start: the working database at `devicePath` (one of the
// five) is checked as on a first open, unless this process did already; a
// missing one is replaced by a fresh factory copy, reported and recorded in
// the error log as a damaged one is. Paths of other files do nothing.
void CheckDatabaseAtStart(const wchar_t* devicePath);

// Whether the file at `devicePath` is a sound database as the check judges
// it; otherwise what was found (the file is only read).
bool IsSoundDatabase(const wchar_t* devicePath, std::wstring* problem);

// Check the file on the first call in this process (per device root); later
// calls return at once.
void CheckUserDatabaseOnce();
void CheckConfigDatabaseOnce();

// Forgets which files were checked, as a restart does (for tests), and the
// workouts the saves of this process looked at (ForgetCheckedWorkouts).
void ForgetDatabaseChecks();
// Forgets which workout rows the saves of this process found to have
// intervals, so that the next save looks at every row (WorkoutStorage.cpp).
void ForgetCheckedWorkouts();

}  // namespace vcs
