#include "TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDeviceRoot::TempDeviceRoot() {
    std::string base = std::filesystem::temp_directory_path().string() + "/velmora-test-XXXXXX";
    if (!mkdtemp(base.data())) throw std::runtime_error("mkdtemp failed");
    _path = base;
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
    std::ifstream in(HostPath(relative), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool TempDeviceRoot::HostFileExists(const std::string& relative) const {
    return std::filesystem::exists(HostPath(relative));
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
    SYSTEMTIME start = {2026, 1, 4, 1, 12, 0, 0, 0};
    PlatformClock_UseManual(&start, tickStart);
}

}  // namespace testsupport
