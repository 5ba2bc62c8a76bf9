// The opaque runs of an immutable picture: for each row, the stretches of
// pixels that are not the key colour of a transparent copy.
//
// Decoded images never change once made (the program marks their bitmaps
// immutable), and the console copies each of them with the key colour
// see-through at every paint. Comparing every pixel with the key each time
// is most of that copy's work; with the runs found once, each run is one
// memcpy. The runs belong to the surface: made on first use for a key, made
// again when the surface changed through GDI (its version) or another key is
// asked for. GDI lock held (GdiObjects.h).
#pragma once

#include "gui/internal/Surface.h"

#include <cstdint>
#include <vector>

namespace plat {

struct OpaqueRun {
    int32_t begin;  // first opaque pixel
    int32_t end;    // one past the last
};

class OpaqueRuns {
public:
    // The runs of row y, left to right.
    const OpaqueRun* RowBegin(int y) const { return _runs.data() + _rowFirst[(size_t)y]; }
    const OpaqueRun* RowEnd(int y) const { return _runs.data() + _rowFirst[(size_t)y + 1]; }

    Bgrx _key = 0;
    uint64_t _version = 0;
    bool _worthIt = false;  // runs long enough for copying them one by one to pay
    std::vector<uint32_t> _rowFirst;  // index of each row's first run; height + 1 entries
    std::vector<OpaqueRun> _runs;
};

// The runs of `s` for `key` (24 bits), or null when the surface is not
// immutable, is not 24 or 32 bits per pixel, or its runs are too short to
// pay (a fine pattern of key colour).
const OpaqueRuns* OpaqueRunsOf(const Surface& s, Bgrx key);

}  // namespace plat
