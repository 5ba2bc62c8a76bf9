// Storing workouts and loading them back.
#include "RecordsFixture.h"
#include "records/TimeHelpers.h"
#include "records/WorkoutKeeper.h"
#include "settings/Sqlite.h"

#include <cmath>
#include <limits>
#include <thread>

namespace {

using namespace recordstest;

// What a double reads back as after six significant digits in the text.
double Stored(double value) { return std::stod(SqlNumber(value)); }

// Checks that a workout written by SaveWorkout comes back from LoadWorkout with the figures the
// tables can hold. The usual path is to build a record with MakeWorkout, save it, look at the rows
// with direct SQL and load them into a fresh record. Reals keep six significant digits on the way,
// so expected values pass through Stored or are chosen to show the rounding. A save is all or
// nothing, and the record learns its new ids only when it succeeds. The last test takes the same
// workout through its text form, which must read back exactly and be stored once.
class StorageTest : public RecordsTest {
protected:
    // The one interval row of `workoutId` at `index`, columns from miles on.
    std::string IntervalRow(int workoutId, int index) {
        // In SQL, joining with || gives NULL as soon as one part is NULL, so a single column left
        // unfilled spoils the whole text and not just its own place.
        return QueryText(UserDb(),
                         "SELECT interval_start||'|'||miles||'|'||seconds||'|'||calories||'|'||watts||'|'||mets||'|'||"
                         "heart_rate||'|'||rpm||'|'||target_heart_rate||'|'||target_watts||'|'||level||'|'||incline "
                         "FROM workout_interval WHERE workout_id=" +
                             std::to_string(workoutId) + " AND interval_index=" + std::to_string(index));
    }
};

// The two sides keep their averages differently: the saved interval has running averages, the
// loaded one plain numbers from the row. Each real is therefore compared with the saved average
// after Stored has cut it to six digits. Seconds and targets are whole numbers and must match as
// they are.
void ExpectIntervalLoaded(const CWorkoutInterval& saved, const CWorkoutInterval& loaded, int workoutId, int index) {
    SCOPED_TRACE("interval " + std::to_string(index));
    EXPECT_GT(loaded._rowId, 0);
    EXPECT_EQ(loaded._workoutId, workoutId);
    EXPECT_EQ(loaded._intervalIndex, index);
    EXPECT_EQ(SysTimeToSQLTime(loaded._start), SysTimeToSQLTime(saved._start));
    EXPECT_EQ(loaded._start.wMilliseconds, 0);
    EXPECT_EQ(loaded._miles, Stored(saved._miles));
    EXPECT_EQ(loaded._seconds, saved._seconds);
    EXPECT_EQ(loaded._calories, Stored(saved._calories));
    EXPECT_EQ(loaded._watts, Stored(saved._averageWatts.Average()));
    EXPECT_EQ(loaded._mets, Stored(saved._averageMets.Average()));
    // Heart rate and level are whole numbers once loaded. The cast comes after Stored because the
    // order matters: 120.9999996 is stored as 121 and stays 121, while casting first would give
    // 120.
    EXPECT_EQ(loaded._heartRate, (int)Stored(saved._averageHeartRate.Average()));
    EXPECT_EQ(loaded._rpm, Stored(saved._averageRPM.Average()));
    EXPECT_EQ(loaded._targetHeartRate, saved._targetHeartRate);
    EXPECT_EQ(loaded._targetWatts, saved._targetWatts);
    EXPECT_EQ(loaded._level, (int)Stored(saved._averageLevel.Average()));
    EXPECT_EQ(loaded._incline, Stored(saved._averageIncline.Average()));
    // Speed and pace must follow from the loaded distance and time, not from the unrounded saved
    // ones. For the row with 0.507 miles in 61 seconds that is about 29.92 mph, 120 seconds a
    // mile, and 74 seconds a kilometre, cut down from 74.76.
    const double mph = loaded._miles / (loaded._seconds / 3600.0);
    EXPECT_NEAR(loaded._mph, mph, 1e-9);
    EXPECT_NEAR(loaded._kph, mph * 1.609344, 1e-9);
    EXPECT_EQ(loaded._pacePerMile, (int)(loaded._seconds / loaded._miles));  // truncated
    EXPECT_EQ(loaded._pacePerKilometer, (int)(loaded._seconds / (loaded._miles * 1.609344)));
}

TEST_F(StorageTest, ThreeIntervalsSavedAndLoadedBackFieldByField) {
    CWorkout saved = MakeWorkout(3, Date(2016, 3, 9, 18, 30, 15), 7);
    saved._totals._miles = 12.3456789;
    // Quotes, a semicolon and a comment mark in the title would end or change the statement if the
    // text were pasted in unescaped. It must come back unchanged below.
    saved._title = L"Col de l'Iseran; \"Stage\" -- 7";
    ASSERT_TRUE(saved.SaveWorkout(2));

    const int id = saved._workoutId;
    ASSERT_GT(id, 0);
    EXPECT_EQ(Count("workout"), 1);
    // Ordering by row id shows the order in which the intervals were inserted, which has to match
    // their index.
    EXPECT_EQ(QueryText(UserDb(), "SELECT group_concat(interval_index) FROM (SELECT interval_index FROM "
                                  "workout_interval WHERE workout_id=" + std::to_string(id) + " ORDER BY id)"),
              "0,1,2");
    EXPECT_EQ(QueryText(UserDb(), "SELECT workout_start_time||'|'||workout_start_date||'|'||miles FROM workout"),
              "2016-03-09 18:30:15|2016/03/09|12.3457");
    // Reals print with a decimal part, as in 152.0, and integers without one, as in 61 or 121, so
    // this text also fixes which columns hold which kind.
    EXPECT_EQ(IntervalRow(id, 1), "2016-03-09 18:01:15|0.507|61|11.5|152.0|7.1|112.0|71.3|121|101|6.0|2.5");

    CWorkout loaded;
    loaded.LoadWorkout(id);
    EXPECT_EQ(loaded._workoutId, id);
    EXPECT_EQ(loaded._userId, 2);
    EXPECT_EQ(SysTimeToSQLTime(loaded._totals._start), "2016-03-09 18:30:15");
    EXPECT_EQ(loaded._totals._miles, 12.3457);
    EXPECT_EQ(loaded._totals._seconds, saved._totals._seconds);
    EXPECT_EQ(loaded._totals._calories, Stored(saved._totals._calories));
    EXPECT_EQ(loaded._totals._watts, Stored(saved._totals._averageWatts.Average()));
    EXPECT_EQ(loaded._totals._mets, Stored(saved._totals._averageMets.Average()));
    EXPECT_EQ(loaded._totals._heartRate, (int)Stored(saved._totals._averageHeartRate.Average()));
    EXPECT_EQ(loaded._totals._incline, Stored(saved._totals._averageIncline.Average()));
    EXPECT_EQ(loaded._totals._level, (int)Stored(saved._totals._averageLevel.Average()));
    EXPECT_EQ(loaded._totals._rpm, Stored(saved._totals._averageRPM.Average()));
    EXPECT_EQ(loaded._score, saved._score);
    EXPECT_EQ(loaded._scoreIndex, saved._scoreIndex);
    EXPECT_EQ(loaded._programType, saved._programType);
    EXPECT_EQ(loaded._programLevel, saved._programLevel);
    EXPECT_EQ(loaded._title, saved._title);
    EXPECT_EQ(loaded._cooldownIncluded, 1);
    const double hours = loaded._totals._seconds / 3600.0;
    EXPECT_NEAR(loaded._totals._mph, 12.3457 / hours, 1e-9);
    // The totals add a half before the cast, unlike the intervals: 74.76 seconds would be shown as
    // 75 here and as 74 in an interval. Sharing one helper between the two would break one of the
    // checks.
    EXPECT_EQ(loaded._totals._pacePerMile, (int)(loaded._totals._seconds / 12.3457 + 0.5));  // rounded
    EXPECT_EQ(loaded._totals._pacePerKilometer, (int)(loaded._totals._seconds / (12.3457 * 1.609344) + 0.5));
    ASSERT_EQ(loaded._intervals.size(), 3u);
    EXPECT_EQ(loaded._currentInterval, nullptr);
    for (int i = 0; i < 3; ++i) ExpectIntervalLoaded(saved._intervals[(size_t)i], loaded._intervals[(size_t)i], id, i);

    // The saved record now knows where it went.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(saved._intervals[(size_t)i]._workoutId, id);
        EXPECT_EQ(saved._intervals[(size_t)i]._intervalIndex, i);
    }
}

