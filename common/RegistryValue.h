// DWORD values under HKEY_LOCAL_MACHINE, with a default that is written when
// the value is missing. Used by the Wi-Fi client and the console program
// (the asset report reads "OS" under "System\Version", default 1). Safe from
// any thread (the registry calls are).
#pragma once

#include "core/Types.h"

// Creates or opens the key and writes the value as REG_DWORD; with `flush`
// the key is flushed. The error of creating the key, else of closing it.
LONG WriteRegistryValue(LPCWSTR subKey, LPCWSTR valueName, DWORD value, bool flush);
// The value; a missing value (ERROR_FILE_NOT_FOUND) is written with the
// default (flushed) and the default returned; any other failure returns the
// default and writes nothing.
DWORD ReadRegistryValue(LPCWSTR subKey, LPCWSTR valueName, DWORD defaultValue);
