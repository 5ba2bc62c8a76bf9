// The motor board's bootstrap loader library "\nand flash\msp430_bsl.dll",
// loaded by name (LoadLibraryW, GetProcAddress) by the update manager.
//
// MSP430BSL_SetPort chooses the serial port the board's loader listens on
// (1 to 255). MSP430BSL_Update loads the firmware file folder + name, a TI-TXT
// text ("@ADDR" lines in hex, lines of hex byte pairs, "q" at the end), into
// the board, calling `progress` with the share sent in percent (0 to 100,
// rising). It returns 0 on success, else one of the codes below; nothing is
// loaded unless the whole file is well formed. The simulated board keeps the
// image it was given (the simulator's `status` key `firmware`).
#pragma once

#include "core/Types.h"

#define MSP430BSL_OK 0
#define MSP430BSL_ERR_FILE 1      // the file cannot be read (or is over 1 MiB)
#define MSP430BSL_ERR_FORMAT 2    // not a well-formed TI-TXT image
#define MSP430BSL_ERR_PORT 3      // no port chosen, or one out of range
#define MSP430BSL_ERR_NO_ANSWER 4  // the board's loader did not answer

typedef void (*MSP430BSL_Progress)(int percent);
typedef BOOL (*MSP430BSL_SetPort_Fn)(int port);
typedef int (*MSP430BSL_Update_Fn)(LPCWSTR folder, LPCWSTR fileName, MSP430BSL_Progress progress);

extern "C" {
BOOL MSP430BSL_SetPort(int port);
int MSP430BSL_Update(LPCWSTR folder, LPCWSTR fileName, MSP430BSL_Progress progress);
}