// The row holds the figures the finished workout shows (the average heart
// rate rounded), finalised or not; the column is real and reads back whole,
// so a row an older console wrote with 120.6 reads as 120.
TEST_F(StorageTest, AverageHeartRateStoredAsRealReadAsWhole) {
    CWorkout w = MakeWorkout(1, Date(2016, 3, 9));
    w._totals._averageHeartRate.Reset();
    // Each value here changes when it is saved: 120.6 is rounded to 121, 0.3494999999 becomes
    // 0.3495 and 45.9999996 becomes 46 at six significant digits.
    w._totals._averageHeartRate.AddValue(120.6);
    w._totals._miles = 0.3494999999;
    w._totals._calories = 45.9999996;
    // The copy is taken first, so w itself stays unfinalised and the loop can show that both
    // records give the same row.
    CWorkout finalised = w;
    finalised.FinalizeWorkout();
    for (CWorkout* saved : {&w, &finalised}) {
        ASSERT_TRUE(saved->SaveWorkout(1));
        EXPECT_EQ(QueryText(UserDb(),
                            "SELECT heart_rate||'|'||typeof(heart_rate)||'|'||miles||'|'||calories FROM "
                            "workout WHERE id=" +
                                std::to_string(saved->_workoutId)),
                  "121.0|real|0.3495|46.0");
        CWorkout loaded;
        loaded.LoadWorkout(saved->_workoutId);
        EXPECT_EQ(loaded._totals._heartRate, 121);
        EXPECT_EQ(loaded._totals._heartRate, finalised._totals._heartRate);
        EXPECT_EQ(loaded._totals._miles, finalised._totals._miles);
        EXPECT_EQ(loaded._totals._calories, finalised._totals._calories);
    }
    RunSql(UserDb(), "UPDATE workout SET heart_rate=120.6;");
    CWorkout older;
    older.LoadWorkout(w._workoutId);
    EXPECT_EQ(older._totals._heartRate, 120);
}

