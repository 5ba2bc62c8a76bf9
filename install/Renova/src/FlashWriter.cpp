// Writing a system image to the flash disk.
#include "FlashWriter.h"

#include "core/Debug.h"
#include "core/Files.h"

#include <array>
#include <cstring>

namespace {

constexpr uint32_t kReflectedPolynomial = 0xD8018001u;

const std::array<uint32_t, 256>& CrcTable() {
    // Built once, on the first call, and shared by later ones.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // One round per bit of the index, lowest bit first. For n = 128 seven rounds shift the
            // 1 down to bit 0 and the eighth turns it into the polynomial, so t[128] is
            // 0xD8018001.
            for (int round = 0; round < 8; ++round) c = (c & 1) ? (c >> 1) ^ kReflectedPolynomial : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Put together byte by byte, so the result depends neither on the host's byte order nor on the
// pointer's alignment.
uint32_t Le32(const uint8_t* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }

}  // namespace

// Takes the running value and returns the new one, so data in pieces can be covered by several
// calls, each given the result of the one before.
uint32_t ImageCrc32(uint32_t crc, const uint8_t* bytes, size_t count) {
    const auto& table = CrcTable();
    for (size_t i = 0; i < count; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

uint32_t ImageHeaderCrc(const uint8_t* first128KiB) {
    // Words 4 and 5 (bytes 16 to 23) hold the CRC itself and are left out.
    uint32_t crc = ImageCrc32(0, first128KiB, kImageCrcOffset);
    // Goes on from byte 24 for the remaining 131072 - 24 = 131048 bytes.
    return ImageCrc32(crc, first128KiB + kImageCrcOffset + 8, kImageCrcBytes - kImageCrcOffset - 8);
}

CFlashWriter::~CFlashWriter() { Close(); }

// May be called repeatedly: the handles are reset, so the destructor finds nothing left to close
// after WriteImage.
void CFlashWriter::Close() {
    if (_image != INVALID_HANDLE_VALUE) CloseHandle(_image);
    if (_disk != INVALID_HANDLE_VALUE) CloseHandle(_disk);
    _image = _disk = INVALID_HANDLE_VALUE;
}

bool CFlashWriter::OpenDisk() {
    _disk = CreateFileW(L"DSK1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
    if (_disk == INVALID_HANDLE_VALUE) {
        NKDbgPrintfW(L"Failed to open flash driver! Error = 0x%08X\r\n", GetLastError());
        return false;
    }
    DWORD returned = 0;
    // The geometry read here sets the block size and the limit for the later steps, so the disk
    // has to be opened before ImageFits or WriteBlocks is used. After a failure the open handle is
    // left to Close.
    if (!DeviceIoControl(_disk, DISK_IOCTL_GETINFO, nullptr, 0, &_info, sizeof _info, &returned, nullptr)) {
        NKDbgPrintfW(L"Failed to get flash info! Error = 0x%08X\r\n", GetLastError());
        return false;
    }
    return true;
}

bool CFlashWriter::OpenImage(const wchar_t* path) {
    _image = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (_image == INVALID_HANDLE_VALUE) {
        NKDbgPrintfW(L"Failed to open OS update file! Error = 0x%08X\r\n", GetLastError());
        return false;
    }
    return true;
}

bool CFlashWriter::CheckImageCrc() {
    std::vector<uint8_t> head(kImageCrcBytes);
    DWORD read = 0;
    // ReadFile succeeds with fewer bytes at the end of a file, so the count is compared too; that
    // is what refuses an image shorter than 128 KiB. The check leaves the file position after
    // those bytes, hence the rewind in WriteImage.
    if (!ReadFile(_image, head.data(), kImageCrcBytes, &read, nullptr) || read != kImageCrcBytes ||
        ImageHeaderCrc(head.data()) != Le32(head.data() + kImageCrcOffset)) {
        NKDbgPrintfW(L"NK Rom CRC Check Failed ... ");
        return false;
    }
    NKDbgPrintfW(L"NK Rom CRC Check Successful ...");
    return true;
}

bool CFlashWriter::ImageFits(uint64_t imageBytes) const {
    const uint64_t block = (uint64_t)_info.di_sectors * _info.di_bytes_per_sector;
    // A disk that reports no sectors or no sector size is refused here, before the division.
    if (block == 0) return false;
    // A started block counts as a whole one. With 64 sectors of 512 bytes a block is 32768 bytes,
    // so an image of 100000 bytes needs 4 blocks, and the disk must have at least 256 sectors.
    const uint64_t blocks = imageBytes / block + (imageBytes % block ? 1 : 0);
    return blocks * _info.di_sectors <= _info.di_total_sectors;
}

bool CFlashWriter::SendRequest(DWORD operation, DWORD firstSector, DWORD count, BYTE* buffer) {
    // The request carries the buffer's address and not its bytes, so the buffer must stay in place
    // until the call returns.
    FLASH_IMAGE_REQUEST request{operation, firstSector, count, buffer};
    DWORD returned = 0;
    return DeviceIoControl(_disk, IOCTL_FLASH_IMAGE_REQUEST, &request, sizeof request, nullptr, 0, &returned,
                           nullptr) != FALSE;
}

bool CFlashWriter::WriteBlocks(uint64_t imageBytes) {
    const DWORD block = _info.di_sectors * _info.di_bytes_per_sector;
    std::vector<BYTE> buffer(block, 0);
    const uint64_t blocks = imageBytes / block + (imageBytes % block ? 1 : 0);
    for (uint64_t i = 0; i < blocks; ++i) {
        DWORD read = 0;
        if (!ReadFile(_image, buffer.data(), block, &read, nullptr)) {
            NKDbgPrintfW(L"Failed to read OS update file! Error = 0x%08X\r\n", GetLastError());
            return false;
        }
        // The buffer still holds the block before, so a short read would otherwise send old bytes
        // after the image's end.
        if (read < block) memset(buffer.data() + read, 0, block - read);
        // Blocks follow one another from sector 0: with 64 sectors to a block, block 3 starts at
        // sector 192.
        if (!SendRequest(FLASH_IMAGE_WRITE, (DWORD)(i * _info.di_sectors), _info.di_sectors, buffer.data()))
            return false;
    }
    // Reached only when the block writes have succeeded; a failure above returns before the image
    // is marked. The flag is added to whatever the last block left in the first byte.
    buffer[0] |= FLASH_IMAGE_COMPLETE;
    return SendRequest(FLASH_IMAGE_CONTROL, 0, 1, buffer.data());
}

bool CFlashWriter::WriteImage(const wchar_t* path) {
    // The steps stop at the first failure, and later ones only clear `ok`, so the single Close
    // below serves success and failure alike.
    bool ok = OpenDisk() && OpenImage(path) && CheckImageCrc();
    // The error value can also be a valid low half of a position, so GetLastError has to confirm
    // the failure.
    if (ok && SetFilePointer(_image, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR)
        NKDbgPrintfW(L"Set the File pointer to beginner failed! Error = 0X%08x\r\n", GetLastError());
    DWORD high = 0;
    const DWORD low = ok ? GetFileSize(_image, &high) : 0;
    const uint64_t imageBytes = ((uint64_t)high << 32) | low;
    if (ok && !ImageFits(imageBytes)) {
        NKDbgPrintfW(L"[RENOVA] The OS image is larger than the flash disk.\r\n");
        ok = false;
    }
    ok = ok && WriteBlocks(imageBytes);
    Close();
    return ok;
}
