// The installer hooks of the console software package.
#include "Setup.h"

#include "core/Files.h"
#include "core/Registry.h"
#include "core/Text.h"

#include <cwchar>

// Walks a folder tree depth first and resets the attributes of the files it reaches; Install_Init
// starts the walk on the installer's first call, and Install_Exit later flushes a registry key.
// The hooks share no state, and their return values stay the same whether or not that work
// succeeds.
void SetAttributesNormal(LPCWSTR folder) {
    wchar_t path[MAX_PATH], pattern[MAX_PATH], full[MAX_PATH];
    if (wcslen(folder) + 3 > MAX_PATH) return;
    wsprintfW(path, L"%s\\", folder);
    wsprintfW(pattern, L"%s*.*", path);
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(pattern, &found);
    if (find == INVALID_HANDLE_VALUE) return;
    // A continue here jumps to the loop condition, so FindNextFileW still advances past the
    // skipped name.
    do {
        // A name that does not fit the path buffer is left alone rather than cut.
        if (wcslen(path) + wcslen(found.cFileName) + 1 > MAX_PATH) continue;
        wsprintfW(full, L"%s%s", path, found.cFileName);
        // Folders are only descended into: "\nand flash" yields "\nand flash\sounds", whose own
        // files come next.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            SetAttributesNormal(full);
        else
            SetFileAttributesW(full, FILE_ATTRIBUTE_NORMAL);
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

extern "C" codeINSTALL_INIT Install_Init(HWND, BOOL firstCall, BOOL, LPCWSTR) {
    if (firstCall) SetAttributesNormal(L"\\nand flash");
    return codeINSTALL_INIT_CONTINUE;
}

extern "C" codeINSTALL_EXIT Install_Exit(HWND, LPCWSTR, WORD, WORD, WORD, WORD, WORD) {
    HKEY key = nullptr;
    // Without this key there is nothing to flush, and the installation still ends as done.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"init", 0, 0, &key) == ERROR_SUCCESS) {
        RegFlushKey(key);
        RegCloseKey(key);
    }
    return codeINSTALL_EXIT_DONE;
}

extern "C" codeUNINSTALL_INIT Uninstall_Init(HWND, LPCWSTR) { return codeUNINSTALL_INIT_CONTINUE; }

extern "C" codeUNINSTALL_EXIT Uninstall_Exit(HWND) { return codeUNINSTALL_EXIT_DONE; }
