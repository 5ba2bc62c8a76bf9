// The device's processes: their records in the device root and the
// tool-help snapshot built from them.
#include "core/Codec.h"
#include "core/DeviceRoot.h"
#include "core/Process.h"
#include "core/internal/HeapWalk.h"
#include "core/internal/Kernel.h"
#include "core/internal/Processes.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace plat {
namespace {

// Keeps a file per recorded process under the device root, named by pid and holding its start
// time, and builds snapshots from those files. A process started in a device writes its record
// from a static constructor and removes it in the matching destructor or when the root changes.
// Listing compares the recorded start time with /proc, so a record left by a dead process is
// recognised and deleted. CreateToolhelp32Snapshot copies the process list and this process's
// heaps into a SnapshotObject, and the First and Next calls walk that copy through cursors kept in
// the object.
std::string RecordFolder(const std::string& root) { return root + "/.system/pids"; }
std::string RecordPath(const std::string& root, pid_t pid) { return RecordFolder(root) + "/" + std::to_string(pid); }

// Makes each parent in turn: /a/b gives mkdir of /a, then of /a/b. Results are not checked, since
// mkdir also fails for a folder that exists already.
void MakeFolders(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
}

bool ReadRecord(const std::string& path, uint64_t& startTime) {
    std::ifstream in(path);
    return static_cast<bool>(in >> startTime);
}

// This process's own record: where it lies, so that it moves with the root
// and goes when the process ends.
struct SelfRecord {
    std::mutex mutex;
    std::string root;
    // The process that wrote the record. A forked child inherits this struct with its parent's
    // pid, so comparing with getpid() stops it from removing the parent's record.
    pid_t pid = 0;
    uint64_t startTime = 0;
};
SelfRecord& Self() {
    static auto* self = new SelfRecord;
    return *self;
}

// Call with `self` locked. Without an existing root folder nothing is recorded, as MakeFolders
// would otherwise create the root itself.
void RecordSelfLocked(SelfRecord& self, const std::string& root) {
    ProcStat own;
    struct stat st {};
    if (!ReadProcStat(getpid(), own) || stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    RecordDeviceProcess(root, getpid(), own.startTime);
    self.root = root;
    self.pid = getpid();
    self.startTime = own.startTime;
}

// A program started in a device (VELMORA_DEVICE_ROOT set, as the device
// runner and CreateProcessW do) records itself at start-up. One started
// outside a device (a test, a tool run by hand) records nothing.
struct SelfRecordLifetime {
    SelfRecordLifetime() {
        const char* root = getenv("VELMORA_DEVICE_ROOT");
        if (!root || !*root) return;
        std::string deviceRoot = PlatformGetDeviceRoot();
        SelfRecord& self = Self();
        std::lock_guard<std::mutex> lock(self.mutex);
        if (self.root.empty()) RecordSelfLocked(self, deviceRoot);
    }
    ~SelfRecordLifetime() {
        SelfRecord& self = Self();
        std::lock_guard<std::mutex> lock(self.mutex);
        if (!self.root.empty() && self.pid == getpid()) ForgetDeviceProcess(self.root, self.pid, self.startTime);
    }
};
SelfRecordLifetime g_selfRecordLifetime;

}  // namespace

bool ReadProcStat(pid_t pid, ProcStat& stat) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line)) return false;
    // The command name is in parentheses and may hold blanks and ')'.
    size_t close = line.rfind(')');
    if (close == std::string::npos) return false;
    // Counting starts after the name, so f[n] is field n + 3 of the stat line: f[0] the state,
    // f[1] the parent (field 4), f[17] the thread count (20), f[19] the start time (22).
    std::istringstream fields(line.substr(close + 1));
    std::string f[20];
    for (std::string& field : f)
        if (!(fields >> field)) return false;
    stat.state = f[0][0];
    stat.parent = (pid_t)strtol(f[1].c_str(), nullptr, 10);
    stat.threads = (uint32_t)strtoul(f[17].c_str(), nullptr, 10);
    stat.startTime = strtoull(f[19].c_str(), nullptr, 10);
    return true;
}

