// Finding the opaque runs of an immutable picture, once per key and version.
#include "gui/internal/OpaqueRuns.h"

#include <cstring>

namespace plat {
namespace {

// Below this many pixels a run on average, one memcpy a run costs more than
// comparing the pixels as the plain copy does.
constexpr size_t kShortestPayingRun = 4;

// True when the pixel at p (3 or 4 bytes, B G R first) is the key colour.
inline bool IsKey(const BYTE* p, BYTE b, BYTE g, BYTE r) { return p[0] == b && p[1] == g && p[2] == r; }

void FindRuns(const Surface& s, Bgrx key, OpaqueRuns& out) {
    const int w = s.Width(), h = s.Height();
    const size_t step = (size_t)s.BitsPerPixel() / 8;
    const BYTE kb = (BYTE)key, kg = (BYTE)(key >> 8), kr = (BYTE)(key >> 16);
    out._rowFirst.assign((size_t)h + 1, 0);
    out._runs.clear();
    for (int y = 0; y < h; ++y) {
        out._rowFirst[(size_t)y] = (uint32_t)out._runs.size();
        const BYTE* row = s.Row(y);
        int x = 0;
        while (x < w) {
            while (x < w && IsKey(row + (size_t)x * step, kb, kg, kr)) ++x;
            if (x == w) break;
            const int begin = x;
            while (x < w && !IsKey(row + (size_t)x * step, kb, kg, kr)) ++x;
            out._runs.push_back(OpaqueRun{begin, x});
        }
    }
    out._rowFirst[(size_t)h] = (uint32_t)out._runs.size();
    size_t opaque = 0;
    for (const OpaqueRun& r : out._runs) opaque += (size_t)(r.end - r.begin);
    out._worthIt = opaque >= out._runs.size() * kShortestPayingRun;
    if (!out._worthIt) {  // kept only as the verdict for this key and version
        out._runs = {};
        out._rowFirst = {};
    }
}

}  // namespace

const OpaqueRuns* OpaqueRunsOf(const Surface& s, Bgrx key) {
    if (!s.Immutable() || (s.BitsPerPixel() != 24 && s.BitsPerPixel() != 32)) return nullptr;
    std::unique_ptr<OpaqueRuns>& runs = s.OpaqueRunsSlot();
    if (!runs || runs->_key != key || runs->_version != s.Version()) {
        if (!runs) runs = std::make_unique<OpaqueRuns>();
        runs->_key = key;
        runs->_version = s.Version();
        FindRuns(s, key, *runs);
    }
    return runs->_worthIt ? runs.get() : nullptr;
}

}  // namespace plat
