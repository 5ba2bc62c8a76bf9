// The playable-file list.
#include "MediaFileList.h"

#include "core/Files.h"
#include "core/Handles.h"

#include <cwchar>

namespace {

// The length test comes first so that the pointer never lands before the start of a short name.
// "CLIP.AVI" has 8 characters and "AVI" has 3, so the comparison starts at index 5.
bool EndsWith(const CQVString& upperName, const wchar_t* extension) {
    int length = upperName.GetLength();
    int extensionLength = (int)wcslen(extension);
    return length >= extensionLength && wcscmp(upperName.GetBuffer() + length - extensionLength, extension) == 0;
}

// The comparison is case-sensitive and only the name is raised to upper case, so the extensions
// passed in must already be in capitals.
bool Playable(const wchar_t* name, const wchar_t* const* extensions, size_t extensionCount) {
    CQVString upper(name);
    if (upper.GetLength() > CMediaFileList::kMaxNameLength) return false;
    upper.MakeUpper();
    for (size_t i = 0; i < extensionCount; ++i)
        if (EndsWith(upper, extensions[i])) return true;
    return false;
}

}  // namespace

bool CMediaFileList::Update(const CQVString& folder, const wchar_t* const* extensions, size_t extensionCount) {
    CQVString pattern(folder);
    pattern += L"\\*.*";
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(pattern, &entry);
    if (find == INVALID_HANDLE_VALUE) return false;
    DWORD kept = 0;
    do {
        // In a do-while loop, continue goes on to the FindNextFileW condition, so a skipped
        // directory still moves the search forward.
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (kept < kMaxFiles && Playable(entry.cFileName, extensions, extensionCount)) _names[kept++] = entry.cFileName;
    } while (FindNextFileW(find, &entry));
    // Old names at or above the new count stay in the array, but GetName hides them.
    _count = kept;
    FindClose(find);
    return true;
}

void CMediaFileList::Clear() {
    for (CQVString& name : _names) name.Reset();
    _count = 0;
}