void RecordDeviceProcess(const std::string& root, pid_t pid, uint64_t startTime) {
    std::string folder = RecordFolder(root);
    MakeFolders(folder);
    // The leading dot keeps the unfinished file out of ListDeviceProcesses, which takes names made
    // of digits alone.
    std::string temporary = folder + "/." + std::to_string(pid) + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << startTime << "\n";
        if (!out) return;
    }
    // The stream was closed, and so flushed, at the end of the block above; the rename then swaps
    // the record into place in one step, so a reader does not meet a half-written one.
    rename(temporary.c_str(), RecordPath(root, pid).c_str());
}

// Removes the record if it still carries this start time, so a newer process that got the same pid
// keeps its own.
void ForgetDeviceProcess(const std::string& root, pid_t pid, uint64_t startTime) {
    std::string path = RecordPath(root, pid);
    uint64_t recorded = 0;
    if (ReadRecord(path, recorded) && recorded == startTime) unlink(path.c_str());
}

void DeviceProcesses_RootChanged(const std::string& newRoot) {
    SelfRecord& self = Self();
    std::lock_guard<std::mutex> lock(self.mutex);
    if (self.root.empty() || self.pid != getpid() || self.root == newRoot) return;
    // Pointed elsewhere, the process has left its device: a reboot there must
    // not end it (a test that sets a root of its own).
    ForgetDeviceProcess(self.root, self.pid, self.startTime);
    // An empty root marks the process as unrecorded, so the destructor at exit does nothing. No
    // record is written under the new root.
    self.root.clear();
}

std::vector<DeviceProcess> ListDeviceProcesses(const std::string& root) {
    std::vector<DeviceProcess> out;
    DIR* dir = opendir(RecordFolder(root).c_str());
    if (!dir) return out;
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (!*name || strspn(name, "0123456789") != strlen(name)) continue;
        DeviceProcess p;
        p.pid = (pid_t)strtol(name, nullptr, 10);
        std::string path = RecordPath(root, p.pid);
        if (!ReadRecord(path, p.startTime)) continue;
        // The pid alone proves nothing: if 42 was recorded with start time 1000 and /proc now
        // reports 5000, another process has taken the number.
        if (!ReadProcStat(p.pid, p.stat) || p.stat.startTime != p.startTime) {
            ForgetDeviceProcess(root, p.pid, p.startTime);  // gone, or the pid was reused
            continue;
        }
        // A zombie still has its /proc entry and start time, so the check above lets it through.
        if (p.stat.state == 'Z') continue;  // ended, not reaped yet
        out.push_back(p);
    }
    closedir(dir);
    std::sort(out.begin(), out.end(), [](const DeviceProcess& a, const DeviceProcess& b) { return a.pid < b.pid; });
    return out;
}

