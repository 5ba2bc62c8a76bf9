// The check of the working databases the console writes: the user database
// and the configuration database (settings, service log and error log).
// Internal to the control library.
//
// The first time a process opens one of them, the file is read through with
// "PRAGMA quick_check" on a read-write connection (a read also rolls a hot
// journal back, which is why no journal is ever deleted). A file that fails
// the check, is not a database or holds no table is damaged:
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

namespace vcs {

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
