// The update manager's own way to bring the machine to rest, through the
// motor board's library (MOTLINK), before it ends a console that did not end
// by itself and before anything loads the board's firmware or writes the
// system image or the flash folder.
//
// The console brings its machine to rest by the machine type it was set up
// for (belt to 0 on a treadmill, the brake to its lowest level, the climbing
// trainer's axis down); the update manager does not read the console's
// settings, so it goes by the type of motor board that answers (the type
// code of MOTLINK_GetMCBVersion, or of MOTLINK_GetMCBTypeNew on a newer
// board) and does what the board's own watchdog does for a console gone
// quiet: the belt of a treadmill stops at once (MOTLINK_SetSpeed (0), the
// emergency rate) and an incline motor holds where it is. The brakes and
// pedals of the other machines move only under the user's legs: nothing is
// waited for there. A board whose type cannot be read is taken for a
// treadmill's (a belt that cannot be seen may still turn).
#pragma once

#include "core/Types.h"

// How long the belt gets to stand: a belt at top speed stops at the
// emergency rate in about three seconds.
constexpr DWORD kMachineRestWaitMs = 10000;

// The type codes of the boards of the machines without a belt: the climber
// and elliptical board, the induction brake board, the A/D board, the
// digital eddy-current brake board, and the brake and incline board.
constexpr int kBrakeBoardTypes[] = {11, 12, 17, 18, 21};

// Stops the belt and the incline motor and waits until the belt's speed
// reads 0, at most `limitMs` (every step logged). True when the machine was
// seen at rest; false when the board did not answer or the belt still
// turned at the limit (the caller goes on all the same: it has done what it
// can).
bool BringMachineToRest(DWORD limitMs = kMachineRestWaitMs);
