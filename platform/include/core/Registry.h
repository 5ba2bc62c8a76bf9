// The registry: keys and values under four predefined roots, kept in one
// file of the device root ("<root>/.system/registry").
//
// Calls return Win32 codes: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND for a missing
// key or value, ERROR_MORE_DATA with the size needed when a buffer is too
// small, ERROR_INVALID_HANDLE, ERROR_KEY_DELETED for a handle whose key has
// been deleted. Key and value names match without regard to case (ASCII and
// Latin-1 letters) and keep the case they were created with. A key name is
// printable text ('\' separates the keys of a path; a control character is
// ERROR_INVALID_PARAMETER). Data is kept byte for byte as given: a string's
// size counts bytes of wchar_t, which is 4 bytes here, terminator included.
// Access masks, classes, security attributes and the volatile option are
// accepted and not enforced. RegDeleteKeyW deletes a key with its subkeys.
//
// Every change is written through at once, under an exclusive lock on
// "<root>/.system/registry.lock": the file is read afresh, changed, written
// whole to a temporary file, synced and renamed over the old one. So the
// processes of a device never lose each other's changes, a crash leaves the
// old file or the new one, and RegFlushKey has nothing left to do. Readers
// read the file again when another process has replaced it.
//
// Damage loses nothing else: a line that is not registry text is skipped with
// a line on the debug output and kept, under the key it stood under, through
// every later write. A file that cannot be read at all (no header line, or a
// read error) reads as empty, and before the next change writes a new file it
// is renamed aside to "registry.damaged-<local time>" for a person to look at.
//
// File format (UTF-8 text, one item a line):
//
//   VelmoraRegistry 1
//   [HKEY_LOCAL_MACHINE\System\Version]
//   "OS"=dword:00000001
//   "Name"="text"                     REG_SZ
//   "Path"=expand:"%TEMP%\\x"         REG_EXPAND_SZ
//   "List"=multi:"one","two"          REG_MULTI_SZ
//   "Blob"=hex:01,02,ff               REG_BINARY
//   "Odd"=hex(7):61,00                any type, data byte for byte
//
// The first line names the format and its version. A "[...]" line names a
// key by its path from the root (HKEY_CLASSES_ROOT, HKEY_CURRENT_USER,
// HKEY_LOCAL_MACHINE or HKEY_USERS); the value lines after it belong to it. A
// key with subkeys and no values has no line: its subkeys' paths imply it.
// Names and strings are quoted; '\' and '"' are escaped with '\'; line feed,
// carriage return and tab are \n, \r and \t; other control characters and
// values that are not Unicode characters are \x{hex}. "" names the default
// value. A string is written as text only when its data is exactly the
// string and its terminator (a list: each non-empty string and its
// terminator, then one more terminator); other data of a string type, and
// data of any other type, is written as hex(type) bytes. Blank lines and
// lines starting with ';' are skipped.
#pragma once

#include "core/Types.h"

typedef DWORD REGSAM;
typedef DWORD ACCESS_MASK;

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7

#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_OPTION_VOLATILE 0x00000001

#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

extern "C" {
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                     LPSECURITY_ATTRIBUTES attributes, PHKEY result, LPDWORD disposition);
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
// data null: only the type and the size are asked for.
LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);
LONG RegDeleteValueW(HKEY key, LPCWSTR valueName);
LONG RegFlushKey(HKEY key);
LONG RegCloseKey(HKEY key);
}
