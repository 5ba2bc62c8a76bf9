// WriteRegistryValue and ReadRegistryValue.
#include "RegistryValue.h"

#include "core/Registry.h"

LONG WriteRegistryValue(LPCWSTR subKey, LPCWSTR valueName, DWORD value, bool flush) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Opens the key when it exists and creates it otherwise, so subKey need not exist beforehand.
    LONG result = RegCreateKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                  nullptr, &key, &disposition);
    if (result != ERROR_SUCCESS) return result;
    RegSetValueExW(key, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    if (flush) RegFlushKey(key);
    return RegCloseKey(key);
}

DWORD ReadRegistryValue(LPCWSTR subKey, LPCWSTR valueName, DWORD defaultValue) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Creates a missing key too, so even a read can add an empty key and needs write access.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, &disposition) != ERROR_SUCCESS)
        return defaultValue;
    // size goes in as the room available, four bytes; longer stored data fails with
    // ERROR_MORE_DATA and ends in the default.
    DWORD value = 0, type = 0, size = sizeof value;
    LONG result = RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    // Closed before the branches, so no return leaks it; WriteRegistryValue opens its own handle.
    RegCloseKey(key);
    if (result == ERROR_FILE_NOT_FOUND) {
        WriteRegistryValue(subKey, valueName, defaultValue, true);
        return defaultValue;
    }
    return result == ERROR_SUCCESS ? value : defaultValue;
}
