// Test hooks of the course engine, for the engine's tests and those of the
// windows that hand it their handles.
#pragma once

#include "Scenara.h"

// Moves the audio players' ports (the device's, PlatformPlayerPortBase) to
// base, base + 1 and base + 2 for the rest of the process, so that tests
// running side by side do not share them; a base of 0 or less gives the
// ports back to the device. Also forgets the players' windows found so far.
SCENARA_API void ScenaraTest_SetPlayerPorts(int base);
// The difficulty level the engine plays the selected course at (QV_SetLevel).
SCENARA_API int ScenaraTest_Level();
// Gives the level back as the engine starts (1, no change waiting): the
// level is the process's, so a test that chose another leaves it behind.
SCENARA_API void ScenaraTest_ResetLevel();
// The window QV_SetVideoHandle gave the engine to play its videos in.
SCENARA_API HWND ScenaraTest_VideoWindow();
