// The play state of the VIDEO_ and AUDIO_ interfaces.
#pragma once

#include <cstdint>

enum tagPLAY_STATUE : int32_t {
    PLAY_STATUE_CLOSED = 0,
    PLAY_STATUE_PLAYING = 1,
    PLAY_STATUE_PAUSED = 2,
};
