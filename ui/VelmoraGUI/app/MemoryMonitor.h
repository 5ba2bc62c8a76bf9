// CMemoryMonitor: a worker of its own that appends the console's memory and
// flash figures to the memory log "\nand flash\SoftwareMemory.log" once a
// minute, for the life of the process.
//
// The program's main starts it before the entry point and stops and joins it
// after the message loop (no library starts a thread before main). Only its
// thread touches the log; it shares nothing with the rest of the program.
//
// The log is UTF-16LE text without a byte-order mark, lines ended by "\r\n":
// a header line, then one line a sample, eight fields right-aligned in 12
// characters each (signed 32-bit numbers):
//   TOTAL PHY, AVAIL PHY     physical memory in bytes (GlobalMemoryStatus)
//   TOTAL HEAP, HEAP NUM, MAX HEAP
//                            sum, count and largest of the process's heap
//                            blocks (the tool-help heap walk; core/Process.h
//                            says what glibc's reports give it)
//   TOTAL FLASH, AVAIL FLASH "\NAND FLASH\": total bytes and bytes free to the
//                            program, low 32 bits (0 when they cannot be read)
//   DATA SIZE                the files under "\NAND FLASH\data", low 32 bits
//                            of each file's size, summed in 32 bits
// Memory figures above 32 bits saturate. A file that has grown beyond 2 MiB
// is started again with a new header at the next sample; a log that cannot
// be opened (a folder, a read-only file) loses that sample.
#pragma once

#include "CMessageThread.h"

#include <string>

class CMemoryMonitor : public CMessageThread {
public:
    CMemoryMonitor() = default;
    ~CMemoryMonitor() { StopAndWait(); }

protected:
    // A sample on each WM_TIMER; every message returns 0, so the loop goes on.
    int TranslateMessage(MSG* msg) override;
    // The 60-second thread timer.
    void InitInstance() override;
    void TermInstance() override;

private:
    UINT _timer = 0;
};

constexpr UINT kMemorySampleMs = 60000;
constexpr const wchar_t* kMemoryLogPath = L"\\nand flash\\SoftwareMemory.log";
// The log starts again once it is longer than this.
constexpr DWORD kMemoryLogLimit = 0x200000;

struct MemorySample {
    DWORD totalPhysical;
    DWORD availablePhysical;
    DWORD heapTotal;
    DWORD heapBlocks;
    DWORD heapLargest;
    DWORD flashTotal;
    DWORD flashAvailable;
    DWORD dataSize;
};

// The eight figures now.
MemorySample ReadMemorySample();
std::wstring FormatMemorySample(const MemorySample& sample);
std::wstring MemoryLogHeader();
// Gathers, formats and appends one sample.
void WriteMemorySample();
// Appends `line` to the log (opened and closed for it), after the header when
// the file is shorter than 10 bytes, after starting the file again when it is
// longer than 2 MiB. Nothing when the log cannot be opened.
void AppendMemoryLog(const wchar_t* line);
// The total size of the files of a folder tree (device path), low 32 bits of
// each file's size, summed in 32 bits; 0 for a missing folder.
int GetFolderSize(const std::wstring& path);
