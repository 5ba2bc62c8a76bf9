// The entry points of "wzcsapi.dll", bound once per process at run time, and
// thin wrappers that fail (-1) or do nothing when the library or an entry
// point is missing. The library is never unloaded.
#pragma once

#include "net/Wzc.h"

namespace wifi {

// Loads the library and looks the entry points up; later calls do nothing.
void BindWzc();
bool WzcBound();

DWORD WzcEnumInterfaces(PINTFS_KEY_TABLE table);
DWORD WzcQueryInterface(DWORD flags, PINTF_ENTRY_EX entry);
DWORD WzcSetInterface(DWORD flags, PINTF_ENTRY_EX entry);
void WzcDeleteIntfObj(PINTF_ENTRY_EX entry);
void WzcPassword2Key(PWZC_WLAN_CONFIG config, LPCSTR passPhrase);

}  // namespace wifi
