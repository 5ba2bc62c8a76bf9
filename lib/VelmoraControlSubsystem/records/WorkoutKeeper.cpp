#include "records/WorkoutKeeper.h"

#include "records/Databases.h"
#include "records/Workout.h"

#include "core/Codec.h"
#include "core/Files.h"
#include "core/Sync.h"
#include "core/Time.h"
#include "settings/DebugOut.h"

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

const char kPendingPrefix[] = "user_data.pending-";
const char kPendingHeader[] = "velmora pending workout 1";

// ---- the pending file's text ----

std::string Number(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);  // the shortest text that reads back the same
    return std::string(buffer, result.ptr);
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

bool FromHex(const std::string& text, std::string& bytes) {
    if (text.size() % 2 != 0) return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        auto result = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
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
    const std::wstring database = kUserDatabasePath;
    std::string host;
    if (!PlatformFile_HostPath(database.substr(0, database.rfind(L'\\')), host)) return std::string();
    return host;
}

std::string PendingName(const StoredWorkout& w) {
    std::string digits;
    for (char c : w.start)
        if (c >= '0' && c <= '9') digits += c;
    return kPendingPrefix + std::to_string(w.userId) + "-" + digits;
}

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
    if (fd >= 0) ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
    if (ok) {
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

void RemovePending(const std::string& path) {
    if (!path.empty() && unlink(path.c_str()) != 0 && errno != ENOENT)
        DebugOut(L"CWorkout::SaveWorkout: " + plat::FromUtf8(path) + L" stored but not removed");
}

void AfterStored(const std::string& pendingFile) {
    RemovePending(pendingFile);
    CWorkout().DeleteOldWorkouts();
}

// ---- the keeper's thread ----

struct Job {
    StoredWorkout workout;
    std::string file;  // the pending file, empty when none could be written
    std::function<void()> gaveUp;
    DWORD since = 0;  // the first attempt
    DWORD due = 0;    // the next one
    DWORD pause = kRetryFirstMs;
};

struct Keeper {
    std::mutex mutex;
    std::deque<Job> jobs;
    bool stopping = false;
    HANDLE wake = nullptr;
    HANDLE thread = nullptr;
};

Keeper g_keeper;

DWORD KeeperLoop(LPVOID) {
    Keeper& k = g_keeper;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(k.mutex);
            if (k.stopping) return 0;
            if (!k.jobs.empty()) job = k.jobs.front();
        }
        if (job.workout.intervals.empty()) {
            WaitForSingleObject(k.wake, INFINITE);
            continue;
        }
        const DWORD now = GetTickCount();
        if ((LONG)(job.due - now) > 0) {
            WaitForSingleObject(k.wake, job.due - now);
            continue;
        }
        const StoreOutcome outcome = StoreWorkout(job.workout, StoreWait::Yes, StoreOnce::Yes);
        const DWORD after = GetTickCount();
        bool gaveUp = false;
        {
            std::unique_lock<std::mutex> lock(k.mutex);
            if (outcome != StoreOutcome::Stored && k.stopping) return 0;  // its file stays
            if (outcome == StoreOutcome::Busy && after - job.since < kKeepTryingMs) {
                Job& front = k.jobs.front();
                front.due = after + front.pause;
                front.pause = std::min<DWORD>(front.pause * 2, kRetryMostMs);
                continue;
            }
            k.jobs.pop_front();
            gaveUp = outcome != StoreOutcome::Stored;
        }
        if (!gaveUp) {
            AfterStored(job.file);
            continue;
        }
        DebugOut(L"CWorkout::SaveWorkout: the user database took no workout for " +
                 std::to_wstring((after - job.since) / 1000) + L" s; the workout of " +
                 plat::FromUtf8(job.workout.start) + L" is kept for the next start");
        if (job.gaveUp) job.gaveUp();
    }
}

// Hands the job to the keeper's thread, started when it does not run; false
// when no thread could be started.
bool Queue(Job job) {
    Keeper& k = g_keeper;
    std::lock_guard<std::mutex> lock(k.mutex);
    if (!k.thread) {
        if (!k.wake) k.wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        k.thread = k.wake ? CreateThread(nullptr, 0, &KeeperLoop, nullptr, 0, nullptr) : nullptr;
        if (!k.thread) {
            DebugOut(L"CWorkout::SaveWorkout: no thread to try the save again");
            return false;
        }
    }
    k.jobs.push_back(std::move(job));
    SetEvent(k.wake);
    return true;
}

}  // namespace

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
    Job job;
    job.workout = workout;
    job.file = WritePending(workout);
    if (first == StoreOutcome::Busy) {
        job.gaveUp = gaveUp;
        job.since = GetTickCount();
        job.due = job.since + kRetryFirstMs;
        if (Queue(std::move(job))) return false;
    }
    if (gaveUp) gaveUp();
    return false;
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
        if (name.rfind(kPendingPrefix, 0) == 0 && !endsWith(".tmp") && !endsWith(".bad") &&
            entry.is_regular_file(error))
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void SavePendingWorkouts() {
    for (const std::string& file : PendingWorkoutFiles()) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        Job job;
        if (!ReadPendingText(text.str(), job.workout)) {
            DebugOut(L"SavePendingWorkouts: " + plat::FromUtf8(file) + L" holds no workout; it is kept aside");
            std::rename(file.c_str(), (file + ".bad").c_str());
            continue;
        }
        job.file = file;
        job.since = job.due = GetTickCount();
        const std::wstring start = plat::FromUtf8(job.workout.start);
        job.gaveUp = [start] {
            DebugOut(L"SavePendingWorkouts: the workout of " + start + L" waits for the next start");
        };
        Queue(std::move(job));
    }
}

void StopWorkoutKeeper() {
    Keeper& k = g_keeper;
    HANDLE thread;
    {
        std::lock_guard<std::mutex> lock(k.mutex);
        thread = k.thread;
        if (!thread) return;
        k.stopping = true;
    }
    SetEvent(k.wake);
    // The thread looks at the stop between attempts and in its pauses: this
    // waits at most one attempt, which the busy time-out bounds.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    std::lock_guard<std::mutex> lock(k.mutex);
    k.thread = nullptr;
    k.jobs.clear();
    k.stopping = false;
}

}  // namespace vcs
