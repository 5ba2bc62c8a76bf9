/*
 * Stores finished workouts and other keyed writes, first on the caller's thread and, when the
 * database is busy, from one background thread. KeepWorkout and KeepWrite make the first attempt;
 * a busy one becomes a Job that Queue puts into g_keeper under its mutex, waking KeeperLoop. The
 * loop copies the job due first, runs it without the lock, then drops or reschedules it. A workout
 * is also written to disk as text before it is queued; SavePendingWorkouts turns such files back
 * into jobs, and StopWorkoutKeeper ends the thread.
 */
#include "records/WorkoutKeeper.h"

#include "records/Databases.h"
#include "records/Workout.h"

#include "core/Codec.h"
#include "core/Files.h"
#include "core/Sync.h"
#include "core/Time.h"
#include "settings/DebugOut.h"
#include "settings/Sqlite.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace vcs {
namespace {

// PendingName builds file names with this prefix and PendingWorkoutFiles finds them by it; with
// another prefix, files already on disk would no longer be found.
const char kPendingPrefix[] = "user_data.pending-";
// ReadPendingText compares the whole first line with this, so a file with any other first line is
// refused.
const char kPendingHeader[] = "velmora pending workout 1";

// ---- the pending file's text ----

std::string Number(double value) {
    // The shortest text of a double takes at most 24 characters, so the result's error code is not
    // looked at.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);  // the shortest text that reads back the same
    return std::string(buffer, result.ptr);
}

// Two lower-case digits a byte, so a tab or line break in a title cannot split the pending file's
// fields or lines: "A" and a tab give "4109". The bytes are taken unsigned, as a negative char
// would index outside the digits.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

// Undoes Hex; an odd length or a character that is no hex digit gives false, and `bytes` may then
// hold the part read so far.
bool FromHex(const std::string& text, std::string& bytes) {
    if (text.size() % 2 != 0) return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        auto result = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        // A pair such as "4g" reads as 4 without an error, so the end of the read is checked too.
        if (result.ec != std::errc() || result.ptr != text.data() + i + 2) return false;
        bytes += (char)value;
    }
    return true;
}

