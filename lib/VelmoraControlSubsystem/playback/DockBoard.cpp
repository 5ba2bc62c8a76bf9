/*
 * Reads and resets the dock through the board; status 0 means a player is present, and a null
 * board counts as an empty dock.
 */
#include "DockBoard.h"

#include "device/Corvix.h"

bool DockHasPlayer(CGPIO* gpio) { return gpio && gpio->iPodGetStatus() == 0; }

void DockResetInterface(CGPIO* gpio) {
    if (gpio) gpio->iPodCoprocessorReset();
}
