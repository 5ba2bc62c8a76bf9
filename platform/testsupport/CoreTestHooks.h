// What tests above the layer may reach of the core's insides, and what for.
// Tests of the layer itself include its internal headers directly.
//
// - plat::PackWriter (core/internal/ResourcePack.h): language and image
//   libraries of a test's own making, written into the device root
//   (TempDeviceRoot::WriteHostFile) and loaded with LoadLibraryW.
// - plat::NamedMutexLockPath (core/internal/NamedMutex.h): the lock file that
//   stands for a named mutex, for a ForeignLockHolder (ForeignLock.h) that
//   holds the mutex from another process.
// - plat::SetDiskSpaceOverride (core/internal/DiskSpace.h): a full or nearly
//   full volume, which the host's one file system cannot stand for.
// - plat::ForgetWindowClass (core/internal/WindowClasses.h): a window class a
//   test registers in place of a program's own, forgotten when it ends.
#pragma once

#include "core/internal/DiskSpace.h"
#include "core/internal/WindowClasses.h"

#include "core/internal/NamedMutex.h"
#include "core/internal/ResourcePack.h"