// The program stores the totals it finished the record with, not a second
// computation of them: the row holds exactly the figures handed over.
TEST_F(StorageTest, TheRowHoldsTheTotalsTheWorkoutWasFinishedWith) {
    CWorkout w = MakeWorkout(1, Date(2016, 3, 9));
    w._totals._averageHeartRate.Reset();
    w._totals._averageHeartRate.AddValue(120.6);
    w._totals._averageWatts.Reset();
    w._totals._averageWatts.AddValue(150.0);
    CWorkoutInterval finished = w.FinalizedTotals();
    // These differ on purpose from the averages set above. A save that computed the totals again
    // would write 121 and 150 instead of 133 and 99.5.
    finished._heartRate = 133;
    finished._watts = 99.5;
    ASSERT_TRUE(w.SaveWorkout(1, finished));
    EXPECT_EQ(
        QueryText(UserDb(), "SELECT heart_rate||'|'||watts FROM workout WHERE id=" + std::to_string(w._workoutId)),
        "133.0|99.5");
}

// A finished workout's intervals hold what the history reads back of them:
// the result's chart and the history's show one set of figures.
TEST_F(StorageTest, AFinishedWorkoutsIntervalsAreTheFiguresReadBack) {
    CWorkout w = MakeWorkout(2, Date(2016, 3, 9));
    for (CWorkoutInterval& interval : w._intervals) {
        // The values sit just under a rounding step: at six digits 1.2349996 turns into 1.235 and
        // 120.9999996 into 121. A record left unrounded by FinalizeWorkout would differ from the
        // rows.
        interval._miles = 1.2349996;
        interval._kilometers = interval._miles * 1.609344;
        interval._calories = 45.9999996;
        for (RunningAverageHelper* average :
             {&interval._averageWatts, &interval._averageHeartRate, &interval._averageLevel, &interval._averageMets,
              &interval._averageIncline, &interval._averageRPM}) {
            average->Reset();
            average->AddValue(120.9999996);
        }
    }
    w.FinalizeWorkout();
    ASSERT_TRUE(w.SaveWorkout(1));
    CWorkout loaded;
    loaded.LoadWorkout(w._workoutId);
    ASSERT_EQ(loaded._intervals.size(), w._intervals.size());
    for (size_t i = 0; i < w._intervals.size(); ++i) {
        // Compared directly, without Stored, because finalising must already have brought the
        // in-memory figures to the precision of the store.
        const CWorkoutInterval &finished = w._intervals[i], &read = loaded._intervals[i];
        EXPECT_EQ(read._miles, finished._miles);
        EXPECT_EQ(read._kilometers, finished._kilometers);
        EXPECT_EQ(read._calories, finished._calories);
        EXPECT_EQ(read._watts, finished._watts);
        EXPECT_EQ(read._mets, finished._mets);
        EXPECT_EQ(read._incline, finished._incline);
        EXPECT_EQ(read._rpm, finished._rpm);
        EXPECT_EQ(read._heartRate, finished._heartRate);
        EXPECT_EQ(read._level, finished._level);
    }
    EXPECT_EQ(loaded._intervals[0]._heartRate, 121);
    EXPECT_EQ(loaded._intervals[0]._calories, 46.0);
}

