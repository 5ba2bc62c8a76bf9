// Resources of resource-only modules: the image and language libraries.
//
// A resource-only module is a resource pack (the format is in
// platform/core/README.md): LoadLibraryW of a pack file gives a module whose
// GetProcAddress finds nothing and whose resources these calls reach, by type
// (an integer such as RT_STRING, or a name such as "PNG_IMAGES", compared
// without regard to case; "#6" means the integer 6) and by integer id. A
// file that starts like a pack but whose tables are damaged does not load
// (ERROR_BAD_EXE_FORMAT) and leaves a line on the debug output.
//
// Pointers from LoadResource, LockResource and the pointer form of
// LoadStringW stay valid until the module's last FreeLibrary. The program
// itself (module null) carries no resources. Any thread.
//
// Failures: a handle that is not a loaded module ERROR_INVALID_HANDLE; a
// type the module lacks ERROR_RESOURCE_TYPE_NOT_FOUND; an id it lacks (or
// a named id) ERROR_RESOURCE_NAME_NOT_FOUND; the program's own resources
// ERROR_RESOURCE_DATA_NOT_FOUND.
#pragma once

#include "core/Types.h"

#define MAKEINTRESOURCEW(i) ((LPWSTR)(ULONG_PTR)(WORD)(i))
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)

#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_RCDATA MAKEINTRESOURCEW(10)

extern "C" {

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// The resource's bytes (read-only); null for a resource of another module.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
// 0 for a resource of another module.
DWORD SizeofResource(HMODULE module, HRSRC resource);

// String `id` of the module's string table. bufferMax > 0: copies at most
// bufferMax - 1 characters and a terminator, returns the characters copied
// (0 and an empty buffer for a missing string). bufferMax 0: `buffer` is
// taken as a `const wchar_t**` and receives a read-only pointer to the whole
// string (terminated), the return value is its length; a missing string
// returns 0 and a null pointer. An empty string counts as missing.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);
}
