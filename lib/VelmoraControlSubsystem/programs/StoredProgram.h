// StoredProgram: one interval program kept in an SQLite database file: a
// name (a `workout` row) and, for each of 21 levels, an ordered list of
// intervals (rows of `interval`): speed (mph), resistance, incline, and
// the interval's length in seconds or in metres. The named programs live in
// "\nand flash\data\VelmoraPrograms.db", the three custom programs in
// "\nand flash\data\CustomPrograms.db", edited interval by interval
// (AddInterval, UpdateInterval, RemoveInterval write through at once).
//
// Every operation opens the file, runs its statements and closes it; no
// connection stays open, so two objects may use one file. Load tells a name
// without a program row from a file or table it cannot read (both leave
// every list empty, with a line on the debug output); an edit the file
// does not take (missing, read-only) still changes the list in memory and
// says so on the debug output; the other operations report nothing. The
// program's name reaches SQL only as a bound parameter; numbers are written
// into the statement text in the "C" locale (six significant digits).
// Not locked: each object belongs to one thread at a time.
#pragma once

#include <string>
#include <vector>

class StoredProgram {
public:
    struct Interval {
        int id = 0;                    // row id of the interval row
        double speed = -1.0;           // mph; -1: no speed
        double resistance = -1.0;      // level 1-20 (used truncated); -1: none
        double incline = -1.0;         // percent (the Vertan's second axis); -1: none
        int change_time = -1;          // seconds; -1: not timed
        double change_distance = -1.0; // metres; -1: not by distance
    };
    static constexpr int kLevels = 21;

    enum class LoadResult {
        Loaded,         // the program's row was found (its lists may still be empty)
        NoSuchProgram,  // the file has no row of that name
        ReadFailed,     // the file or its tables could not be read
    };

    StoredProgram();
    StoredProgram(const StoredProgram&) = default;
    StoredProgram& operator=(const StoredProgram&) = default;
    ~StoredProgram() = default;

    void SetDatabase(std::string path);  // a device path; nothing is opened
    // Sets the name and reloads every level list from the file, speeds capped
    // at the club's maximum speed; rows of levels outside 0-20 are skipped.
    // A read that fails part-way leaves every list empty: a program is run
    // whole or not at all.
    LoadResult Load(std::wstring name);
    // Rewrites the program's interval rows from the lists of levels 1 to 19
    // (in one transaction, made from a copy of the lists); nothing when the
    // name has no row. It never waits for another connection's lock: a busy
    // database is tried again off the caller's thread (KeepWrite of
    // records/WorkoutKeeper.h), a later save of the program replacing one
    // that still waits.
    void Save(std::wstring name);
    void Save() { Save(_name); }
    // Levels 0 to 19 only; other levels change nothing.
    void AddInterval(int level, Interval interval);
    void RemoveInterval(int level);
    void UpdateInterval(int level, int index, Interval interval);

    const std::vector<Interval>& Level(int level) const { return _levels[level]; }
    std::vector<Interval>& Level(int level) { return _levels[level]; }
    int HighestLevel() const { return _highestLevel; }
    // True when no level has an interval.
    bool Empty() const;
    int TotalTime() const { return _totalTime; }
    const std::wstring& Name() const { return _name; }
    int WorkoutId() const { return _workoutId; }
    const std::string& Database() const { return _database; }

    std::vector<Interval> _levels[kLevels];
    int _highestLevel;
    int _totalTime;
    double _totalDistance;
    std::wstring _name;
    int _workoutId;
    std::string _database;

    // The highest non-empty level and the totals of level 1, from the lists.
    void ComputeTotals();
};
