// The file and process helpers of the update manager.
#include "UpdateHelpers.h"

#include "MachineRest.h"

#include "core/Debug.h"
#include "core/Files.h"
#include "core/Process.h"
#include "core/Text.h"
#include "core/Time.h"
#include "core/Version.h"
#include "gui/Windows.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <vector>

namespace {

const wchar_t* const kConfinedVolumes[] = {L"Nand Flash", L"NAND", L"Storage Card"};
const wchar_t* const kReplacedFolders[] = {L"\\Nand Flash", L"\\NAND\\Backup", L"\\Storage Card\\Backup"};
const char kSqliteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
constexpr int kDatabaseBusyMs = 5000;  // a write of the console's finishes well within this
constexpr DWORD kConsoleEndPollMs = 50;
// The last error of a drive database refused for its size (the system's
// ERROR_FILE_TOO_LARGE): the refusal has said so on the debug output.
constexpr DWORD kRefusedTooLarge = 223;

// Names compare as the file layer finds them.
bool SameNameNoCase(std::wstring_view a, std::wstring_view b) { return PlatformFile_NamesEqual(a, b); }

std::wstring WithSlash(const wchar_t* folder) {
    std::wstring path = folder;
    if (path.empty() || path.back() != L'\\') path += L'\\';
    return path;
}

// The host's symbolic links (a drive's file system may hold them; the
// device's own have none) are never followed: a link back up the tree
// ("again -> ..") would make a copy, a count or a removal endless, and one
// elsewhere would reach outside the tree.
bool IsLink(const std::wstring& path) {
    std::string host;
    struct stat st;
    return PlatformFile_HostPath(path, host) && lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The path's parts, skipping empty and "." ones; false for a "..".
bool SplitPath(std::wstring_view path, std::vector<std::wstring_view>& parts) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of(L"\\/", start);
        if (end == std::wstring_view::npos) end = path.size();
        std::wstring_view part = path.substr(start, end - start);
        if (part == L"..") return false;
        if (!part.empty() && part != L".") parts.push_back(part);
        start = end + 1;
    }
    return true;
}

bool IsSqliteDatabase(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char header[sizeof kSqliteHeader];
    DWORD read = 0;
    bool database = ReadFile(file, header, sizeof header, &read, nullptr) && read == sizeof header &&
                    memcmp(header, kSqliteHeader, sizeof header) == 0;
    CloseHandle(file);
    return database;
}

