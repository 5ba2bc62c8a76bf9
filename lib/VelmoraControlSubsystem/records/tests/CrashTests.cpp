// A save cut off by a crash: a child process saves workouts one after the
// other and is killed at a random moment, hundreds of times over. Every
// workout in the database afterwards is whole, and the database is sound.
#include "RecordsFixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace recordstest;

// Saves workouts until killed; each one's score index and level hold its
// interval count, so that a check can tell a whole workout from a torn one.
// One byte on `started` says the first save is under way.
[[noreturn]] void SaveForever(int round, int started) {
    for (int n = 0;; ++n) {
        if (n == 0 && write(started, "s", 1) != 1) _exit(3);
        const int intervals = 20 + (round * 7 + n * 13) % 41;
        CWorkout w = MakeWorkout(intervals, Date(2016, 3, 9, 10, (WORD)(n % 60)), round);
        w._scoreIndex = intervals;
        w._programLevel = intervals;
        w.SaveWorkout(1);
    }
}

struct Check {
    std::string integrity;
    long long workouts = 0;
    long long torn = 0;     // workouts whose intervals are not exactly 0 .. count - 1
    long long orphans = 0;  // interval rows without their workout
};

// Opening and reading rolls a hot journal back, as the console's start does.
Check Inspect(const std::string& path) {
    Check c;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        c.integrity = "cannot open";
        return c;
    }
    auto one = [db](const char* sql) {
        sqlite3_stmt* st = nullptr;
        std::string result;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(st, 0);
            result = text ? (const char*)text : "NULL";
        } else {
            result = sqlite3_errmsg(db);
        }
        sqlite3_finalize(st);
        return result;
    };
    c.integrity = one("PRAGMA integrity_check;");
    c.workouts = std::stoll(one("SELECT count(*) FROM workout;"));
    c.torn = std::stoll(one(
        "SELECT count(*) FROM workout w LEFT JOIN (SELECT workout_id, count(*) AS n, count(DISTINCT interval_index) "
        "AS d, min(interval_index) AS lo, max(interval_index) AS hi FROM workout_interval GROUP BY workout_id) g "
        "ON g.workout_id=w.id WHERE g.n IS NULL OR g.n!=w.score_index OR g.d!=w.score_index OR g.lo!=0 "
        "OR g.hi!=w.score_index-1;"));
    c.orphans = std::stoll(
        one("SELECT count(*) FROM workout_interval WHERE workout_id NOT IN (SELECT id FROM workout);"));
    sqlite3_close(db);
    return c;
}

class CrashTest : public RecordsTest {};

TEST_F(CrashTest, AKilledSaveLeavesTheWholeWorkoutOrNone) {
    const std::string journal = UserDb() + "-journal";
    // The kills land anywhere within two saves' time: saves are timed here,
    // as this machine runs them now, so that a loaded machine still sees
    // saves that commit.
    long long saveUs = 0;
    for (int i = 0; i < 3; ++i) {
        const auto before = std::chrono::steady_clock::now();
        CWorkout w = MakeWorkout(40, Date(2016, 3, 8, 10, (WORD)i), 0);
        w._scoreIndex = 40;
        ASSERT_TRUE(w.SaveWorkout(1));
        const long long us =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before).count();
        saveUs += us / 3;
    }
    const long long firstWorkouts = Inspect(UserDb()).workouts;
    std::mt19937 random(20160310);
    // A round in which no save got through widens the spread (a starved or
    // instrumented child runs slower than these saves ran); one that let
    // several saves through narrows it again.
    double spreadUs = (double)std::max(8000LL, 2 * saveUs);
    int rounds = 0, cutMidSave = 0;
    long long lastWorkouts = firstWorkouts;
    // 250 rounds, or at least 100 where a slow (instrumented, loaded)
    // machine would take more than 45 seconds for them.
    const auto budget = std::chrono::steady_clock::now() + std::chrono::seconds(45);
    for (; rounds < 250 && (rounds < 100 || std::chrono::steady_clock::now() < budget); ++rounds) {
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(started[0]);
            SaveForever(rounds, started[1]);
        }
        close(started[1]);
        // The delay counts from the child's first save, however long a busy
        // machine takes to start it. Real time here: the child runs on its
        // own, and the point where the kill lands is what varies.
        char byte = 0;
        const bool childStarted = read(started[0], &byte, 1) == 1;
        close(started[0]);
        if (childStarted) {
            std::uniform_int_distribution<int> delayUs(0, (int)spreadUs);
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        }
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        const bool midSave = root.HostFileExists("nand flash/data/user_data.db-journal") &&
                             !root.ReadHostFile("nand flash/data/user_data.db-journal").empty();
        if (midSave) ++cutMidSave;

        const Check c = Inspect(UserDb());
        ASSERT_EQ(c.integrity, "ok") << "round " << rounds;
        ASSERT_EQ(c.torn, 0) << "round " << rounds;
        ASSERT_EQ(c.orphans, 0) << "round " << rounds;
        ASSERT_GE(c.workouts, lastWorkouts) << "a committed workout was lost, round " << rounds;
        if (c.workouts == lastWorkouts) spreadUs = std::min(spreadUs * 1.25, 2e6);
        if (c.workouts > lastWorkouts + 2) spreadUs = std::max(spreadUs / 1.5, 2000.0);
        lastWorkouts = c.workouts;
    }
    EXPECT_GT(cutMidSave, 0) << "no kill landed inside a transaction";
    EXPECT_GT(lastWorkouts, firstWorkouts) << "no save in a child was ever committed";
    std::cout << rounds << " kills, " << cutMidSave << " inside a transaction, " << lastWorkouts
              << " workouts committed\n";
}

}  // namespace
