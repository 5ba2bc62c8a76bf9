/*
 * Gives tests temporary folders, free UDP ports, a check for loaded libraries and a fixed start
 * for the manual clock. The two folder classes share one pattern: mkdtemp makes the folder, the
 * destructor removes it, and a process-wide list removes it once more at exit. TempDeviceRoot also
 * points the layer at its folder. The port helpers both probe by binding through BindUdp.
 */
#include "TestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace {

// The folders to remove again at the process's end. Made at the first
// folder's registration, so destroyed after the static objects made later
// (a library's player, the settings' caches), which may write to the folder
// in their own destructors.
class FoldersToRemove {
public:
    ~FoldersToRemove() {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const std::string& folder : _folders) {
            // The error code keeps remove_all from throwing out of a destructor; a folder already
            // gone counts as no error.
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    }
    void Add(const std::string& folder) {
        std::lock_guard<std::mutex> lock(_mutex);
        _folders.push_back(folder);
    }

private:
    std::mutex _mutex;
    std::vector<std::string> _folders;
};

}  // namespace

void RemoveAgainAtExit(const std::string& folder) {
    static FoldersToRemove folders;
    folders.Add(folder);
}

TempFolder::TempFolder() {
    std::string base = std::filesystem::temp_directory_path().string() + "/velmora-folder-XXXXXX";
    // mkdtemp writes the name it chose over the X's in place, so `base` is the real path
    // afterwards.
    if (!mkdtemp(base.data())) throw std::runtime_error("mkdtemp failed");
    _path = base;
    RemoveAgainAtExit(_path);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

TempDeviceRoot::TempDeviceRoot() {
    std::string base = std::filesystem::temp_directory_path().string() + "/velmora-test-XXXXXX";
    if (!mkdtemp(base.data())) throw std::runtime_error("mkdtemp failed");
    _path = base;
    RemoveAgainAtExit(_path);
    PlatformSetDeviceRoot(_path);
}

TempDeviceRoot::~TempDeviceRoot() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

void TempDeviceRoot::WriteHostFile(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path p = HostPath(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string TempDeviceRoot::ReadHostFile(const std::string& relative) const {
    // A file that cannot be opened reads as an empty string; HostFileExists tells a missing file
    // from an empty one.
    std::ifstream in(HostPath(relative), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool TempDeviceRoot::HostFileExists(const std::string& relative) const {
    return std::filesystem::exists(HostPath(relative));
}

namespace {

// Returns the bound socket, which the caller must close, or -1 with nothing left open.
int BindUdp(int port) {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return s;
    close(s);
    return -1;
}

}  // namespace

// Below the host's ephemeral ports (32768 up on Linux): a port the probe let
// go is not handed to some other program's outgoing socket meanwhile.
int BindFreeUdpPorts(int count, std::vector<int>* sockets) {
    constexpr int kFirst = 20000, kLast = 32767;
    // How many first ports leave room for the whole run. For a count of 3 that is 12766, bases
    // 20000 to 32765, the last run being 32765 to 32767.
    const int bases = kLast - kFirst + 2 - count;
    if (count < 1 || bases < 1) return -1;
    const int start = (int)(std::random_device{}() % (unsigned)bases);
    for (int tried = 0; tried < bases; ++tried) {
        // Wraps past the top, so every base is tried once wherever the search starts: with 12766
        // bases and start 12765, the second try is 20000.
        const int base = kFirst + (start + tried) % bases;
        std::vector<int> bound;
        while ((int)bound.size() < count) {
            const int s = BindUdp(base + (int)bound.size());
            if (s < 0) break;
            bound.push_back(s);
        }
        const bool found = (int)bound.size() == count;
        // On success the open sockets pass to the caller; otherwise they are closed here, a partly
        // bound run included. When no run is found, `sockets` stays as it was.
        if (found && sockets) *sockets = bound;
        else
            for (int s : bound) close(s);
        if (found) return base;
    }
    return -1;
}

bool UdpPortFree(int port) {
    const int s = BindUdp(port);
    if (s >= 0) close(s);
    return s >= 0;
}

bool LibraryLoaded(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(name) != std::string::npos) return true;
    return false;
}

SYSTEMTIME Date(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD milliseconds) {
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    t.wMilliseconds = milliseconds;
    return t;
}

void UseManualClock(DWORD tickStart) {
    // The third field is the day of the week counted from Sunday as 0, so 4 is Thursday and the 1
    // after it is the day of the month.
    SYSTEMTIME start = {2026, 1, 4, 1, 12, 0, 0, 0};
    PlatformClock_UseManual(&start, tickStart);
}

}  // namespace testsupport
