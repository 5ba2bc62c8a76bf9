// File versions: the version record of a program or library file, read with
// the Win32 version calls.
//
// The build gives every program and shared library it makes a version record
// (cmake/Velmora.cmake, velmora_add_file_versions): an ELF section named
// ".velmora_version" holding UTF-8 text, one "name=value" a line after a
// first line "VelmoraVersion 1":
//
//   VelmoraVersion 1
//   FileVersion=1,0,0,0
//   ProductVersion=1,0,0,0
//   OriginalFilename=libWiFi.so
//
// The record travels inside the file, so a file replaced by an update
// brings its own version. Each value is found under
// "\StringFileInfo\040904b0\<name>" (US English, Unicode, the one language
// the records have); the value is a wide, terminated string inside the block
// that GetFileVersionInfoW filled. File names are found as LoadLibraryW finds
// modules (core/Process.h): a device path, or a bare name in the program's
// folder, "\windows" and the root.
//
// Failures: no such file ERROR_FILE_NOT_FOUND; a file that is not ELF or has
// no record ERROR_RESOURCE_TYPE_NOT_FOUND; a buffer smaller than the size
// asked for ERROR_INSUFFICIENT_BUFFER; a name not in the record
// ERROR_RESOURCE_NAME_NOT_FOUND. Safe from any thread.
#pragma once

#include "core/Types.h"

extern "C" {
// The bytes of the block that GetFileVersionInfoW fills; 0 on failure.
// *handle (when given) is set to 0.
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD size, LPVOID data);
// *buffer points into `block` at the value's text; *length counts its
// characters with the terminator. Names compare without regard to case.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length);
}
