// The volume table of the playback libraries: levels 0 to 15 to volumes in
// hundredths of a decibel. A level below 0 or above 15 counts as 15.
#pragma once

#include "core/Types.h"

inline constexpr LONG kVolumeTable[16] = {-10000, -5754, -3311, -1905, -1300, -1000, -900, -800,
                                          -700,   -600,  -500,  -400,  -300,  -200,  -100, 0};

inline LONG VolumeFromLevel(long long level) { return kVolumeTable[level < 0 || level > 15 ? 15 : level]; }

// The lowest level whose volume is at least `volume`.
inline int LevelFromVolume(LONG volume) {
    for (int level = 0; level < 16; ++level)
        if (kVolumeTable[level] >= volume) return level;
    return 15;
}