// The line's fields between tabs, an empty last one (an empty title) too.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    for (size_t start = 0;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// The text must be a number to its last character: an empty field or "12x" gives false.
bool Read(const std::string& text, double& value) {
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool Read(const std::string& text, int& value) {
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Times and dates go into statement text: only what the store makes of them.
bool TimeText(const std::string& text, const char* allowed) {
    return !text.empty() && text.size() <= 32 && text.find_first_not_of(allowed) == std::string::npos;
}

// ---- the files ----

std::string DataFolder() {
    // The folder is what stands before the database path's last backslash, turned into a host
    // path; empty when there is none, which the callers check.
    const std::wstring database = kUserDatabasePath;
    std::string host;
    if (!PlatformFile_HostPath(database.substr(0, database.rfind(L'\\')), host)) return std::string();
    return host;
}

// User 3 and start "2024-05-01 07:30:15" give "user_data.pending-3-20240501073015". The same text
// is the job's key, so one workout has one file and one place in the queue.
std::string PendingName(const StoredWorkout& w) {
    std::string digits;
    for (char c : w.start)
        if (c >= '0' && c <= '9') digits += c;
    return kPendingPrefix + std::to_string(w.userId) + "-" + digits;
}

// write may take only a part, so it goes on from what is done; an interrupted call is made again,
// and one that takes nothing counts as failed.
bool WriteAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return true;
}

// The file written whole under a temporary name, synced, then renamed.
std::string WritePending(const StoredWorkout& w) {
    const std::string folder = DataFolder();
    const std::string path = folder + "/" + PendingName(w), temporary = path + ".tmp";
    const int fd = folder.empty() ? -1 : open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && WriteAll(fd, PendingText(w)) && fsync(fd) == 0;
    // close comes first in the condition, so the descriptor is closed even when the write or the
    // sync failed.
    if (fd >= 0) ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
    if (ok) {
        // The rename itself lasts through a power cut only once the folder is synced too. A
        // failure here does not matter to the result: the file is already whole under its name.
        const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
        return path;
    }
    if (fd >= 0) unlink(temporary.c_str());
    DebugOut(L"CWorkout::SaveWorkout: the workout of " + plat::FromUtf8(w.start) + L" could not be kept in " +
             plat::FromUtf8(path));
    return std::string();
}

// An empty path means that no file was written, and a file already gone is no error.
void RemovePending(const std::string& path) {
    if (!path.empty() && unlink(path.c_str()) != 0 && errno != ENOENT)
        DebugOut(L"CWorkout::SaveWorkout: " + plat::FromUtf8(path) + L" stored but not removed");
}

// Runs on the caller's thread after a first attempt that stored, otherwise on the keeper's thread.
void AfterStored(const std::string& pendingFile) {
    RemovePending(pendingFile);
    CWorkout().DeleteOldWorkouts();
}

// ---- the keeper's thread ----

struct Job {
    std::string key;  // a later write of the same key replaces it; empty: none does
    std::function<StoreOutcome(StoreWait)> store;
    std::function<void()> stored;  // after it is stored
    std::function<void()> gaveUp;
    // Tick counts wrap around after about 49.7 days, so they are compared by their difference,
    // never directly.
    DWORD since = 0;  // the first attempt
    DWORD due = 0;    // the next one
    DWORD pause = kRetryFirstMs;
    unsigned serial = 0;  // the job's own, so one replaced while it was tried is told apart
};

// The mutex guards the jobs, `stopping`, `thread` and `serial`. It is not recursive, so no job's
// function may run while it is held: one that queued another write would lock it twice.
struct Keeper {
    std::mutex mutex;
    std::deque<Job> jobs;
    bool stopping = false;
    HANDLE wake = nullptr;
    HANDLE thread = nullptr;
    unsigned serial = 0;
};

Keeper g_keeper;

// What the console's end waits for the keeper's thread: an attempt waits
// the busy time-out (1 s) and a pending file's sync.
constexpr DWORD kKeeperStopWaitMs = 5000;

// The job due first (the caller holds the keeper's lock).
std::deque<Job>::iterator DueFirst(std::deque<Job>& jobs) {
    // The signed difference orders times across the wrap: 0xFFFFFFF0 less 0x10 is -32, so the
    // first is the earlier one.
    return std::min_element(jobs.begin(), jobs.end(),
                            [](const Job& a, const Job& b) { return (LONG)(a.due - b.due) < 0; });
}

std::deque<Job>::iterator WithSerial(std::deque<Job>& jobs, unsigned serial) {
    return std::find_if(jobs.begin(), jobs.end(), [serial](const Job& j) { return j.serial == serial; });
}

// Each round picks the job afresh, so a job queued during a pause is seen at once. The job is
// copied because the queue may change or replace it while the database works.
DWORD KeeperLoop(LPVOID) {
    Keeper& k = g_keeper;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(k.mutex);
            if (k.stopping) return 0;
            if (!k.jobs.empty()) job = *DueFirst(k.jobs);
        }
        // The job is still the default one, so the queue is empty. The event resets itself and
        // stays set until a wait takes it, so a wake sent just before this wait is not lost.
        if (!job.store) {
            WaitForSingleObject(k.wake, INFINITE);
            continue;
        }
        const DWORD now = GetTickCount();
        if ((LONG)(job.due - now) > 0) {
            // Ends at the due time or at an earlier wake, for a new job or the stop; both lead
            // back to the top.
            WaitForSingleObject(k.wake, job.due - now);
            continue;
        }
        const StoreOutcome outcome = job.store(StoreWait::Yes);
        const DWORD after = GetTickCount();
        bool gaveUp = false;
        {
            std::unique_lock<std::mutex> lock(k.mutex);
            if (outcome != StoreOutcome::Stored && k.stopping) return 0;  // a workout's file stays
            // The queue may have changed during the attempt, so the job is looked up again by its
            // serial; its key would also match the write that replaced it.
            const auto it = WithSerial(k.jobs, job.serial);
            // Replaced by a later write while it was tried: that one is tried next.
            if (it == k.jobs.end()) continue;
            // The time is checked after an attempt only, so the last one may end past the limit.
            if (outcome == StoreOutcome::Busy && after - job.since < kKeepTryingMs) {
                // A job from Retried is first tried here after 250 ms; while it stays busy the
                // pauses are 250, 500, 1000, 2000 and then 4000 ms, counted from the end of each
                // attempt.
                it->due = after + it->pause;
                it->pause = std::min<DWORD>(it->pause * 2, kRetryMostMs);
                continue;
            }
            k.jobs.erase(it);
            gaveUp = outcome != StoreOutcome::Stored;
        }
        // The lock is released by now, so these functions may take their time or queue further
        // writes.
        if (!gaveUp) {
            if (job.stored) job.stored();
            continue;
        }
        DebugOut(L"KeepWrite: the database took no write for " + std::to_wstring((after - job.since) / 1000) + L" s; " +
                 plat::FromUtf8(job.key) + L" is no longer tried");
        if (job.gaveUp) job.gaveUp();
    }
}