TEST_F(StorageTest, WithoutIntervalsNothingIsStoredAndTheLockIsFree) {
    CWorkout empty;
    empty.Reset();
    EXPECT_FALSE(empty.SaveWorkout(1));
    EXPECT_EQ(Count("workout"), 0);
    // The lock is taken on a second thread because the first could get in again if the lock admits
    // its owner twice, and a lock left held would go unnoticed.
    std::thread other([] { CWorkoutLock lock; });  // hangs here if the save kept the lock
    other.join();
}

TEST_F(StorageTest, AWorkoutLeftWithoutIntervalsGoesAtTheNextSave) {
    // Workout 40 has no intervals and should be swept away. The interval with a NULL workout_id is
    // the trap: in SQL, NOT IN over a list that contains NULL is never true, so a sweep written
    // that way would delete nothing.
    RunSql(UserDb(), "INSERT INTO workout (id, user_id, workout_start_date) VALUES (40, 1, '2016/03/01');"
                     "INSERT INTO workout_interval (workout_id) VALUES (NULL);");  // belongs to nothing
    CWorkout w = MakeWorkout(2, Date(2016, 3, 9));
    ASSERT_TRUE(w.SaveWorkout(1));
    EXPECT_EQ(Count("workout WHERE id=40"), 0);
    EXPECT_EQ(Count("workout"), 1);
}

