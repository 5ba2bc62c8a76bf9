// The dock's lines of the console board (CGPIO of Corvix), reached through
// one small unit so that the media headers need not see Corvix's.
#pragma once

class CGPIO;

// True while a player sits in the dock.
bool DockHasPlayer(CGPIO* gpio);
void DockResetInterface(CGPIO* gpio);
