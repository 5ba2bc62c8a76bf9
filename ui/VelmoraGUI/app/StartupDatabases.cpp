// The factory restore and the check of the working databases at start-up.
#include "StartupDatabases.h"

#include "core/Files.h"
#include "records/DatabaseCheck.h"
#include "settings/DebugOut.h"

#include <string>

namespace {

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void RestoreOne(const vcs::WorkingDatabaseFile& database) {
    std::wstring problem;
    if (!vcs::IsSoundDatabase(database.factoryPath, &problem)) {
        vcs::DebugOut(std::wstring(L"Factory restore: ") + database.factoryPath + L" is not used (" + problem +
                      L"); " + database.devicePath + L" stays as it was");
        return;
    }
    const std::wstring journal = std::wstring(database.devicePath) + L"-journal";
    DeleteFileW(journal.c_str());
    if (Exists(journal)) {
        vcs::DebugOut(L"Factory restore: " + journal + L" cannot be deleted (error " + std::to_wstring(GetLastError()) +
                      L"); " + database.devicePath + L" stays as it was");
        return;
    }
    if (!CopyFileW(database.factoryPath, database.devicePath, FALSE))
        vcs::DebugOut(std::wstring(L"Factory restore: ") + database.devicePath + L" cannot be replaced (error " +
                      std::to_wstring(GetLastError()) + L")");
}

}  // namespace

void RestoreFactoryDatabases() {
    WIN32_FIND_DATAW found;
    HANDLE marker = FindFirstFileW(kRestoreFactoryMarker, &found);
    if (marker == INVALID_HANDLE_VALUE) return;
    FindClose(marker);
    for (const vcs::WorkingDatabaseFile& database : vcs::kWorkingDatabases) RestoreOne(database);
    if (!DeleteFileW(kRestoreFactoryMarker))
        vcs::DebugOut(std::wstring(L"Factory restore: ") + kRestoreFactoryMarker + L" cannot be deleted (error " +
                      std::to_wstring(GetLastError()) + L")");
}

void CheckWorkingDatabases() {
    // The configuration database first: the error log that the others'
    // reports go to lies in it.
    vcs::CheckDatabaseAtStart(vcs::kWorkingDatabases[1].devicePath);
    for (const vcs::WorkingDatabaseFile& database : vcs::kWorkingDatabases)
        vcs::CheckDatabaseAtStart(database.devicePath);
}
