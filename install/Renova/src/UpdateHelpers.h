// The file and process helpers that the update steps and the backup share,
// and the rules that keep the update script's paths where they belong.
//
// Folders that must change as a whole (the flash folder "\Nand Flash", a
// backup "Backup") are replaced through a staging folder beside them
// ("<folder>.staging"): the new tree is built there and exchanged with the
// folder in one step (PlatformFile_ExchangeFolders), then the old tree, now
// under the staging name, is removed. Whatever ends the process, the folder
// holds the old tree or the new one; a staging folder left behind is removed
// when the update manager starts (RemoveLeftoverStaging).
#pragma once

#include "core/Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The console program as the update manager meets it: its main window's name
// and its file.
constexpr wchar_t kConsoleWindow[] = L"KVT_GUI_CONSOLE";
constexpr wchar_t kConsoleProgram[] = L"\\NAND FLASH\\RQ773.EXE";

// How long the console gets to end by itself once asked: it saves a running
// workout, waits until the belt stands (a belt at top speed runs down in
// under ten seconds) and joins its workers within this. A console that has
// not ended by then has not brought its machine to rest: the update manager
// does that itself (MachineRest.h) before it ends the console at once.
constexpr DWORD kConsoleEndWaitMs = 15000;

// Ends every running process whose file name is the path's last part
// (without regard to case). True unless one of them could not be ended. The
// console program is first asked to end through its window (WM_CLOSE) and
// given kConsoleEndWaitMs, so that no belt is left running and no workout
// lost; when it still runs then, the machine is brought to rest
// (BringMachineToRest) and only then is it ended at once.
bool KillProcessByPath(const wchar_t* path);
// Whether a process whose file name is the path's last part runs.
bool ProgramRuns(const wchar_t* path);
// The entries a copy leaves out, by their path below the source ("data\x.db").
using CopySkip = std::function<bool(const std::wstring& relative)>;

// A database from a drive, and its journal, larger than this is not copied:
// the console's own databases stay far below it, and a drive's file may be
// any size (a sparse journal of gigabytes would be copied whole into the
// private folder first). Refused with a debug line; a journal refused takes
// its database with it (the database alone may be half written).
constexpr uint64_t kMaxDriveDatabaseBytes = 64ull << 20;

// Copies one file over another (a read-only target too). An SQLite database
// of the device's flash under a read lock, so a copy made while the console
// writes is whole; one of any other volume (a drive) through a private copy
// that SQLite reads in its place, never by its own name.
bool CopyOneFile(const std::wstring& from, const std::wstring& to);
// Copies the tree below `source` into the existing folder `destination`
// with CopyOneFile, but for the entries `skip` names; the databases'
// journals stay behind. False when anything could not be copied, with the
// first failure's error as the last error (ERROR_DISK_FULL: no room).
bool CopyFolderTree(const wchar_t* source, const wchar_t* destination, const CopySkip& skip = nullptr);
// Removes a folder and everything below it; true when it is gone.
bool DeleteFolderTree(const wchar_t* folder);
// The bytes of all files below the folder.
uint64_t GetFolderSize(const wchar_t* folder);
// The bytes of one file (0 when it cannot be found).
uint64_t GetFileSize64(const wchar_t* path);
// Free MiB available to the caller (free) or used MiB of the path's volume; 0 on failure.
int GetVolumeSpaceMiB(const wchar_t* path, bool free);
// Whether a copy of `bytes` fits on the volume of `path` with room to spare
// (kCopyHeadroomMiB): backups, restores and installations ask before they
// build their staging folder, so a full volume fails them before anything
// is copied.
constexpr int kCopyHeadroomMiB = 2;
bool VolumeHasRoomFor(const wchar_t* path, uint64_t bytes);
// Whether the path is a regular file. A drive may hold anything under a
// name the update reads (a pipe's open would wait for a writer for ever):
// nothing else is opened.
bool IsRegularFile(const wchar_t* path);
// Whether the file is an SQLite database that passes its quick check and
// holds a table (a hot journal is rolled back by the read).
bool IsSoundDatabase(const std::wstring& path);
// Major and minor of the file's version resource ("2,1,0,0" gives 2 and 1);
// numbers the text does not reach keep the caller's values.
bool GetFileVersion(const wchar_t* path, int& major, int& minor);
// Whether "\hdd\" + name is a regular file; a name that is not relative is refused.
bool UpdateFileExists(const wchar_t* name);

// A file name relative to the drive: no root, drive or "..", no empty part.
bool IsDriveRelativeName(std::wstring_view name);
// A path below "\Nand Flash", "\NAND" or "\Storage Card" (not the volume itself).
bool IsFileIOTarget(std::wstring_view path);

// The databases of what the machine's users and its owner made, in the
// flash folder's "data": the users with their workouts, the settings with
// the service and error logs, and the custom programs the users edit. The
// named programs and the pages' configuration beside them belong to the
// software.
constexpr const wchar_t* kUserDatabases[] = {L"user_data.db", L"velmora_config.db", L"CustomPrograms.db"};
constexpr wchar_t kUsersDataFolder[] = L"data";
// Whether a path below the flash folder ("data\user_data.db") names one of
// kUserDatabases in its "data" or a journal of one (-journal, -wal, -shm),
// in any spelling ReachesUsersData takes for it.
bool IsUsersDatabaseInFlash(std::wstring_view relative);
// Whether a file operation on the path could delete, replace or reset the
// users' data: the path names one of kUserDatabases in "\Nand Flash\data",
// or in a backup's "data" ("\NAND\Backup\data", "\Storage Card\Backup\data":
// a restore takes those), or its journal (-journal, -wal, -shm: SQLite would
// roll a foreign one into the database), the console's factory-reset marker
// "\NAND\RestoreFactory.txt" (it resets every database at the next start),
// a folder that holds one of them, or a path below one. Names compare as the
// file layer finds them (PlatformFile_NamesEqual), and also with trailing
// dots and blanks dropped, as a volume that strips them would find them. A
// path with ".." counts as reaching them.
bool ReachesUsersData(std::wstring_view path);

std::wstring StagingPathOf(const std::wstring& folder);
// Builds the folder's new tree in its staging folder with `fill` and swaps it
// in; the folder is made when it did not exist. False (and nothing changed)
// when `fill` or the swap fails.
bool ReplaceFolder(const std::wstring& folder, const std::function<bool(const std::wstring& staging)>& fill);
void RemoveLeftoverStaging();
