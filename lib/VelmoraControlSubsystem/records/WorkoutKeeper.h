// A finished workout kept until it is in the history, whatever the user
// database's other users do.
//
// A workout is stored from a copy of what its rows hold (StoredWorkout,
// taken from the record under its lock), so no lock of the record is held
// while the database works. KeepWorkout makes one attempt at once, on the
// caller's thread, that does not wait for another connection's lock. When
// the database is busy (another connection holds its write lock: a backup's
// read, the cloud client, a tool), the workout is written into a pending
// file beside the database and the keeper's own thread tries again: after
// kRetryFirstMs, then at doubling pauses up to kRetryMostMs, each attempt
// waiting the connections' busy time-out, until it is stored or kKeepTryingMs
// (on the layer's clock) have passed since the first attempt. Stored: its
// pending file goes. A database that stays busy past that, or that refuses
// the workout for another reason (read-only, full, damaged), gives up: the
// caller's `gaveUp` runs (the program tells the person) and the pending file
// stays, so the next start stores it (SavePendingWorkouts). A workout stored
// from its pending file is stored once: a row of the same user, start time
// and seconds with intervals is that workout, and the file only goes then
// (a stop between the commit and the removal leaves a file the next start
// finds stored already).
//
// Pending files: "user_data.pending-<user>-<start as 14 digits>" in the
// user database's folder, written whole under a ".tmp" name, synced and
// renamed, so a cut-off write never leaves half a file under the name. A
// file that does not read as one workout is renamed "<name>.bad" with a
// debug line, never deleted.
//
// The other writes a person makes (a profile, a custom program) go the same
// way through KeepWrite, without a pending file: the write is made from the
// values it was given, a later write of the same key replaces one that still
// waits (and is tried after one being tried), and the in-memory values stay
// as the person set them whatever the database does.
//
// Any thread may call. StopWorkoutKeeper (the console's end) ends the
// keeper's thread: it checks for the stop between attempts and in its
// pauses, so the wait is at most one attempt (the busy time-out); what it
// still held stays in its pending files.
#pragma once

#include "core/Types.h"

#include <functional>
#include <string>
#include <vector>

class CSqliteDatabase;
class CWorkout;
class CWorkoutInterval;

namespace vcs {

struct StoredInterval {
    std::string start;  // local time as the database holds it
    double miles = 0, calories = 0, watts = 0, mets = 0, heartRate = 0, rpm = 0, level = 0, incline = 0;
    int seconds = 0, targetHeartRate = 0, targetWatts = 0;
};

// What a workout's rows hold.
struct StoredWorkout {
    int userId = 0;
    std::string start, date;  // as the database holds them
    double miles = 0, calories = 0, watts = 0, mets = 0, heartRate = 0, incline = 0, level = 0, rpm = 0, score = 0;
    int seconds = 0, scoreIndex = 0, programType = 0, programLevel = 0, cooldownIncluded = 0;
    std::wstring title;
    std::vector<StoredInterval> intervals;
};

// The rows of `workout` for `userId`, holding `totals` (the caller holds the
// record's lock).
StoredWorkout StoredWorkoutOf(const CWorkout& workout, int userId, const CWorkoutInterval& totals);

enum class StoreOutcome { Stored, Busy, Failed };
enum class StoreWait : bool { No, Yes };  // Yes: another connection's lock is waited for the busy time-out
enum class StoreOnce : bool { No, Yes };  // Yes: a workout in the history already is not stored again
// Writes the workout's rows in one transaction (with the rows an earlier
// failure left without intervals removed); `workoutId` takes the new row's id.
StoreOutcome StoreWorkout(const StoredWorkout& workout, StoreWait wait, StoreOnce once, int* workoutId = nullptr);

constexpr DWORD kRetryFirstMs = 250;
constexpr DWORD kRetryMostMs = 4000;
constexpr DWORD kKeepTryingMs = 30000;

// Stores the workout or keeps it as above; true when it is stored now,
// false when it is the keeper's (being tried again) or given up (`gaveUp`
// has run). Workouts without intervals are not stored (given up).
bool KeepWorkout(const StoredWorkout& workout, std::function<void()> gaveUp);
// A write made by `store` (from its own copy of the values, any thread):
// tried once at once without waiting for another connection's lock, unless
// a write of the same `key` waits for the keeper (it then takes that one's
// place); when busy, the keeper's thread tries it again as above. True when
// it is stored now; `gaveUp` runs (on the keeper's thread, or at once) when
// it fails for another reason than a busy database or stays busy past
// kKeepTryingMs.
bool KeepWrite(std::string key, std::function<StoreOutcome(StoreWait)> store, std::function<void()> gaveUp);
// A failed step's outcome: Busy for another connection's lock, else Failed.
StoreOutcome OutcomeOf(const CSqliteDatabase& database);
// A connection that waits for no other connection's lock with StoreWait::No.
void WaitAsAsked(CSqliteDatabase& database, StoreWait wait);
// At the start: every pending file's workout to the keeper (off the
// caller's thread), stored once, its file removed then.
void SavePendingWorkouts();
// The host paths of the pending files.
std::vector<std::string> PendingWorkoutFiles();
// Ends the keeper's thread (see above); a later KeepWorkout starts it again.
void StopWorkoutKeeper();

// The pending file's text, and the workout read back from it (false for
// anything else). Exposed for the tests.
std::string PendingText(const StoredWorkout& workout);
bool ReadPendingText(const std::string& text, StoredWorkout& workout);

}  // namespace vcs