// Hands the job to the keeper's thread, started when it does not run; false
// when no thread could be started.
bool Queue(Job job) {
    Keeper& k = g_keeper;
    std::lock_guard<std::mutex> lock(k.mutex);
    if (!k.thread) {
        // Made once and kept when the thread ends, so a thread started later uses the same event.
        if (!k.wake) k.wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        // The new thread waits for the mutex held here, so it first sees the queue with this job
        // in it.
        k.thread = k.wake ? CreateThread(nullptr, 0, &KeeperLoop, nullptr, 0, nullptr) : nullptr;
        if (!k.thread) {
            DebugOut(L"KeepWrite: no thread to try the write again");
            return false;
        }
    }
    job.serial = ++k.serial;
    const auto same =
        job.key.empty() ? k.jobs.end()
                        : std::find_if(k.jobs.begin(), k.jobs.end(), [&job](const Job& j) { return j.key == job.key; });
    // The new job takes over the place with its own serial, start time and pause, so its retry
    // time counts from now; the functions of the replaced one are not called.
    if (same != k.jobs.end()) *same = std::move(job);
    else k.jobs.push_back(std::move(job));
    SetEvent(k.wake);
    return true;
}

// Whether a write of `key` waits for the keeper (an attempt of the caller's
// own would go before it).
bool Queued(const std::string& key) {
    Keeper& k = g_keeper;
    std::lock_guard<std::mutex> lock(k.mutex);
    return !key.empty() && std::any_of(k.jobs.begin(), k.jobs.end(), [&key](const Job& j) { return j.key == key; });
}

// Counts the caller's own attempt as the first: `since` is now, and the keeper's turn comes one
// pause later.
Job Retried(std::string key, std::function<StoreOutcome(StoreWait)> store, std::function<void()> gaveUp) {
    Job job;
    job.key = std::move(key);
    job.store = std::move(store);
    job.gaveUp = std::move(gaveUp);
    job.since = GetTickCount();
    job.due = job.since + kRetryFirstMs;
    return job;
}

}  // namespace

// One header line, one workout line of 18 fields (3 texts, 9 doubles, 5 ints, the title), a line
// of 12 fields for each interval, then "end". ReadPendingText reads the fields by position, so the
// order in both must stay the same.
std::string PendingText(const StoredWorkout& w) {
    std::string text = std::string(kPendingHeader) + "\n";
    text += std::to_string(w.userId) + '\t' + w.start + '\t' + w.date;
    for (double v : {w.miles, w.calories, w.watts, w.mets, w.heartRate, w.incline, w.level, w.rpm, w.score})
        text += '\t' + Number(v);
    for (int v : {w.seconds, w.scoreIndex, w.programType, w.programLevel, w.cooldownIncluded})
        text += '\t' + std::to_string(v);
    text += '\t' + Hex(plat::ToUtf8(w.title)) + '\n';
    for (const StoredInterval& i : w.intervals) {
        text += i.start;
        for (double v : {i.miles, i.calories, i.watts, i.mets, i.heartRate, i.rpm, i.level, i.incline})
            text += '\t' + Number(v);
        for (int v : {i.seconds, i.targetHeartRate, i.targetWatts}) text += '\t' + std::to_string(v);
        text += '\n';
    }
    return text + "end\n";
}

