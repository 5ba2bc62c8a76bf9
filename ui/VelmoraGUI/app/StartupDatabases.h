// The databases at the console's start, before anything reads a setting.
//
// Factory restore: when the marker "\NAND\RestoreFactory.txt" exists, each
// working database is replaced by its factory copy (in the order
// CustomPrograms.db, velmora_config.db, VelmoraPrograms.db, uiConfig.db,
// user_data.db), and the marker is deleted last. The configuration database
// keeps one setting, RestoreToFactory, which tells the cloud of the reset at
// its next online set-up: its new file is built beside it from the factory
// copy and the kept value, then put in its place in one step, so a restore
// cut off half-way leaves a whole database and the marker makes the next
// start finish it. Everything else goes back to factory values (the logs
// and the accumulated use too). The replaced database's
// journal goes first: a stale journal would be rolled back into the fresh
// copy. A factory copy that is missing or no sound database is not used (the
// working database stays, a debug line says so), and the marker still goes,
// so the restore is not tried again at every start.
//
// Then each working database is read through and checked
// (records/DatabaseCheck.h): the read rolls a hot journal back, so a write
// cut off by a crash or a power loss is undone; a hot journal is never
// deleted here. A journal left empty or with a zeroed header, which SQLite
// leaves in place, is deleted under the database's write lock, so that no
// journal is left after the start. A damaged one is kept aside and replaced by a fresh factory copy
// holding what could be read of it, a missing one by a fresh factory copy;
// both leave a debug line and an error-log record. Last, the workouts kept
// in pending files (records/WorkoutKeeper.h) go to the workout keeper, which
// stores each once off this thread. GUI thread.
#pragma once

constexpr const wchar_t* kRestoreFactoryMarker = L"\\NAND\\RestoreFactory.txt";

void RestoreFactoryDatabases();
void CheckWorkingDatabases();