TEST_F(StorageTest, AFailedSaveLeavesNothingBehind) {
    // The third interval row is refused: the workout row and the first two go too.
    RunSql(UserDb(), "CREATE TRIGGER refuse BEFORE INSERT ON workout_interval WHEN NEW.interval_index=2 "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    settingstest::DebugCapture debug;
    CWorkout w = MakeWorkout(3, Date(2016, 3, 9));
    EXPECT_FALSE(w.SaveWorkout(1));
    EXPECT_TRUE(debug.Has(L"refused"));
    EXPECT_EQ(Count("workout"), 0);
    EXPECT_EQ(Count("workout_interval"), 0);
    // The ids must stay at -1 after the rollback, or the record would point at rows that do not
    // exist.
    EXPECT_EQ(w._workoutId, -1);
    EXPECT_EQ(w._intervals[0]._workoutId, -1);
    EXPECT_EQ(QueryText(UserDb(), "PRAGMA integrity_check"), "ok");
}

TEST_F(StorageTest, NumbersThatAreNotFiniteAreStoredAsZero) {
    CWorkout w = MakeWorkout(1, Date(2016, 3, 9));
    // Infinity and NaN have no number literal in SQL, so their usual printed forms would break the
    // statement or store something else. Each becomes 0.0, in the totals, the score and the
    // intervals alike.
    w._totals._miles = std::numeric_limits<double>::infinity();
    w._score = std::nan("");
    w._intervals[0]._calories = -std::numeric_limits<double>::infinity();
    ASSERT_TRUE(w.SaveWorkout(1));
    EXPECT_EQ(QueryText(UserDb(), "SELECT miles||'|'||score FROM workout"), "0.0|0.0");
    EXPECT_EQ(QueryText(UserDb(), "SELECT calories FROM workout_interval"), "0.0");
}

TEST_F(StorageTest, UnknownIdsLeaveTheRecordAsItWas) {
    CWorkout w = MakeWorkout(2, Date(2016, 3, 9));
    w._workoutId = 5;
    w._title = L"kept";
    w.LoadWorkout(999);
    // The intervals and the current interval are cleared even though nothing was found. Only the
    // other fields, such as the id and the title, keep their values.
    EXPECT_TRUE(w._intervals.empty());
    EXPECT_EQ(w._currentInterval, nullptr);
    EXPECT_EQ(w._workoutId, 5);
    EXPECT_EQ(w._title, L"kept");
    // A workout row without intervals yields no row either.
    RunSql(UserDb(), "INSERT INTO workout (id, user_id) VALUES (12, 1);");
    // Row 12 exists but has no interval, and it is treated like an unknown id: the record keeps 5
    // and does not take 12.
    w.LoadWorkout(12);
    EXPECT_EQ(w._workoutId, 5);
}

// Rows written by hand, or damaged: NULLs, texts in number columns, numbers
// beyond any range. They load as zeros and defaults, never as a crash or a
// number that is not finite.
TEST_F(StorageTest, NullsAndOutOfRangeValuesLoadAsDefaults) {
    // Values are given by position, so adding or moving a column means changing these statements.
    // SQLite takes text and blobs in number columns and reads 9e999 as infinity. Row 1 is nearly
    // all NULL, row 2 mixes wrong kinds with huge numbers, and row 3 pairs a tiny distance with a
    // very long time.
    RunSql(UserDb(),
           "INSERT INTO workout VALUES (1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
           "NULL, NULL, NULL, NULL, NULL, NULL);"
           "INSERT INTO workout_interval VALUES (NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
           "NULL, NULL, NULL);"
           "INSERT INTO workout VALUES (2, 1, 'garbage', 'x', 9e999, 0, -9e999, 'abc', 1e308, 1e30, 'NaN', -1e30, "
           "x'00ff', 1e400, 99999999999, 3, -7, x'41', 1);"
           "INSERT INTO workout_interval VALUES (NULL, 2, '2016-99-99 99:99:99', 1e-300, 2147483647, 'q', 1e308, "
           "NULL, 1e300, -5, NULL, 1e20, -1e20, 3.9, 9e999);"
           "INSERT INTO workout VALUES (3, 1, '2016-03-09 10:00:00', '2016/03/09', 1e-10, 2000000000, 0, 0, 0, 0, "
           "0, 0, 0, 0, 0, 0, 0, '', 0);"
           "INSERT INTO workout_interval VALUES (NULL, 3, '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);");
    for (int id : {1, 2, 3}) {
        SCOPED_TRACE("workout " + std::to_string(id));
        CWorkout w;
        w.LoadWorkout(id);
        ASSERT_EQ(w._intervals.size(), 1u);
        for (const CWorkoutInterval* in : {&w._totals, &w._intervals[0]}) {
            // The list includes speeds and kilometres, which can overflow or divide by zero even
            // when the stored values they come from are finite.
            for (double v : {in->_miles, in->_calories, in->_watts, in->_mets, in->_rpm, in->_incline, in->_mph,
                             in->_kph, in->_kilometers})
                EXPECT_TRUE(std::isfinite(v));
        }
        EXPECT_TRUE(std::isfinite(w._score));
    }
    CWorkout nulls;
    nulls.LoadWorkout(1);
    EXPECT_EQ(nulls._userId, 0);
    EXPECT_EQ(nulls._totals._seconds, 0);
    EXPECT_EQ(nulls._totals._mph, 0.0);  // no time: no speed
    EXPECT_EQ(nulls._totals._pacePerMile, 0);  // no distance: no pace
    EXPECT_EQ(nulls._totals._start.wYear, 0);
    EXPECT_TRUE(nulls._title.empty());

    CWorkout wild;
    wild.LoadWorkout(2);
    EXPECT_EQ(wild._totals._miles, 0.0);  // infinite on disk
    EXPECT_EQ(wild._totals._calories, 0.0);
    // Values that fit their type are kept, however odd: -7 and the largest int survive beside the
    // damaged fields of the same rows.
    EXPECT_EQ(wild._programLevel, -7);
    EXPECT_EQ(wild._intervals[0]._seconds, 2147483647);

    CWorkout tiny;  // a pace of 2e19 seconds a mile is beyond any int
    tiny.LoadWorkout(3);
    // 2000000000 seconds over 1e-10 miles is 2e19. Converting that to int is undefined in C++, so
    // the pace has to be limited before the cast. A finite excess stops at the largest int, while
    // an infinite result becomes 0.
    EXPECT_EQ(tiny._totals._pacePerMile, 2147483647);
    EXPECT_EQ(wild._intervals[0]._pacePerMile, 0);  // 2e309 is no number at all
}

}  // namespace

