// CFlashWriter: writes an operating-system image to the flash disk "DSK1:"
// (device/FlashDisk.h) for the OS step of an update. Lives for one step, on
// the monitor thread.
//
// The image carries at bytes 16 to 19 the CRC of its first 128 KiB (bytes 16
// to 23 left out); an image shorter than that, or whose CRC does not match,
// or that does not fit the disk, is refused before anything is written. The
// image goes to the disk a track at a time from one reused buffer; the last
// block's bytes past the image's end are zeros. A closing request marks the
// image complete.
#pragma once

#include "core/Types.h"
#include "device/FlashDisk.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr DWORD kImageCrcBytes = 131072;
constexpr DWORD kImageCrcOffset = 16;

// The table CRC of the image: reflected, polynomial 0xD8018001 (0x8001801B in
// normal form), starting at 0, no final inversion. "abc" gives 0x911614F3.
uint32_t ImageCrc32(uint32_t crc, const uint8_t* bytes, size_t count);
// The CRC the image's first 128 KiB should carry at byte 16.
uint32_t ImageHeaderCrc(const uint8_t* first128KiB);

class CFlashWriter {
public:
    CFlashWriter() = default;
    CFlashWriter(const CFlashWriter&) = delete;
    CFlashWriter& operator=(const CFlashWriter&) = delete;
    ~CFlashWriter();

    bool WriteImage(const wchar_t* path);

private:
    bool OpenDisk();
    bool OpenImage(const wchar_t* path);
    bool CheckImageCrc();
    bool ImageFits(uint64_t imageBytes) const;
    bool WriteBlocks(uint64_t imageBytes);
    bool SendRequest(DWORD operation, DWORD firstSector, DWORD count, BYTE* buffer);
    void Close();

    HANDLE _disk = INVALID_HANDLE_VALUE;
    HANDLE _image = INVALID_HANDLE_VALUE;
    DISK_INFO _info{};
};