std::string ProcessExeName(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/exe", (int)pid);
    char target[4096];
    ssize_t n = readlink(path, target, sizeof target - 1);
    if (n > 0) {
        std::string exe(target, (size_t)n);
        static const std::string kDeleted = " (deleted)";  // the file was replaced while it ran
        // /bin/app (deleted) becomes /bin/app, and then app.
        if (exe.size() > kDeleted.size() && exe.compare(exe.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
            exe.resize(exe.size() - kDeleted.size());
        return exe.substr(exe.rfind('/') + 1);
    }
    // The exe link may be unreadable, as for a process that has ended or belongs to another user.
    // The fallback is comm, which the kernel cuts to 15 characters; it gives an empty string once
    // the process has gone.
    snprintf(path, sizeof path, "/proc/%d/comm", (int)pid);
    std::ifstream in(path);
    std::string comm;
    std::getline(in, comm);
    return comm;
}

namespace {

struct SnapshotEntry {
    DWORD pid;
    DWORD parent;
    DWORD threads;
    std::wstring exeFile;
};

// The lists are fixed at construction, so a walk is not disturbed by processes that start or end
// meanwhile. The process, heap and block walks each have a cursor of their own, guarded by the
// mutex.
class SnapshotObject : public KernelObject {
public:
    SnapshotObject(std::vector<SnapshotEntry> entries, std::vector<HeapListInfo> heaps)
        : _entries(std::move(entries)), _heaps(std::move(heaps)) {}

    // Fills `entry` with entry `index` and makes it the current one.
    BOOL Fill(size_t index, LPPROCESSENTRY32W entry) {
        if (!entry || entry->dwSize < sizeof(PROCESSENTRY32W)) {
            SetLastError(ERROR_BAD_LENGTH);
            return FALSE;
        }
        std::lock_guard<std::mutex> lock(_mutex);
        if (index >= _entries.size()) {
            // Parked at the end, so further Next calls keep failing until a First call starts
            // over.
            _next = _entries.size();
            SetLastError(ERROR_NO_MORE_FILES);
            return FALSE;
        }
        const SnapshotEntry& e = _entries[index];
        // Saved because the memset clears it; the caller can then pass the same structure again
        // without setting the size anew.
        DWORD size = entry->dwSize;
        memset(entry, 0, sizeof *entry);
        entry->dwSize = size;
        entry->cntUsage = 1;
        entry->th32ProcessID = e.pid;
        entry->cntThreads = e.threads;
        entry->th32ParentProcessID = e.parent;
        size_t n = std::min(e.exeFile.size(), (size_t)MAX_PATH - 1);
        wmemcpy(entry->szExeFile, e.exeFile.data(), n);
        entry->szExeFile[n] = 0;
        _next = index + 1;
        return TRUE;
    }
    // Reads the cursor without moving it; Fill moves it once an entry has been delivered. It
    // starts at 0, so Process32NextW without a First call gives the first entry.
    size_t Next() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _next;
    }

    // Heap list `index` (first: 0, next: the one after the last filled).
    BOOL FillHeapList(bool first, LPHEAPLIST32 list) {
        if (!list || list->dwSize < sizeof(HEAPLIST32)) {
            SetLastError(ERROR_BAD_LENGTH);
            return FALSE;
        }
        std::lock_guard<std::mutex> lock(_mutex);
        const size_t index = first ? 0 : _nextHeapList;
        if (index >= _heaps.size()) {
            _nextHeapList = _heaps.size();
            SetLastError(ERROR_NO_MORE_FILES);
            return FALSE;
        }
        const DWORD size = list->dwSize;
        memset(list, 0, sizeof *list);
        list->dwSize = size;
        list->th32ProcessID = (DWORD)getpid();
        list->th32HeapID = _heaps[index].id;
        list->dwFlags = _heaps[index].flags;
        _nextHeapList = index + 1;
        return TRUE;
    }

    // The first block of heap `heapId`, or the next block of the heap the
    // last first call named.
    BOOL FillHeapBlock(bool first, ULONG_PTR heapId, LPHEAPENTRY32 entry) {
        if (!entry || entry->dwSize < sizeof(HEAPENTRY32)) {
            SetLastError(ERROR_BAD_LENGTH);
            return FALSE;
        }
        std::lock_guard<std::mutex> lock(_mutex);
        if (first) {
            // The size stands for not found. After an unknown id it stays there, so later Next
            // calls report ERROR_NO_MORE_FILES instead of resuming an earlier walk.
            _blockHeap = _heaps.size();
            for (size_t i = 0; i < _heaps.size(); ++i)
                if (_heaps[i].id == heapId) _blockHeap = i;
            if (_blockHeap == _heaps.size()) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
            _nextBlock = 0;
        }
        // Covers a Next without a First, where _blockHeap is still the largest size_t, a heap
        // without blocks, and the end of the walk: with two blocks, First gives block 0, Next
        // gives block 1, and the Next after that fails here.
        if (_blockHeap >= _heaps.size() || _nextBlock >= _heaps[_blockHeap].blocks.size()) {
            SetLastError(ERROR_NO_MORE_FILES);
            return FALSE;
        }
        const HeapListInfo& heap = _heaps[_blockHeap];
        const DWORD size = entry->dwSize;
        memset(entry, 0, sizeof *entry);
        entry->dwSize = size;
        entry->dwBlockSize = heap.blocks[_nextBlock].size;
        entry->dwFlags = heap.blocks[_nextBlock].flags;
        entry->th32ProcessID = (DWORD)getpid();
        entry->th32HeapID = heap.id;
        ++_nextBlock;
        return TRUE;
    }

private:
    std::mutex _mutex;
    std::vector<SnapshotEntry> _entries;
    size_t _next = 0;
    std::vector<HeapListInfo> _heaps;
    size_t _nextHeapList = 0;
    size_t _blockHeap = (size_t)-1;  // none named yet
    size_t _nextBlock = 0;
};

std::shared_ptr<SnapshotObject> GetSnapshot(HANDLE handle) {
    auto snapshot = HandleGetAs<SnapshotObject>(handle);
    if (!snapshot) SetLastError(ERROR_INVALID_HANDLE);
    return snapshot;
}

}  // namespace
}  // namespace plat