// Fills a workout of its own and moves it into `w` at the very end, so `w` is unchanged when the
// text is refused.
bool ReadPendingText(const std::string& text, StoredWorkout& w) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kPendingHeader || !std::getline(in, line)) return false;
    std::vector<std::string> f = Fields(line);
    if (f.size() != 18) return false;
    StoredWorkout r;
    std::string title;
    bool ok =
        Read(f[0], r.userId) && TimeText(r.start = f[1], "0123456789-: ") && TimeText(r.date = f[2], "0123456789/");
    double* doubles[] = {&r.miles,   &r.calories, &r.watts, &r.mets, &r.heartRate,
                         &r.incline, &r.level,    &r.rpm,   &r.score};
    // Fields 3 to 11 are the doubles, 12 to 16 the ints and 17 the title, in the order PendingText
    // writes them.
    for (size_t i = 0; ok && i < std::size(doubles); ++i) ok = Read(f[3 + i], *doubles[i]);
    int* ints[] = {&r.seconds, &r.scoreIndex, &r.programType, &r.programLevel, &r.cooldownIncluded};
    for (size_t i = 0; ok && i < std::size(ints); ++i) ok = Read(f[12 + i], *ints[i]);
    ok = ok && FromHex(f[17], title);
    if (!ok) return false;
    r.title = plat::FromUtf8(title);
    bool ended = false;
    while (!ended && std::getline(in, line)) {
        if (line == "end") {
            ended = true;
            break;
        }
        f = Fields(line);
        StoredInterval i;
        ok = f.size() == 12 && TimeText(i.start = f[0], "0123456789-: ");
        double* values[] = {&i.miles, &i.calories, &i.watts, &i.mets, &i.heartRate, &i.rpm, &i.level, &i.incline};
        for (size_t n = 0; ok && n < std::size(values); ++n) ok = Read(f[1 + n], *values[n]);
        ok = ok && Read(f[9], i.seconds) && Read(f[10], i.targetHeartRate) && Read(f[11], i.targetWatts);
        if (!ok) return false;
        r.intervals.push_back(i);
    }
    // Without the "end" line the text was cut short, and a line after it is not expected either;
    // both are refused, as is a workout without intervals.
    if (!ended || r.intervals.empty() || std::getline(in, line)) return false;
    w = std::move(r);
    return true;
}

bool KeepWorkout(const StoredWorkout& workout, std::function<void()> gaveUp) {
    const StoreOutcome first = StoreWorkout(workout, StoreWait::No, StoreOnce::No);
    if (first == StoreOutcome::Stored) {
        AfterStored(std::string());
        return true;
    }
    if (workout.intervals.empty()) {
        if (gaveUp) gaveUp();
        return false;
    }
    // When the file could not be written the name is empty, but the retries go on: the job holds
    // its own copy of the workout, and AfterStored then has no file to remove.
    const std::string file = WritePending(workout);
    // A failure other than busy is not retried now: the file stays for SavePendingWorkouts at the
    // next start.
    if (first == StoreOutcome::Busy) {
        Job job = Retried(
            PendingName(workout), [workout](StoreWait wait) { return StoreWorkout(workout, wait, StoreOnce::Yes); },
            gaveUp);
        job.stored = [file] { AfterStored(file); };
        if (Queue(std::move(job))) return false;
    }
    if (gaveUp) gaveUp();
    return false;
}

bool KeepWrite(std::string key, std::function<StoreOutcome(StoreWait)> store, std::function<void()> gaveUp) {
    // With an older write of the key still waiting, an attempt here could store the new values
    // first and the older write would then overwrite them; so this one goes straight to the queue
    // and replaces it.
    if (!Queued(key)) {
        const StoreOutcome first = store(StoreWait::No);
        if (first == StoreOutcome::Stored) return true;
        if (first == StoreOutcome::Failed) {
            if (gaveUp) gaveUp();
            return false;
        }
    }
    // `gaveUp` is copied into the job, not moved, as it is still needed here when no thread could
    // be started.
    if (!Queue(Retried(std::move(key), std::move(store), gaveUp)) && gaveUp) gaveUp();
    return false;
}

