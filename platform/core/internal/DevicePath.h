// Device paths onto the host (see core/DeviceRoot.h).
//
// "\Nand Flash\data\x.db" names "<root>/<nand flash>/<data>/<x.db>" where each
// component is matched without regard to case against what exists; a component
// that does not exist keeps the case it was given. "." and empty components are
// skipped; ".." is refused (ERROR_INVALID_NAME), so no device path reaches
// outside the device root. Nor does a link: a path must stay inside its
// volume (the root's entry it starts with, or what that entry links to, as
// the USB drive "\hdd" links to its mount point) once links are resolved; a
// path through a link that leads elsewhere, or that cannot be resolved, is
// refused (ERROR_ACCESS_DENIED, with a debug line).
//
// Details: "\" and "/" both separate. A component holding a NUL, a control
// character or one of <>:"|?* is refused (ERROR_INVALID_NAME). A path into the
// layer's own "<root>/.system" is refused (ERROR_ACCESS_DENIED). When several
// host names match one component, the exact-case one wins, else the smallest
// in byte order. Names are compared after PlatformFile_FoldCase
// (core/Files.h), the one folding of the layer. When the exact-case host
// path exists no folder is read: one stat, and the look for links (one
// lstat a component below the volume).
#pragma once

#include "core/Types.h"

#include <string>
#include <string_view>

namespace plat {

// Maps a device path to a host path. Relative paths are taken from the root.
// False (and SetLastError) when the path is refused.
bool MapDevicePath(const wchar_t* devicePath, std::string& hostPath);
bool MapDevicePath(std::wstring_view devicePath, std::string& hostPath);

// The host path that the device path names when every component exists in the
// exact case given; looks up no names in folders (it only checks for links
// below the volume, one lstat a component). False (and SetLastError) when the
// path is refused. Callers that can try the result cheaply (an open without
// O_CREAT) use it before MapDevicePath.
bool ExactHostPath(std::wstring_view devicePath, std::string& hostPath);

// The open's quick road: ExactHostPath's text alone (never touching the file
// system), opened with OpenWithoutLinks, which fails on any link on the path
// (-1, errno ELOOP), so that a path it opens needs no further look to stay
// inside its volume. On ELOOP the caller takes MapDevicePath's road, which
// resolves and checks the links (a drive's own "\hdd" link always goes there).
bool ExactHostPathText(std::wstring_view devicePath, std::string& hostPath);
int OpenWithoutLinks(const std::string& hostPath, int flags);
// MapDevicePath after the quick road's open of `exact` (ExactHostPathText's
// text) failed with ENOENT or ENOTDIR: the same answer, from the kept folder
// listings without building or trying the text again where they are kept.
bool MapDevicePathNotAsGiven(std::wstring_view devicePath, const std::string& exact, std::string& hostPath);
// True when this thread's last MapDevicePathNotAsGiven of the path is
// remembered: it is likely not to exist as given again, so the quick road can
// be skipped (MapDevicePathNotAsGiven gives the exact path if it now exists).
bool SeenNotAsGiven(std::wstring_view devicePath);

}  // namespace plat
