// The memory monitor and its log.
#include "MemoryMonitor.h"

#include "core/Codec.h"
#include "core/Files.h"
#include "core/Process.h"
#include "core/SystemStatus.h"
#include "core/Text.h"

#include <algorithm>
#include <limits>

namespace {

// Each timer message makes one complete pass on the monitor's own thread: read the figures, format
// them as a line, open the log, append and close it. No handle or figure is kept between passes;
// the timer is the one thing held, set by InitInstance and killed by TermInstance. A heap walk,
// flash query or folder search that cannot start leaves zeros in its columns, and the line is
// still written.
const wchar_t* const kColumns[8] = {L"TOTAL PHY",  L"AVAIL PHY",   L"TOTAL HEAP",  L"HEAP NUM",
                                    L"MAX HEAP",   L"TOTAL FLASH", L"AVAIL FLASH", L"DATA SIZE"};
const wchar_t* const kFlashVolume = L"\\NAND FLASH\\";
const wchar_t* const kDataFolder = L"\\NAND FLASH\\data";
// Shorter than this, the file has no header yet.
constexpr DWORD kHeaderlessBelow = 10;

struct HeapFigures {
    DWORD total = 0;
    DWORD blocks = 0;
    DWORD largest = 0;
};

// The test comes before the sum because a DWORD sum wraps: for a = 4294967290 and b = 10, a is
// above 4294967285, so the result stays at 4294967295 instead of becoming 4.
DWORD SaturatedAdd(DWORD a, DWORD b) {
    return a > std::numeric_limits<DWORD>::max() - b ? std::numeric_limits<DWORD>::max() : a + b;
}

// Process id 0 takes the snapshot of the calling process. The outer loop goes through its heaps,
// the inner one through each heap's blocks; without a snapshot the figures stay 0.
HeapFigures WalkHeaps() {
    HeapFigures figures;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPHEAPLIST | TH32CS_GETALLMODS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return figures;
    HEAPLIST32 list{};
    list.dwSize = sizeof list;
    for (BOOL more = Heap32ListFirst(snapshot, &list); more; more = Heap32ListNext(snapshot, &list)) {
        HEAPENTRY32 entry{};
        entry.dwSize = sizeof entry;
        for (BOOL block = Heap32First(snapshot, &entry, list.th32ProcessID, list.th32HeapID); block;
             block = Heap32Next(snapshot, &entry)) {
            figures.total = SaturatedAdd(figures.total, entry.dwBlockSize);
            figures.blocks = SaturatedAdd(figures.blocks, 1);
            figures.largest = std::max(figures.largest, entry.dwBlockSize);
            // The tool-help calls check dwSize on entry, so it is set again before each next call.
            entry.dwSize = sizeof entry;
        }
        list.dwSize = sizeof list;
    }
    CloseToolhelp32Snapshot(snapshot);
    return figures;
}

// OPEN_ALWAYS keeps an existing file's content but starts at its beginning, which is why WriteText
// seeks to the end first. Share mode 0 keeps others from opening the log meanwhile.
HANDLE OpenLog() {
    return CreateFileW(kMemoryLogPath, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// UTF-16LE, at the end of the file.
void WriteText(HANDLE file, const std::wstring& text) {
    const std::string bytes = plat::ToUtf16LE(text);
    SetFilePointer(file, 0, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
}

}  // namespace

void CMemoryMonitor::InitInstance() { _timer = SetThreadTimer(kMemorySampleMs); }

void CMemoryMonitor::TermInstance() {
    if (_timer) KillThreadTimer(_timer);
    _timer = 0;
}

int CMemoryMonitor::TranslateMessage(MSG* msg) {
    if (msg->message == WM_TIMER) WriteMemorySample();
    return 0;
}

MemorySample ReadMemorySample() {
    MemorySample sample{};
    MEMORYSTATUS memory{};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatus(&memory);
    sample.totalPhysical = memory.dwTotalPhys;
    sample.availablePhysical = memory.dwAvailPhys;
    const HeapFigures heaps = WalkHeaps();
    sample.heapTotal = heaps.total;
    sample.heapBlocks = heaps.blocks;
    sample.heapLargest = heaps.largest;
    ULARGE_INTEGER available{}, total{}, free{};
    // When the query fails, both flash figures keep the zeros from the sample's initialisation.
    if (GetDiskFreeSpaceExW(kFlashVolume, &available, &total, &free)) {
        sample.flashTotal = (DWORD)total.QuadPart;
        sample.flashAvailable = (DWORD)available.QuadPart;
    }
    sample.dataSize = (DWORD)GetFolderSize(kDataFolder);
    return sample;
}

std::wstring FormatMemorySample(const MemorySample& s) {
    // Eight fields of 12 and the line end make 98 characters, so 128 is enough: a signed 32-bit
    // number takes at most 11. A figure of 3221225472 prints as -1073741824.
    wchar_t line[128];
    wsprintfW(line, L"%12d%12d%12d%12d%12d%12d%12d%12d\r\n", (int)s.totalPhysical, (int)s.availablePhysical,
              (int)s.heapTotal, (int)s.heapBlocks, (int)s.heapLargest, (int)s.flashTotal, (int)s.flashAvailable,
              (int)s.dataSize);
    return line;
}

// The names must stay in the order of FormatMemorySample's values, and within 12 characters, or
// the columns no longer line up.
std::wstring MemoryLogHeader() {
    wchar_t line[128];
    wsprintfW(line, L"%12s%12s%12s%12s%12s%12s%12s%12s\r\n", kColumns[0], kColumns[1], kColumns[2], kColumns[3],
              kColumns[4], kColumns[5], kColumns[6], kColumns[7]);
    return line;
}

void WriteMemorySample() { AppendMemoryLog(FormatMemorySample(ReadMemorySample()).c_str()); }

void AppendMemoryLog(const wchar_t* line) {
    HANDLE file = OpenLog();
    if (file == INVALID_HANDLE_VALUE) return;
    if (GetFileSize(file, nullptr) > kMemoryLogLimit) {
        // The handle is closed before the delete because it shares nothing, so the file could not
        // be deleted while open. A log of exactly 2097152 bytes still takes another line.
        CloseHandle(file);
        DeleteFileW(kMemoryLogPath);
        file = OpenLog();
        if (file == INVALID_HANDLE_VALUE) return;
    }
    // Checked after the restart above, so a file just created with 0 bytes gets its header too.
    if (GetFileSize(file, nullptr) < kHeaderlessBelow) WriteText(file, MemoryLogHeader());
    WriteText(file, line);
    CloseHandle(file);
}

int GetFolderSize(const std::wstring& path) {
    std::wstring folder = path;
    // The recursive call passes a folder without its trailing backslash, so it is added here for
    // both forms.
    if (folder.empty() || folder.back() != L'\\') folder += L'\\';
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"*.*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return 0;
    unsigned sum = 0;  // wraps as the device's 32-bit sum does
    do {
        const std::wstring name = entry.cFileName;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Following "." or ".." would make the recursion go round without end.
            if (name != L"." && name != L"..") sum += (unsigned)GetFolderSize(folder + name);
        } else {
            sum += entry.nFileSizeLow;
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return (int)sum;
}
