// GetModuleFileVersion.
#include "FileVersion.h"

#include "core/Debug.h"
#include "core/Version.h"

#include <cwchar>
#include <vector>

bool GetModuleFileVersion(LPCWSTR modulePath, int* major, int* minor, int* third, int* fourth) {
    DWORD handle = 0;
    // A null path leaves size at 0 and so takes the failure branch below.
    DWORD size = modulePath ? GetFileVersionInfoSizeW(modulePath, &handle) : 0;
    std::vector<BYTE> block(size);
    LPVOID text = nullptr;
    UINT length = 0;
    // The order matters: each call needs the result of the one before. On success text points into
    // block, which must stay alive until the scan is done.
    if (!size || !GetFileVersionInfoW(modulePath, handle, size, block.data()) ||
        !VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\FileVersion", &text, &length) || !text) {
        NKDbgPrintfW(L"Failed to extract file version from %s!\r\n", modulePath ? modulePath : L"(null)");
        return false;
    }
    // Seeded with the caller's values, so a number the scan doesn't reach is written back
    // unchanged: "5,2" gives 5 and 2 and keeps the other two.
    int numbers[4] = {major ? *major : 0, minor ? *minor : 0, third ? *third : 0, fourth ? *fourth : 0};
    // swscanf reads integers alike in every locale (core/Text.h).
    std::swscanf(static_cast<const wchar_t*>(text), L"%d,%d,%d,%d", &numbers[0], &numbers[1], &numbers[2],
                 &numbers[3]);
    int* outputs[4] = {major, minor, third, fourth};
    for (int i = 0; i < 4; ++i)
        if (outputs[i]) *outputs[i] = numbers[i];
    return true;
}
