// Folder listings: FindFirstFileW, FindNextFileW, FindClose.
#include "core/Files.h"

#include "FilesInternal.h"
#include "core/Codec.h"
#include "core/DeviceRoot.h"
#include "core/internal/DevicePath.h"
#include "core/internal/HostError.h"
#include "core/internal/Kernel.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

using namespace plat;

namespace {

// Answers folder searches from a snapshot held behind a handle. FindFirstFileW splits the path at
// its last separator, maps the folder part, and then either looks up a plain name through FindOne
// or reads the folder, keeping names that pass Matches and that FillEntry can describe. The sorted
// entries go into a FindObject, whose cursor FindFirstFileW moves once for the first result and
// FindNextFileW moves for the later ones. FindClose takes the handle away.
struct Entry {
    std::string hostName;
    WIN32_FIND_DATAW data;
};

// A listing is taken whole when the search starts, so that deleting or adding
// entries while walking it (deleting a folder tree) is safe.
class FindObject final : public KernelObject {
public:
    explicit FindObject(std::vector<Entry> entries) : _entries(std::move(entries)) {}
    // Copies out the entry at the cursor and steps past it. At the end it returns false, leaves
    // data untouched, and gives the same answer to every later call.
    bool Next(WIN32_FIND_DATAW& data) {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_next >= _entries.size()) return false;
        data = _entries[_next++].data;
        return true;
    }

private:
    // Guards the cursor, so two threads walking one handle get different entries.
    std::mutex _mutex;
    std::vector<Entry> _entries;
    size_t _next = 0;
};

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// '*' any run of characters, '?' exactly one; without regard to case.
bool Glob(const wchar_t* p, const wchar_t* pEnd, const wchar_t* n, const wchar_t* nEnd) {
    const wchar_t* star = nullptr;
    const wchar_t* resume = nullptr;
    while (n < nEnd) {
        // The test against '*' keeps a star in the pattern from being used up as an ordinary
        // character.
        if (p < pEnd && (*p == L'?' || (*p != L'*' && PlatformFile_FoldCase(*p) == PlatformFile_FoldCase(*n)))) {
            ++p, ++n;
        } else if (p < pEnd && *p == L'*') {
            // The star first stands for nothing; resume remembers where in the name its run began.
            star = ++p;
            resume = n;
        } else if (star) {
            // Mismatch after a star: let the star take one more character and retry the rest. For
            // "a*bc" and "abbc", 'c' fails against the second 'b', resume moves from 1 to 2, and
            // "bc" then fits the end.
            p = star;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pEnd && *p == L'*') ++p;
    return p == pEnd;
}

// As on the device, a pattern ending in ".*" also matches names without a
// dot ("*.*" matches everything, "readme.*" matches "readme").
bool Matches(const std::wstring& pattern, const std::wstring& name) {
    const wchar_t* p = pattern.data();
    const wchar_t* n = name.data();
    if (Glob(p, p + pattern.size(), n, n + name.size())) return true;
    size_t len = pattern.size();
    // For "readme.*" the last two characters are dropped and "readme" is compared. The length test
    // comes first because the two index expressions need at least two characters.
    return len >= 2 && pattern[len - 2] == L'.' && pattern[len - 1] == L'*' &&
           name.find(L'.') == std::wstring::npos && Glob(p, p + len - 2, n, n + name.size());
}

// The wildcards pass, and so does an empty pattern, which FindFirstFileW refuses later.
bool ValidPattern(const std::wstring& pattern) {
    for (wchar_t c : pattern)
        if (c < 0x20 || c == L'<' || c == L'>' || c == L':' || c == L'"' || c == L'|') return false;
    return true;
}

// Stat with the birth time where the host records it.
bool StatEntry(int dirFd, const char* name, struct stat& st, FILETIME& created) {
    struct statx sx;
    if (statx(dirFd, name, 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
    // Just the mode, size and two times are filled in below. The device and inode numbers stay
    // zero, so this stat cannot identify a file.
    memset(&st, 0, sizeof st);
    st.st_mode = sx.stx_mode;
    st.st_size = (off_t)sx.stx_size;
    st.st_atim = {sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec};
    st.st_mtim = {sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec};
    // The mask tells whether a birth time was really delivered; without one the last write time
    // stands in.
    const struct timespec birth = (sx.stx_mask & STATX_BTIME) ? timespec{sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec}
                                                              : st.st_mtim;
    created = FileTimeFromTimespec(birth);
    return true;
}

bool FillEntry(const std::string& folder, int dirFd, const char* name, Entry& entry) {
    struct stat st;
    FILETIME created;
    if (!StatEntry(dirFd, name, st, created)) return false;  // vanished or a dangling link
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return false;
    const std::wstring wide = FromUtf8(name);
    // cFileName has room for MAX_PATH characters including the terminator, so a longer name is
    // left out rather than cut.
    if (wide.size() >= MAX_PATH) return false;
    WIN32_FIND_DATAW& d = entry.data;
    // The zeros also supply the terminator of cFileName and the size of a folder.
    memset(&d, 0, sizeof d);
    d.dwFileAttributes = AttributesOf(folder + "/" + name, st);
    d.ftCreationTime = created;
    d.ftLastAccessTime = FileTimeFromTimespec(st.st_atim);
    d.ftLastWriteTime = FileTimeFromTimespec(st.st_mtim);
    if (!S_ISDIR(st.st_mode)) {
        // A size of 5 GiB, 0x140000000, becomes high 1 and low 0x40000000.
        d.nFileSizeHigh = (DWORD)((uint64_t)st.st_size >> 32);
        d.nFileSizeLow = (DWORD)(uint64_t)st.st_size;
    }
    std::copy(wide.begin(), wide.end(), d.cFileName);
    entry.hostName = name;
    return true;
}

// A name without wildcards: one look at it, not a listing of its folder.
// The same entry the listing gives (the name as the folder holds it, found
// without regard to case); false when that is not certain, and the caller
// lists the folder.
bool FindOne(const std::string& folder, std::wstring_view path, Entry& entry) {
    std::string host;
    if (!MapDevicePath(path, host)) return false;
    const size_t slash = host.rfind('/');
    // The entry must lie directly in the folder: for "/r/a", the last slash of "/r/a/x" is at
    // index 4, the folder's length, and the text before it must be equal.
    if (slash != folder.size() || host.compare(0, slash, folder) != 0) return false;
    const std::string name = host.substr(slash + 1);
    if (name.empty() || name == "." || name == ".." || (name == ".system" && folder == PlatformGetDeviceRoot()))
        return false;
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return false;
    const bool found = FillEntry(folder, dirFd, name.c_str(), entry);
    close(dirFd);
    return found;
}

}  // namespace

extern "C" HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
    if (!lpFileName || !lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::wstring_view path(lpFileName);
    size_t cut = path.size();
    while (cut > 0 && !IsSeparator(path[cut - 1])) --cut;
    // "\a\b*.txt" gives the folder part "\a\" and the pattern "b*.txt"; without a separator the
    // folder part is empty.
    const std::wstring pattern(path.substr(cut));
    if (!ValidPattern(pattern)) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    std::string folder;
    if (!MapDevicePath(path.substr(0, cut), folder)) return INVALID_HANDLE_VALUE;
    // A path ending in a separator names no entry. The folder is mapped first, so a mapping
    // failure takes precedence.
    if (pattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    Entry one;
    if (pattern.find_first_of(L"*?") == std::wstring::npos && FindOne(folder, path, one)) {
        auto find = std::make_shared<FindObject>(std::vector<Entry>{std::move(one)});
        find->Next(*lpFindFileData);
        SetLastError(ERROR_SUCCESS);
        return HandleInsert(std::move(find));
    }
    WaitWhileTheDriveStalls(folder + "/");
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        // A missing folder is told apart from an existing folder without a match, which gives
        // ERROR_FILE_NOT_FOUND below.
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    const bool atRoot = folder == PlatformGetDeviceRoot();
    std::vector<Entry> entries;
    while (dirent* e = readdir(dir)) {
        const char* name = e->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
        if (atRoot && strcmp(name, ".system") == 0) continue;
        // Names are tested before FillEntry, which saves a statx for each one that does not match.
        if (!Matches(pattern, FromUtf8(name))) continue;
        Entry entry;
        if (FillEntry(folder, dirfd(dir), name, entry)) entries.push_back(std::move(entry));
    }
    closedir(dir);
    if (entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // readdir promises no order. Comparing host names byte by byte makes the result repeatable,
    // with "B" ahead of "a".
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.hostName < b.hostName; });
    auto find = std::make_shared<FindObject>(std::move(entries));
    find->Next(*lpFindFileData);
    SetLastError(ERROR_SUCCESS);
    return HandleInsert(std::move(find));
}

extern "C" BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
    auto find = HandleGetAs<FindObject>(hFindFile);
    if (!find) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!find->Next(*lpFindFileData)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

extern "C" BOOL FindClose(HANDLE hFindFile) {
    // The type is checked before removal, so a handle of another kind is refused and stays open.
    if (!HandleGetAs<FindObject>(hFindFile) || !HandleRemove(hFindFile)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
