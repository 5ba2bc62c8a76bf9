// Setup: the setup library of the console software package. The platform's
// CAB installer loads it from the package and calls its hooks around the
// installation: Install_Init makes every file of the flash folder writable,
// so that the package can replace files that are read-only; Install_Exit
// flushes the registry. The uninstall hooks do nothing.
#pragma once

#include "core/SetupLibrary.h"

extern "C" {
codeINSTALL_INIT Install_Init(HWND parent, BOOL firstCall, BOOL previouslyInstalled, LPCWSTR installFolder);
codeINSTALL_EXIT Install_Exit(HWND parent, LPCWSTR installFolder, WORD failedFolders, WORD failedFiles,
                              WORD failedRegistryKeys, WORD failedRegistryValues, WORD failedShortcuts);
codeUNINSTALL_INIT Uninstall_Init(HWND parent, LPCWSTR installFolder);
codeUNINSTALL_EXIT Uninstall_Exit(HWND parent);
}

// Gives every file below the folder normal attributes; folders keep theirs.
void SetAttributesNormal(LPCWSTR folder);