// SQLite's extended codes keep the basic code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xFF is 5, SQLITE_BUSY.
StoreOutcome OutcomeOf(const CSqliteDatabase& database) {
    const int code = database.LastErrorCode() & 0xFF;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED ? StoreOutcome::Busy : StoreOutcome::Failed;
}

// With StoreWait::Yes the connection keeps the time-out it already has; a time-out of 0 makes
// SQLite report busy at once.
void WaitAsAsked(CSqliteDatabase& database, StoreWait wait) {
    if (wait == StoreWait::No && database.Handle()) sqlite3_busy_timeout(database.Handle(), 0);
}

std::vector<std::string> PendingWorkoutFiles() {
    std::vector<std::string> files;
    const std::string folder = DataFolder();
    std::error_code error;
    if (folder.empty()) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const auto endsWith = [&name](const std::string& end) {
            return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
        };
        // A ".tmp" file may be a write cut off half-way, and a ".bad" one was refused before.
        if (name.rfind(kPendingPrefix, 0) == 0 && !endsWith(".tmp") && !endsWith(".bad") &&
            entry.is_regular_file(error))
            files.push_back(entry.path().string());
    }
    // The order is that of the text: a user's earlier starts come first, but user 10 comes before
    // user 2.
    std::sort(files.begin(), files.end());
    return files;
}

void SavePendingWorkouts() {
    for (const std::string& file : PendingWorkoutFiles()) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        StoredWorkout workout;
        // A file that is empty or could not be opened gives an empty text, which has no header and
        // so is set aside as well.
        if (!ReadPendingText(text.str(), workout)) {
            DebugOut(L"SavePendingWorkouts: " + plat::FromUtf8(file) + L" holds no workout; it is kept aside");
            std::rename(file.c_str(), (file + ".bad").c_str());
            continue;
        }
        const std::wstring start = plat::FromUtf8(workout.start);
        Job job = Retried(
            PendingName(workout), [workout](StoreWait wait) { return StoreWorkout(workout, wait, StoreOnce::Yes); },
            [start] { DebugOut(L"SavePendingWorkouts: the workout of " + start + L" waits for the next start"); });
        job.stored = [file] { AfterStored(file); };
        // Due at once instead of after the first pause, since no attempt was made yet.
        job.due = job.since;
        Queue(std::move(job));
    }
}

void StopWorkoutKeeper() {
    Keeper& k = g_keeper;
    HANDLE thread;
    {
        std::lock_guard<std::mutex> lock(k.mutex);
        // The handle is copied so that the wait below runs without the lock; the keeper needs the
        // lock to see the stop.
        thread = k.thread;
        if (!thread) return;
        k.stopping = true;
    }
    SetEvent(k.wake);
    // The thread looks at the stop between attempts and in its pauses: this
    // waits at most one attempt, which the busy time-out bounds. A file
    // system that stalls the attempt longer leaves the thread behind: it
    // ends at its next look at the stop, and what it held stays in its
    // pending files.
    if (WaitForSingleObject(thread, kKeeperStopWaitMs) != WAIT_OBJECT_0) {
        DebugOut(L"KeepWrite: the keeper's thread did not end within " + std::to_wstring(kKeeperStopWaitMs) +
                 L" ms; it is left behind");
        // The queue, the handle and `stopping` are left as they are, because the thread still uses
        // them and must find the stop set.
        return;
    }
    CloseHandle(thread);
    std::lock_guard<std::mutex> lock(k.mutex);
    k.thread = nullptr;
    // Writes still waiting are dropped without their `gaveUp`; a workout among them has its
    // pending file, if that could be written.
    k.jobs.clear();
    k.stopping = false;
}

}  // namespace vcs