using namespace plat;

extern "C" HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId) {
    const DWORD known = TH32CS_SNAPPROCESS | TH32CS_SNAPHEAPLIST | TH32CS_GETALLMODS;
    // At least one of the process and heap bits is needed, and unknown bits are refused.
    // TH32CS_GETALLMODS is accepted but changes nothing. Heaps can be read for the calling process
    // alone, named by 0 or its own pid; a process snapshot ignores processId.
    if (!(flags & (TH32CS_SNAPPROCESS | TH32CS_SNAPHEAPLIST)) || (flags & ~known) ||
        ((flags & TH32CS_SNAPHEAPLIST) && processId != 0 && processId != (DWORD)getpid())) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<SnapshotEntry> entries;
    if (flags & TH32CS_SNAPPROCESS) {
        ReapChildren();
        for (const DeviceProcess& p : ListDeviceProcesses(PlatformGetDeviceRoot())) {
            std::string name = ProcessExeName(p.pid);
            if (name.empty()) continue;  // ended meanwhile
            entries.push_back({(DWORD)p.pid, (DWORD)p.stat.parent, p.stat.threads, FromUtf8(name)});
        }
    }
    std::vector<HeapListInfo> heaps;
    // A list that was not asked for stays empty, so Process32FirstW or Heap32ListFirst then fails
    // with ERROR_NO_MORE_FILES.
    if (flags & TH32CS_SNAPHEAPLIST) heaps = ReadProcessHeaps();
    return HandleInsert(std::make_shared<SnapshotObject>(std::move(entries), std::move(heaps)));
}

extern "C" BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry) {
    auto object = GetSnapshot(snapshot);
    return object ? object->Fill(0, entry) : FALSE;
}

extern "C" BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry) {
    auto object = GetSnapshot(snapshot);
    return object ? object->Fill(object->Next(), entry) : FALSE;
}

extern "C" BOOL Heap32ListFirst(HANDLE snapshot, LPHEAPLIST32 list) {
    auto object = GetSnapshot(snapshot);
    return object ? object->FillHeapList(true, list) : FALSE;
}

extern "C" BOOL Heap32ListNext(HANDLE snapshot, LPHEAPLIST32 list) {
    auto object = GetSnapshot(snapshot);
    return object ? object->FillHeapList(false, list) : FALSE;
}

extern "C" BOOL Heap32First(HANDLE snapshot, LPHEAPENTRY32 entry, DWORD processId, ULONG_PTR heapId) {
    auto object = GetSnapshot(snapshot);
    if (!object) return FALSE;
    if (processId != 0 && processId != (DWORD)getpid()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return object->FillHeapBlock(true, heapId, entry);
}

// The heap id passed on here is ignored: the walk continues in the heap named by the last
// Heap32First.
extern "C" BOOL Heap32Next(HANDLE snapshot, LPHEAPENTRY32 entry) {
    auto object = GetSnapshot(snapshot);
    return object ? object->FillHeapBlock(false, 0, entry) : FALSE;
}

// The type check comes first, so a handle of another kind is refused instead of closed.
extern "C" BOOL CloseToolhelp32Snapshot(HANDLE snapshot) {
    if (!GetSnapshot(snapshot)) return FALSE;
    return CloseHandle(snapshot);
}
