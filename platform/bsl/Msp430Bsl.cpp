// The stand-in for the motor board's bootstrap loader library
// "\nand flash\msp430_bsl.dll" (device/Msp430Bsl.h): checks the TI-TXT
// image, reports its progress as the real loader sends it in blocks, and
// hands the image to the simulated board.
#include "TiTxt.h"

#include "core/Codec.h"
#include "core/Debug.h"
#include "core/Files.h"
#include "device/Msp430Bsl.h"
#include "device/Simulator.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

constexpr DWORD kMaxFileBytes = 1u << 20;
constexpr size_t kBlockBytes = 240;  // what the loader sends a frame

// 0 means no port yet. MSP430BSL_SetPort stores nothing outside 1 to 255, so a refused call keeps
// the earlier port.
std::atomic<int> g_port{0};

bool ReadFileText(const std::wstring& path, std::string& text) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    // A nonzero high half means 4 GiB or more. The size is checked before the buffer is allocated.
    bool ok = high == 0 && size != INVALID_FILE_SIZE && size <= kMaxFileBytes;
    if (ok) {
        text.resize(size);
        DWORD read = 0;
        ok = ReadFile(file, text.data(), size, &read, nullptr) && read == size;
    }
    CloseHandle(file);
    return ok;
}

}  // namespace

extern "C" BOOL MSP430BSL_SetPort(int port) {
    if (port < 1 || port > 255) return FALSE;
    g_port = port;
    return TRUE;
}

extern "C" int MSP430BSL_Update(LPCWSTR folder, LPCWSTR fileName, MSP430BSL_Progress progress) {
    // Read once, so one update keeps to one port even if another thread sets a new one.
    const int port = g_port;
    if (port < 1) return MSP430BSL_ERR_PORT;
    std::string text;
    // The names are joined as they are, so `folder` has to end in its own separator.
    if (!folder || !fileName || !ReadFileText(std::wstring(folder) + fileName, text)) return MSP430BSL_ERR_FILE;
    plat::bsl::FirmwareImage image;
    std::string error;
    if (!plat::bsl::ParseTiTxt(text, image, error)) {
        OutputDebugStringW((L"[msp430_bsl] " + plat::FromUtf8(error) + L"\r\n").c_str());
        return MSP430BSL_ERR_FORMAT;
    }
    const size_t total = image.bytes.size();
    int reported = -1;
    for (size_t sent = 0; sent <= total; sent += kBlockBytes) {
        // `total` is not 0 here, as ParseTiTxt refuses an image without bytes. For 1000 bytes the
        // loop reports 0, 24, 48, 72 and 96, and the line after it adds 100.
        const int percent = (int)((sent < total ? sent : total) * 100 / total);
        if (progress && percent != reported) progress(percent);
        reported = percent;
    }
    if (progress && reported != 100) progress(100);
    char line[96];
    snprintf(line, sizeof line, "board firmware %d %zu 0x%08x", port, total, image.Crc32());
    // The board is given the port, size and checksum, not the bytes. Progress has reached 100 by
    // now, so success shows in the return value alone.
    return PlatformDevice_Control(line).rfind("ok", 0) == 0 ? MSP430BSL_OK : MSP430BSL_ERR_NO_ANSWER;
}
