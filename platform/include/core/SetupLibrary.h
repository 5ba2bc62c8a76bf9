// The setup-library convention of the platform's CAB installer
// ("\windows\wceload.exe"): a package may carry a shared library whose four
// exports the installer calls around the installation, by these names.
#pragma once

#include "core/Types.h"

enum codeINSTALL_INIT { codeINSTALL_INIT_CONTINUE = 0, codeINSTALL_INIT_CANCEL = 1 };
enum codeINSTALL_EXIT { codeINSTALL_EXIT_DONE = 0, codeINSTALL_EXIT_UNINSTALL = 1 };
enum codeUNINSTALL_INIT { codeUNINSTALL_INIT_CONTINUE = 0, codeUNINSTALL_INIT_CANCEL = 1 };
enum codeUNINSTALL_EXIT { codeUNINSTALL_EXIT_DONE = 0 };

// Before the files are installed; firstCall is TRUE the first time in an
// installation, previouslyInstalled when the package was installed before.
typedef codeINSTALL_INIT (*Install_Init_Fn)(HWND parent, BOOL firstCall, BOOL previouslyInstalled,
                                             LPCWSTR installFolder);
// After the files are installed, with the counts of what failed.
typedef codeINSTALL_EXIT (*Install_Exit_Fn)(HWND parent, LPCWSTR installFolder, WORD failedFolders,
                                             WORD failedFiles, WORD failedRegistryKeys, WORD failedRegistryValues,
                                             WORD failedShortcuts);
typedef codeUNINSTALL_INIT (*Uninstall_Init_Fn)(HWND parent, LPCWSTR installFolder);
typedef codeUNINSTALL_EXIT (*Uninstall_Exit_Fn)(HWND parent);