// Copies a database while holding a read transaction on it: no writer can
// change the file meanwhile, and a journal left by a write that was cut off
// is rolled back first, as any reader would.
bool CopyDatabase(const std::wstring& from, const std::wstring& to) {
    std::string host;
    if (!PlatformFile_HostPath(from, host)) return false;
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(host.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) sqlite3_busy_timeout(db, kDatabaseBusyMs);
    ok = ok && sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && CopyFileW(from.c_str(), to.c_str(), FALSE);
    if (db) {
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    return ok;
}

// The device's own flash ("\Nand Flash", "\NAND"): its databases are the
// console's, read in place under SQLite's read lock. Every other volume is
// one a person can take out and bring back with anything on it (the USB
// drive, the card).
bool OnDeviceFlash(const std::wstring& path) {
    std::vector<std::wstring_view> parts;
    return SplitPath(path, parts) && !parts.empty() &&
           (SameNameNoCase(parts[0], L"Nand Flash") || SameNameNoCase(parts[0], L"NAND"));
}

// Every byte of one open file into another, at most `limit` of them; false
// on any failure and for a file that holds more.
bool CopyBytes(int from, int to, uint64_t limit) {
    char buffer[65536];
    for (uint64_t copied = 0;;) {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        copied += (uint64_t)n;
        if (copied > limit) return false;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(to, buffer + done, (size_t)(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
}

enum class PrivateCopy { Made, NotAFile, TooLarge, Failed };

void SayTooLarge(const std::wstring& file) {
    NKDbgPrintfW(L"[RENOVA] %s is larger than %llu MiB; it is not copied.\r\n", file.c_str(),
                 (unsigned long long)(kMaxDriveDatabaseBytes >> 20));
}

// Whether the drive's file `from` (opened as a regular file through the
// layer; anything else is not looked at) holds more than kMaxDriveDatabaseBytes.
bool DriveFileTooLarge(const std::wstring& from) {
    const int in = PlatformFile_OpenForReading(from);
    if (in < 0) return false;
    struct stat st;
    const bool large = fstat(in, &st) != 0 || (uint64_t)st.st_size > kMaxDriveDatabaseBytes;
    close(in);
    return large;
}

// The drive's file `from` (opened as a regular file through the layer, or
// not at all) into the host file `to`, made new; one larger than
// kMaxDriveDatabaseBytes is refused with a debug line.
PrivateCopy CopyIntoPrivate(const std::wstring& from, const std::string& to) {
    const int in = PlatformFile_OpenForReading(from);
    if (in < 0) return PrivateCopy::NotAFile;
    struct stat st;
    if (fstat(in, &st) != 0 || (uint64_t)st.st_size > kMaxDriveDatabaseBytes) {
        SayTooLarge(from);
        close(in);
        return PrivateCopy::TooLarge;
    }
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = out >= 0 && CopyBytes(in, out, kMaxDriveDatabaseBytes);
    if (out >= 0) ok = close(out) == 0 && ok;
    close(in);
    return ok ? PrivateCopy::Made : PrivateCopy::Failed;
}

// The host file `from` over the device file `to`, through the layer (a full
// volume leaves ERROR_DISK_FULL as the last error).
bool WriteFromPrivate(const std::string& from, const std::wstring& to) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    HANDLE out = CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = out != INVALID_HANDLE_VALUE;
    char buffer[65536];
    while (ok) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        DWORD written = 0;
        ok = WriteFile(out, buffer, (DWORD)n, &written, nullptr) && written == (DWORD)n;
    }
    if (out != INVALID_HANDLE_VALUE) ok = CloseHandle(out) && ok;
    close(in);
    return ok;
}

// A database of a drive is never opened by SQLite where it lies: SQLite
// opens its companions ("<name>-journal") by name itself, and a drive may
// hold anything under those names (a pipe's open waits for ever). Its bytes,
// and its journal's when that is a regular file, go into a private folder
// first (each opened once, as a regular file, through the layer); SQLite
// reads that copy as any reader would (a journal left by a write that was
// cut off is rolled back), and the copy is what is written to `to`. The
// private folder goes afterwards.
bool CopyDriveDatabase(const std::wstring& from, const std::wstring& to) {
    // Both sizes first: nothing is copied for a database whose journal is
    // refused. The refusal is the one line; kRefusedTooLarge tells the caller
    // it was said.
    for (const std::wstring& file : {from, from + L"-journal"}) {
        if (!DriveFileTooLarge(file)) continue;
        SayTooLarge(file);
        SetLastError(kRefusedTooLarge);
        return false;
    }
    std::error_code error;
    std::string folder = (std::filesystem::temp_directory_path(error) / "renova-db-XXXXXX").string();
    if (error || !mkdtemp(folder.data())) {
        NKDbgPrintfW(L"[RENOVA] No private folder to read %s in.\r\n", from.c_str());
        return false;
    }
    const std::string copy = folder + "/copy.db";
    // A journal that is no regular file is left where it is; one too large
    // leaves the database alone too.
    bool ok = CopyIntoPrivate(from, copy) == PrivateCopy::Made;
    ok = ok && CopyIntoPrivate(from + L"-journal", copy + "-journal") != PrivateCopy::TooLarge;
    sqlite3* db = nullptr;
    ok = ok && sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_master; COMMIT;", nullptr, nullptr, nullptr) ==
                   SQLITE_OK;
    if (db) sqlite3_close(db);
    ok = ok && WriteFromPrivate(copy, to);
    const DWORD lastError = GetLastError();
    std::filesystem::remove_all(folder, error);
    SetLastError(lastError);
    return ok;
}

bool EndsWith(std::wstring_view text, std::wstring_view end) {
    return text.size() >= end.size() && SameNameNoCase(text.substr(text.size() - end.size()), end);
}

std::wstring_view FileNameOf(const wchar_t* path) {
    const wchar_t* slash = wcsrchr(path, L'\\');
    return slash ? slash + 1 : path;
}

// Asks the console to end through its main window and waits until no
// process of its name runs, at most kConsoleEndWaitMs.
void AskConsoleToEnd() {
    HWND console = FindWindowW(nullptr, kConsoleWindow);
    if (!console || !ProgramRuns(kConsoleProgram) || !PostMessageW(console, WM_CLOSE, 0, 0)) return;
    NKDbgPrintfW(L"[RENOVA] Asking the console to bring the machine to rest and end...\r\n");
    DWORD waited = 0;
    for (; waited < kConsoleEndWaitMs && ProgramRuns(kConsoleProgram); waited += kConsoleEndPollMs)
        Sleep(kConsoleEndPollMs);
    if (waited >= kConsoleEndWaitMs) NKDbgPrintfW(L"[RENOVA] The console did not end by itself.\r\n");
}

}  // namespace

bool CopyOneFile(const std::wstring& from, const std::wstring& to) {
    const DWORD target = GetFileAttributesW(to.c_str());
    if (target != INVALID_FILE_ATTRIBUTES && (target & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (IsSqliteDatabase(from)) return OnDeviceFlash(from) ? CopyDatabase(from, to) : CopyDriveDatabase(from, to);
    return CopyFileW(from.c_str(), to.c_str(), FALSE) != FALSE;
}

bool ProgramRuns(const wchar_t* path) {
    const std::wstring_view name = FileNameOf(path);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE || !snapshot) return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    bool runs = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !runs; more = Process32NextW(snapshot, &entry))
        runs = SameNameNoCase(entry.szExeFile, name);
    CloseToolhelp32Snapshot(snapshot);
    return runs;
}

bool KillProcessByPath(const wchar_t* path) {
    const std::wstring_view name = FileNameOf(path);
    if (SameNameNoCase(name, FileNameOf(kConsoleProgram))) {
        AskConsoleToEnd();
        // A console that did not end by itself (stuck, or still starting)
        // has not brought its machine to rest: that comes first.
        if (ProgramRuns(kConsoleProgram)) BringMachineToRest();
    }
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE || !snapshot) return true;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    bool result = true;
    // Every process of the name: the course engine runs several audio players.
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (!SameNameNoCase(entry.szExeFile, name)) continue;
        NKDbgPrintfW(L"[RENOVA] Found running UI application, killing...\r\n");
        HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID);
        if (!process) continue;  // ended meanwhile
        if (!TerminateProcess(process, 0)) {
            NKDbgPrintfW(L"Failed to terminate process %s! Error = 0x%08X\r\n", path, GetLastError());
            result = false;
        }
        CloseHandle(process);
    }
    CloseToolhelp32Snapshot(snapshot);
    return result;
}

