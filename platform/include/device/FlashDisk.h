// The flash disk driver "DSK1:": the block device that holds the device's
// operating-system image, opened with CreateFileW and driven with
// DeviceIoControl.
//
// - DISK_IOCTL_GETINFO: output one DISK_INFO (24 bytes), the disk's geometry:
//   512-byte sectors, 64 sectors a track, 4 heads, 131072 sectors (64 MiB).
// - IOCTL_FLASH_IMAGE_REQUEST: input one FLASH_IMAGE_REQUEST, no output.
//   FLASH_IMAGE_WRITE writes `sectorCount` sectors from `buffer` at
//   `firstSector`; it also clears the disk's "image complete" mark, since a
//   half-written image must not be booted. FLASH_IMAGE_CONTROL (sector 0,
//   count 1) takes the flags in the first byte of `buffer`: bit 1
//   (FLASH_IMAGE_COMPLETE) marks the image complete. A request outside the
//   disk, without a buffer, with another operation or shorter than the
//   record is refused (FALSE, ERROR_INVALID_PARAMETER) and changes nothing.
//
// The request record has the driver's four fields; `buffer` is the process's
// own pointer, so the record is 16 bytes on the device and 24 here.
//
// Behind the driver is the file "<root>/.system/flash-disk" (made, sparse,
// at the first open) and the mark "<root>/.system/flash-disk.complete", so
// what was written outlives the process as the flash does.
#pragma once

#include "core/Types.h"

#define DISK_IOCTL_GETINFO 0x00071C00
#define IOCTL_FLASH_IMAGE_REQUEST 0x00222814

#define FLASH_IMAGE_CONTROL 0
#define FLASH_IMAGE_WRITE 2
#define FLASH_IMAGE_COMPLETE 0x02

struct DISK_INFO {
    DWORD di_total_sectors;
    DWORD di_bytes_per_sector;
    DWORD di_cylinders;
    DWORD di_heads;
    DWORD di_sectors;  // sectors a track
    DWORD di_flags;
};

struct FLASH_IMAGE_REQUEST {
    DWORD operation;
    DWORD firstSector;
    DWORD sectorCount;
    BYTE* buffer;
};
