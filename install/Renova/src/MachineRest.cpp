// Bringing the machine to rest from the update manager.
#include "MachineRest.h"

#include "core/Debug.h"
#include "core/Time.h"
#include "device/MOTLINK.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr DWORD kRestPollMs = 50;
constexpr unsigned char kNewBoardVersion = 255;

// The board's type code; 0 when it cannot be read.
int BoardTypeCode() {
    unsigned char bytes[2] = {0, 0};
    if (MOTLINK_GetMCBVersion(bytes, 2) != MOTLINK_OK) return 0;
    // A first byte of 255 sends the question on to the newer call, which reuses the same two
    // bytes; the type is then taken from the second.
    if (bytes[0] == kNewBoardVersion && MOTLINK_GetMCBTypeNew(bytes, 2) != MOTLINK_OK) return 0;
    return bytes[1];
}

bool HasBelt(int typeCode) {
    // A code outside the list counts as a belt, including the 0 of an unreadable board: 11 gives
    // false, 0 gives true.
    return std::find(std::begin(kBrakeBoardTypes), std::end(kBrakeBoardTypes), typeCode) == std::end(kBrakeBoardTypes);
}

}  // namespace

bool BringMachineToRest(DWORD limitMs) {
    const int typeCode = BoardTypeCode();
    const bool belt = HasBelt(typeCode);
    const LONG stopped = belt ? MOTLINK_SetSpeed(0) : MOTLINK_OK;
    // Sent before the belt's result is looked at, so the incline motor is told to stop even when
    // the belt command failed.
    const LONG held = MOTLINK_SetInclineAction(MOTLINK_INCLINE_STOP);
    if (stopped != MOTLINK_OK || held != MOTLINK_OK) {
        NKDbgPrintfW(L"[RENOVA] The motor board does not answer; the machine cannot be brought to rest.\r\n");
        return false;
    }
    if (!belt) {
        NKDbgPrintfW(L"[RENOVA] The machine (board type %d) is at rest.\r\n", typeCode);
        return true;
    }
    NKDbgPrintfW(L"[RENOVA] Bringing the machine to rest...\r\n");
    const DWORD start = GetTickCount();
    for (;;) {
        // A speed that cannot be read counts as a belt that still turns.
        unsigned short speed = 0;
        const bool read = MOTLINK_GetSpeed(&speed) == MOTLINK_OK;
        if (read && speed == 0) {
            // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to
            // 0x10 is 32 ms.
            NKDbgPrintfW(L"[RENOVA] The machine is at rest after %u ms.\r\n", (unsigned)(GetTickCount() - start));
            return true;
        }
        // Checked after the speed, so even a limit of 0 gets one reading, and a belt found at rest
        // counts as success although the time is up.
        if (GetTickCount() - start >= limitMs) {
            if (read)
                NKDbgPrintfW(L"[RENOVA] The belt still turns at %u rpm after %u ms; going on.\r\n", (unsigned)speed,
                             (unsigned)limitMs);
            else
                NKDbgPrintfW(L"[RENOVA] The belt's speed cannot be read after %u ms; going on.\r\n", (unsigned)limitMs);
            return false;
        }
        Sleep(kRestPollMs);
    }
}