namespace {

// A kept workout's file reads back as the rows it holds, and is stored once
// however often it is stored; a file damaged in any field reads as nothing
// (its times go into statement text: nothing but the store's own).
TEST_F(StorageTest, AKeptWorkoutReadsBackAsItsRowsIsStoredOnceAndNothingElseReads) {
    CWorkout workout = MakeWorkout(3, Date(2016, 3, 9, 18, 30, 15), 7);
    workout._totals._miles = 12.3456789;
    // Tabs and newlines separate the fields and lines of the text form, so a title containing both
    // must be encoded to avoid being split.
    workout._title = L"Col de l'Iseran;\t\"Stage\"\n7";
    const vcs::StoredWorkout stored = vcs::StoredWorkoutOf(workout, 2, workout.FinalizedTotals());
    const std::string text = vcs::PendingText(stored);
    vcs::StoredWorkout read;
    ASSERT_TRUE(vcs::ReadPendingText(text, read));
    // Writing the parsed workout again must give the same text, which covers every field the text
    // holds without listing them.
    EXPECT_EQ(vcs::PendingText(read), text);
    EXPECT_EQ(read.title, workout._title);
    EXPECT_EQ(read.miles, stored.miles);
    ASSERT_EQ(read.intervals.size(), 3u);
    EXPECT_EQ(read.intervals[2].incline, stored.intervals[2].incline);

    // An empty title is a case of its own: its field must still be written and read as present but
    // empty, not as a missing one.
    vcs::StoredWorkout untitled = stored;
    untitled.title.clear();
    ASSERT_TRUE(vcs::ReadPendingText(vcs::PendingText(untitled), read));
    EXPECT_EQ(vcs::PendingText(read), vcs::PendingText(untitled));
    // The parse above left the untitled workout in read, so the titled one is read again before it
    // is stored.
    ASSERT_TRUE(vcs::ReadPendingText(text, read));
    // The second call adds no row and still reports Stored, so a caller repeating the store can
    // treat the workout as done. The counts below confirm one workout and three intervals.
    for (int time = 0; time < 2; ++time)
        EXPECT_EQ(vcs::StoreWorkout(read, vcs::StoreWait::Yes, vcs::StoreOnce::Yes), vcs::StoreOutcome::Stored);
    EXPECT_EQ(QueryText(UserDb(), "SELECT count(*) FROM workout WHERE user_id=2"), "1");
    EXPECT_EQ(QueryText(UserDb(), "SELECT count(*) FROM workout_interval"), "3");

    // Changes the first place where from occurs. If it does not occur, find gives npos and replace
    // throws, so a changed format fails loudly and an undamaged text is never tested by mistake.
    const auto replaced = [&text](const std::string& from, const std::string& to) {
        std::string damaged = text;
        damaged.replace(damaged.find(from), from.size(), to);
        return damaged;
    };
    const std::string start = stored.start;
    // Each entry spoils one thing in a text that is otherwise valid. The entry without intervals
    // keeps everything up to the second newline, which is the heading and the workout line, and
    // adds the end line.
    const std::string damaged[] = {
        text.substr(0, text.size() - 4),                         // cut off before its end
        text + "more\n",                                         // something after its end
        replaced(start, start + "' OR '1'='1"),                  // a time that is not one
        replaced("\t" + stored.date + "\t", "\t2016/03/09;\t"),  // a date that is not one
        replaced("\n2\t", "\ntwo\t"),                            // a number that is not one
        replaced("velmora pending workout 1", "velmora pending workout 2"),
        text.substr(0, text.find('\n', text.find('\n') + 1) + 1) + "end\n",  // no interval
        std::string(),
    };
    for (const std::string& t : damaged) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(vcs::ReadPendingText(t, read));
    }
}

}  // namespace
