// The outside audio players ("\Nand Flash\Tunara.exe"): instance 0 plays
// the music, 1 the sound effects, 2 nothing. Each takes 535-byte datagrams
// on 127.0.0.1, port base + instance (QVAudioLink.cpp has the layout). The
// base is the device's (PlatformPlayerPortBase, core/DeviceRoot.h: 7557 on a
// console, a port of its own for each device a test runs), taken at every
// start of the engine.
#pragma once

#include <cstddef>

enum tagQV_PLAYER_COMMAND {
    QV_PLAYER_PLAY = 0,    // no payload: the music; a path: that sound
    QV_PLAYER_STOP = 3,
    QV_PLAYER_ROOT = 4,    // path: the course folder
    QV_PLAYER_VOLUME = 5,  // number: 15
};
constexpr size_t kQVDatagramSize = 535;
constexpr int kQVPlayerPortBase = 7557;
