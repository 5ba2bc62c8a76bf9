// What the console settles at start-up about the machine and its user,
// before the main window exists: the machine type, model and drive type from
// the motor board's answer, the machine type the screen allows, club mode,
// and the current user slot. Each step reads and writes the settings
// (_systemSettings). GUI thread.
#pragma once

#include "core/Types.h"

#include <functional>

// The two board reads of the probe; the MOTLINK calls unless a test scripts
// them. Each fills two bytes and returns 0 on success.
struct MotorBoardCalls {
    std::function<LONG(unsigned char*, int)> getVersion;  // byte 0 version (255: a newer board), byte 1 type code
    std::function<LONG(unsigned char*, int)> getTypeNew;  // a newer board's type code in byte 1
};
MotorBoardCalls MotlinkBoard();

// Up to five tries to read the board. A try counts only when every call
// returned 0 and the type code is 1 to 195; then the type code sets the drive
// type and may set the machine type and model:
//   1-192: a treadmill of model 3 or 4 becomes model 0 (they need the boards below)
//   193, 194: a treadmill of model 3;  195: a treadmill of model 4
// A failed try's bytes are never used. True when a try counted; after five
// failed tries type, model and drive type stay as stored.
bool ProbeMotorBoard(const MotorBoardCalls& board);
constexpr int kBoardProbeTries = 5;

// The large screen (1368 x 768) always belongs to a treadmill (any other type
// becomes treadmill model 0); the 10-inch screen never to a treadmill or a
// climbing trainer (they become elliptical model 1).
void ApplyScreenRule();
// Club mode only on the big treadmills (models 3 and 4); elsewhere it goes off.
void ApplyClubRule();
// The user slot the console starts with: 0 in club mode; else the stored
// current user, where a slot outside 0 to 4 becomes 1. The slot is stored
// back when it changed (always in club mode) and returned.
int SettleCurrentUser();
// The language the console starts with: the stored one, or 0 (stored back,
// with a debug line) when it lies outside 0 to 8.
int SettleLanguage();
