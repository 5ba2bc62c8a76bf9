// CUserWorkouts: the history pages' questions about a user's stored
// workouts, and the queue of workout messages waiting to be sent.
//
// Every operation is static and opens its own connection to the user
// database, except a queue read, which keeps one connection and statement
// open from GetFirstWorkoutToSend to CloseWorkoutToSend (the caller closes
// every handle it opened). Dates are compared as date texts (YYYY/MM/DD,
// records/TimeHelpers.h). The workouts returned carry their own columns and
// derived totals, without intervals (CWorkout::LoadWorkout gives those).
// No lock: the history runs on the GUI thread, the deletion of old workouts
// on the program thread after a save.
#pragma once

#include "core/Types.h"
#include "records/Workout.h"

#include <array>
#include <vector>

class CSqliteDatabase;
class CSqliteStatement;

// An open read of the upload queue.
struct WorkoutToSendHandle {
    CSqliteDatabase* _database = nullptr;
    CSqliteStatement* _statement = nullptr;
};

class CUserWorkouts {
public:
    CUserWorkouts() = default;

    // days[1..31]: the user trained on that day of the month of `month`
    // (its year and month). days[0] is not touched; null does nothing.
    static void GetUserWorkoutDaysForMonth(int userId, SYSTEMTIME month, bool* days);
    // The user's workouts begun on one of the dates, or all of them when
    // `dates` is empty, in the table's order. Null does nothing.
    static void LoadUserWorkouts(int userId, const std::vector<SYSTEMTIME>& dates, std::vector<CWorkout>* workouts);
    // The user's workouts of `year`, in the list of their month (0 January).
    static void GetUserWorkoutYearly(int userId, int year, std::array<std::vector<CWorkout>, 12>* months);
    // Every workout of the user and its intervals, in one transaction.
    static void DeleteUserWorkouts(int userId);

    // The queue: messages kept as opaque bytes, read back in the order added.
    static void AddWorkoutToSend(const BYTE* bytes, int length);
    // Opens a read of the queue and gives its first message: `rowId` its row
    // id, `length` its size, or 0 when it does not fit below `bufferSize`
    // (nothing is copied then). With no row both are left as set (length 0).
    static WorkoutToSendHandle GetFirstWorkoutToSend(BYTE* buffer, int bufferSize, int& length, int& rowId);
    // The next message of the same read, as above.
    static void GetNextWorkoutToSend(WorkoutToSendHandle handle, BYTE* buffer, int bufferSize, int& length,
                                     int& rowId);
    static void CloseWorkoutToSend(WorkoutToSendHandle handle);
    // Removes every queued message whose row id is at most `rowId`.
    static void RemoveWorkoutsToSend(int rowId);
};
