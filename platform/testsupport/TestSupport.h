// Test helpers: a device root of its own for each test, the manual clock and
// dates. PostedMessages.h records what a worker posts to a window.
#pragma once

#include "core/DeviceRoot.h"
#include "core/TestClock.h"
#include "core/Types.h"

#include <string>
#include <vector>

namespace testsupport {

// Makes an empty device root in a new temporary folder and points the layer
// at it; removes the folder when it goes, and again when the process ends
// (RemoveAgainAtExit).
class TempDeviceRoot {
public:
    TempDeviceRoot();
    ~TempDeviceRoot();
    TempDeviceRoot(const TempDeviceRoot&) = delete;
    TempDeviceRoot& operator=(const TempDeviceRoot&) = delete;

    const std::string& Path() const { return _path; }
    // Host path of a file below the root ("nand flash/x.txt").
    std::string HostPath(const std::string& relative) const { return _path + "/" + relative; }
    // Writes or reads a whole host file (for checking what the layer wrote).
    void WriteHostFile(const std::string& relative, const std::string& bytes) const;
    std::string ReadHostFile(const std::string& relative) const;
    bool HostFileExists(const std::string& relative) const;

private:
    std::string _path;
};

// A new empty folder in the temporary folder, removed when it goes: for
// what a child process makes and cannot remove itself (a program ended by
// SIGTERM), given to it as its TMPDIR.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

// Removes `folder` (a temporary folder this process made and removes itself)
// once more when the process ends normally: what outlives a test may write
// to the device root the layer still names after the test removed it (a
// library unloaded at exit deletes its registry key there, which makes the
// folder again). The folders are removed after every static object made
// after the first call is destroyed.
void RemoveAgainAtExit(const std::string& folder);

// The first of `count` consecutive free UDP ports on 127.0.0.1 (-1 when none
// was found): each is bound, and kept bound in `sockets` when given (the
// caller closes them), else let go. The search starts at a random point, so
// that programs probing at the same moment hardly ever pick the same ports.
int BindFreeUdpPorts(int count, std::vector<int>* sockets = nullptr);
// Whether a UDP port on 127.0.0.1 can be bound now (it is let go at once).
bool UdpPortFree(int port);

// Whether a shared library whose file name contains `name` is mapped into
// this process (for the libraries that load only when first needed).
bool LibraryLoaded(const std::string& name);

// Switches to the manual clock at 2026-01-01 12:00:00 UTC.
void UseManualClock(DWORD tickStart = 1000);

// A date and time of day (the day of the week left 0).
SYSTEMTIME Date(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0,
                WORD milliseconds = 0);

}  // namespace testsupport