namespace {

bool CopyTree(const std::wstring& source, const std::wstring& destination, const std::wstring& relative,
              const CopySkip& skip) {
    const std::wstring from = WithSlash(source.c_str()), to = WithSlash(destination.c_str());
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((from + L"*.*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        // An empty folder has nothing to copy; a missing one fails.
        return GetLastError() == ERROR_FILE_NOT_FOUND && GetFileAttributesW(source.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    std::vector<std::wstring> names;
    std::vector<bool> folders;
    do {
        names.push_back(found.cFileName);
        folders.push_back((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    DWORD failure = NO_ERROR;  // the first one's, left as the last error
    const auto failed = [&failure] {
        if (failure == NO_ERROR) failure = GetLastError();
    };
    for (size_t i = 0; i < names.size(); ++i) {
        const std::wstring& name = names[i];
        if (skip && skip(relative + name)) continue;
        if (folders[i]) {
            if (IsLink(from + name)) continue;
            CreateDirectoryW((to + name).c_str(), nullptr);
            if (!CopyTree(from + name, to + name, relative + name + L"\\", skip)) failed();
        } else if (EndsWith(name, L"-journal") &&
                   IsSqliteDatabase(from + name.substr(0, name.size() - wcslen(L"-journal")))) {
            continue;  // the database beside it was copied whole
        } else if (!CopyOneFile(from + name, to + name)) {
            failed();
            // A refusal has said why already.
            if (GetLastError() != kRefusedTooLarge)
                NKDbgPrintfW(L"[RENOVA] Failed to copy %s! Error = 0x%08X\r\n", (from + name).c_str(), GetLastError());
        }
    }
    if (failure == NO_ERROR) return true;
    SetLastError(failure);
    return false;
}

}  // namespace

bool CopyFolderTree(const wchar_t* source, const wchar_t* destination, const CopySkip& skip) {
    return CopyTree(source, destination, std::wstring(), skip);
}

bool DeleteFolderTree(const wchar_t* folder) {
    const std::wstring path = WithSlash(folder);
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((path + L"*.*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND) return false;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring full = path + found.cFileName;
            std::string host;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsLink(full)) {
                if (PlatformFile_HostPath(full, host)) unlink(host.c_str());  // the link, not what it names
                continue;
            }
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                DeleteFolderTree(full.c_str());
            else
                DeleteFileW(full.c_str());
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    SetFileAttributesW(folder, FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(folder);
    return GetFileAttributesW(folder) == INVALID_FILE_ATTRIBUTES;
}

uint64_t GetFolderSize(const wchar_t* folder) {
    const std::wstring path = WithSlash(folder);
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((path + L"*.*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return 0;
    uint64_t size = 0;
    do {
        const std::wstring full = path + found.cFileName;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            size += ((uint64_t)found.nFileSizeHigh << 32) | found.nFileSizeLow;
        else if (!IsLink(full)) size += GetFolderSize(full.c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return size;
}

int GetVolumeSpaceMiB(const wchar_t* path, bool free) {
    ULARGE_INTEGER available{}, total{}, totalFree{};
    if (!GetDiskFreeSpaceExW(path, &available, &total, &totalFree)) return 0;
    const uint64_t bytes = free ? available.QuadPart : total.QuadPart - available.QuadPart;
    const uint64_t mib = bytes >> 20;
    return mib > (uint64_t)INT32_MAX ? INT32_MAX : (int)mib;
}

bool VolumeHasRoomFor(const wchar_t* path, uint64_t bytes) {
    return (int64_t)(bytes >> 20) + kCopyHeadroomMiB < GetVolumeSpaceMiB(path, true);
}

uint64_t GetFileSize64(const wchar_t* path) {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(path, &found);
    if (find == INVALID_HANDLE_VALUE) return 0;
    FindClose(find);
    return ((uint64_t)found.nFileSizeHigh << 32) | found.nFileSizeLow;
}

bool IsRegularFile(const wchar_t* path) {
    const int fd = PlatformFile_OpenForReading(path);
    if (fd >= 0) close(fd);
    return fd >= 0;
}

bool IsSoundDatabase(const std::wstring& path) {
    std::string host;
    if (!IsSqliteDatabase(path) || !PlatformFile_HostPath(path, host)) return false;
    sqlite3* db = nullptr;
    bool sound = sqlite3_open_v2(host.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (sound) sqlite3_busy_timeout(db, kDatabaseBusyMs);
    // Read through as any reader would (a hot journal is rolled back first);
    // a database that holds no table at all is no longer what it was.
    sqlite3_stmt* check = nullptr;
    sound = sound && sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW;
    const unsigned char* verdict = sound ? sqlite3_column_text(check, 0) : nullptr;
    sound = sound && verdict && strcmp((const char*)verdict, "ok") == 0 && sqlite3_step(check) == SQLITE_DONE;
    sqlite3_finalize(check);
    sqlite3_stmt* tables = nullptr;
    sound = sound &&
            sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", -1, &tables, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(tables) == SQLITE_ROW && sqlite3_column_int(tables, 0) > 0;
    sqlite3_finalize(tables);
    sqlite3_close(db);
    return sound;
}

bool GetFileVersion(const wchar_t* path, int& major, int& minor) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    std::vector<BYTE> block(size);
    LPVOID value = nullptr;
    UINT length = 0;
    if (size == 0 || !GetFileVersionInfoW(path, handle, size, block.data()) ||
        !VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\FileVersion", &value, &length) || !value) {
        NKDbgPrintfW(L"Failed to extract file version from %s!\r\n", path);
        return false;
    }
    int build = 0, revision = 0;
    swscanf((const wchar_t*)value, L"%d,%d,%d,%d", &major, &minor, &build, &revision);
    return true;
}

bool IsDriveRelativeName(std::wstring_view name) {
    if (name.empty() || name.size() > 259 || name.front() == L'\\' || name.front() == L'/' ||
        name.find(L':') != std::wstring_view::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of(L"\\/", start);
        if (end == std::wstring_view::npos) end = name.size();
        const std::wstring_view part = name.substr(start, end - start);
        if (part.empty() || part == L"." || part == L"..") return false;
        start = end + 1;
    }
    return true;
}

bool UpdateFileExists(const wchar_t* name) {
    if (!IsDriveRelativeName(name)) {
        NKDbgPrintfW(L"[RENOVA] Refused update file name %s: not a file on the drive.\r\n", name);
        return false;
    }
    wchar_t path[MAX_PATH * 2];
    wsprintfW(path, L"%s%s", L"\\hdd\\", name);
    if (IsRegularFile(path)) return true;
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES)
        NKDbgPrintfW(L"[RENOVA] %s is not a file; it is not used.\r\n", path);
    return false;
}

bool IsFileIOTarget(std::wstring_view path) {
    std::vector<std::wstring_view> parts;
    if (!SplitPath(path, parts) || parts.size() < 2) return false;
    for (const wchar_t* volume : kConfinedVolumes)
        if (SameNameNoCase(parts[0], volume)) return true;
    return false;
}

namespace {

const wchar_t* const kJournalSuffixes[] = {L"", L"-journal", L"-wal", L"-shm"};

// The name a volume that drops trailing dots and blanks would store.
bool SameStoredName(std::wstring_view name, std::wstring_view file) {
    return SameNameNoCase(name.substr(0, name.find_last_not_of(L". ") + 1), file);
}

bool IsUserDatabaseName(std::wstring_view name) {
    for (const wchar_t* database : kUserDatabases)
        for (const wchar_t* suffix : kJournalSuffixes)
            if (SameStoredName(name, std::wstring(database) + suffix)) return true;
    return false;
}

bool IsFactoryMarkerName(std::wstring_view name) { return SameStoredName(name, L"RestoreFactory.txt"); }

// A file of the users' data: its folders from the root (up to three), and
// its name. The backups' copies of the databases count as much as the
// flash's: a restore takes them when the flash's are damaged or stop the
// console.
struct UsersDataFile {
    const wchar_t* folders[3];
    bool (*isName)(std::wstring_view name);
};
const UsersDataFile kUsersData[] = {{{L"Nand Flash", kUsersDataFolder, nullptr}, IsUserDatabaseName},
                                    {{L"NAND", L"Backup", kUsersDataFolder}, IsUserDatabaseName},
                                    {{L"Storage Card", L"Backup", kUsersDataFolder}, IsUserDatabaseName},
                                    {{L"NAND", nullptr, nullptr}, IsFactoryMarkerName}};

// Whether the path's parts and the file's agree as far as both go: the path
// is the file, a folder on its way or a path below it.
bool Reaches(const std::vector<std::wstring_view>& parts, const UsersDataFile& file) {
    size_t i = 0;
    for (const wchar_t* folder : file.folders) {
        if (!folder) break;
        if (i == parts.size()) return true;
        if (!SameStoredName(parts[i++], folder)) return false;
    }
    return i == parts.size() || file.isName(parts[i]);
}

}  // namespace

bool IsUsersDatabaseInFlash(std::wstring_view relative) {
    std::vector<std::wstring_view> parts;
    return SplitPath(relative, parts) && parts.size() == 2 && SameStoredName(parts[0], kUsersDataFolder) &&
           IsUserDatabaseName(parts[1]);
}

bool ReachesUsersData(std::wstring_view path) {
    std::vector<std::wstring_view> parts;
    if (!SplitPath(path, parts)) return true;
    for (const UsersDataFile& file : kUsersData)
        if (Reaches(parts, file)) return true;
    return false;
}

std::wstring StagingPathOf(const std::wstring& folder) { return folder + L".staging"; }

bool ReplaceFolder(const std::wstring& folder, const std::function<bool(const std::wstring& staging)>& fill) {
    const std::wstring staging = StagingPathOf(folder);
    if (GetFileAttributesW(staging.c_str()) != INVALID_FILE_ATTRIBUTES) DeleteFolderTree(staging.c_str());
    if (!CreateDirectoryW(staging.c_str(), nullptr)) return false;
    bool ok = fill(staging);
    if (ok && GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (MoveFileW(staging.c_str(), folder.c_str())) return true;
        ok = false;
    }
    ok = ok && PlatformFile_ExchangeFolders(staging.c_str(), folder.c_str());
    DeleteFolderTree(staging.c_str());  // the old tree, or the new one that failed
    return ok;
}

void RemoveLeftoverStaging() {
    for (const wchar_t* folder : kReplacedFolders) {
        const std::wstring staging = StagingPathOf(folder);
        if (GetFileAttributesW(staging.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        NKDbgPrintfW(L"[RENOVA] Removing %s left by an update that was cut off.\r\n", staging.c_str());
        DeleteFolderTree(staging.c_str());
    }
}
