// The factory restore and the check of the working databases at start-up.
#include "StartupDatabases.h"

#include "core/Files.h"
#include "records/DatabaseCheck.h"
#include "records/WorkoutKeeper.h"
#include "settings/DebugOut.h"
#include "settings/Sqlite.h"
#include "settings/SystemSettings.h"

#include <string>
#include <utility>

namespace {

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The one setting a factory restore keeps: the cloud is told of the reset at
// its next online set-up, and the flag that says so lies in the database
// being replaced.
constexpr const wchar_t* kKeptSetting = L"RestoreToFactory";

bool IsConfigDatabase(const vcs::WorkingDatabaseFile& database) {
    return std::wstring(database.devicePath) == ISystemSettings::kDatabasePath;
}

// The kept setting's row of the working configuration database, as
// (found, int value).
std::pair<bool, int> ReadKeptSetting(const wchar_t* devicePath) {
    CSqliteDatabase db;
    CSqliteStatement row;
    if (!db.OpenDevicePath(devicePath) || !row.Prepare16(db, L"SELECT int_val FROM system_config WHERE name = ?;") ||
        !row.BindText(1, kKeptSetting) || !row.StepRow())
        return {false, 0};
    return {true, row.ColumnInt(0)};
}

// The factory copy with the kept setting, built beside the working database
// and then put in its place in one step: a restore cut off before that step
// leaves the old database whole, and the marker makes the next start do it
// again.
bool BuildConfigCopy(const vcs::WorkingDatabaseFile& database, std::pair<bool, int> kept, const std::wstring& built) {
    if (!CopyFileW(database.factoryPath, built.c_str(), FALSE)) return false;
    if (!kept.first) return true;
    CSqliteDatabase db;
    CSqliteStatement write;
    return db.OpenDevicePath(built) &&
           write.Prepare16(db, L"INSERT OR REPLACE INTO system_config (name, int_val) VALUES (?, ?);") &&
           write.BindText(1, kKeptSetting) && write.BindInt(2, kept.second) && write.Step() == 101;
}

bool ReplaceWithFactoryCopy(const vcs::WorkingDatabaseFile& database, std::pair<bool, int> kept) {
    if (!IsConfigDatabase(database)) return CopyFileW(database.factoryPath, database.devicePath, FALSE);
    const std::wstring built = std::wstring(database.devicePath) + L".restore";
    const bool replaced =
        BuildConfigCopy(database, kept, built) && CopyFileW(built.c_str(), database.devicePath, FALSE);
    DeleteFileW(built.c_str());
    DeleteFileW((built + L"-journal").c_str());
    return replaced;
}

void RestoreOne(const vcs::WorkingDatabaseFile& database) {
    std::wstring problem;
    if (!vcs::IsSoundDatabase(database.factoryPath, &problem)) {
        vcs::DebugOut(std::wstring(L"Factory restore: ") + database.factoryPath + L" is not used (" + problem +
                      L"); " + database.devicePath + L" stays as it was");
        return;
    }
    // Read before the journal goes: the read rolls a cut-off write back.
    const std::pair<bool, int> kept =
        IsConfigDatabase(database) ? ReadKeptSetting(database.devicePath) : std::pair<bool, int>{false, 0};
    const std::wstring journal = std::wstring(database.devicePath) + L"-journal";
    DeleteFileW(journal.c_str());
    if (Exists(journal)) {
        vcs::DebugOut(L"Factory restore: " + journal + L" cannot be deleted (error " + std::to_wstring(GetLastError()) +
                      L"); " + database.devicePath + L" stays as it was");
        return;
    }
    if (!ReplaceWithFactoryCopy(database, kept))
        vcs::DebugOut(std::wstring(L"Factory restore: ") + database.devicePath + L" cannot be replaced (error " +
                      std::to_wstring(GetLastError()) + L")");
}

// SQLite takes a journal whose first byte is zero (an empty file, or one
// whose header a commit had zeroed when a kill cut it off) for no journal at
// all: it rolls nothing back and leaves the file until the next write.
bool JournalIsIdle(const std::wstring& journal) {
    HANDLE file = CreateFileW(journal.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BYTE first = 0;
    DWORD read = 0;
    const bool idle = ReadFile(file, &first, 1, &read, nullptr) && (read == 0 || first == 0);
    CloseHandle(file);
    return idle;
}

// Deletes a journal SQLite has no use for, under the database's write lock so
// that no writer is using it. Taking the lock reads the database first, which
// rolls a hot journal back; a journal still holding a header is never deleted.
void RemoveIdleJournal(const wchar_t* devicePath) {
    const std::wstring journal = std::wstring(devicePath) + L"-journal";
    if (!Exists(journal)) return;
    CSqliteDatabase db;
    if (!db.OpenDevicePath(devicePath) || !db.Exec("BEGIN IMMEDIATE;")) return;
    if (Exists(journal) && JournalIsIdle(journal) && !DeleteFileW(journal.c_str()))
        vcs::DebugOut(L"Database check: " + journal + L" cannot be deleted (error " + std::to_wstring(GetLastError()) +
                      L")");
    db.Exec("COMMIT;");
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
    for (const vcs::WorkingDatabaseFile& database : vcs::kWorkingDatabases) {
        vcs::CheckDatabaseAtStart(database.devicePath);
        RemoveIdleJournal(database.devicePath);
    }
    // Workouts a busy or failing database did not take last time: to the
    // keeper's thread, once the database is checked.
    vcs::SavePendingWorkouts();
}
