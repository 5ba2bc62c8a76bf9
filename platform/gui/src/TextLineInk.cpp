// Making a line's ink from its glyphs.
#include "TextLineInk.h"

#include "FontEngine.h"

namespace plat {
namespace {

// Turns a line of glyphs into runs in three passes: place the glyphs that have a box and unite
// those boxes, spread their coverage over box-sized layers, then let AddRuns compress each layer.
// The glyph pointers taken in the first pass are read in the second, so they must stay valid while
// further glyphs are looked up.
struct Placed {
    const Glyph* glyph;
    int left;  // the glyph box's place relative to the pen start and the cell top
    int top;
};

// Appends the runs of one layer's coverage grid (`width` x rows, the grid's
// (0, 0) at `origin`).
void AddRuns(const std::vector<uint8_t>& grid, int width, POINT origin, std::vector<InkRun>& runs,
             std::vector<uint8_t>& coverage) {
    const int rows = (int)(grid.size() / (size_t)width);
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = grid.data() + (size_t)y * width;
        int x = 0;
        while (x < width) {
            while (x < width && row[x] == 0) ++x;
            if (x == width) break;
            const int begin = x;
            bool full = true;
            for (; x < width && row[x] != 0; ++x)
                if (row[x] != 255) full = false;
            // The offset is taken before the bytes are appended. A row 0, 128, 255, 0, 255 gives a
            // run of two at 1 with two bytes kept, and a full run of one at 4 with none.
            InkRun run{origin.y + y, origin.x + begin, x - begin, full, (uint32_t)coverage.size()};
            if (!full) coverage.insert(coverage.end(), row + begin, row + x);
            runs.push_back(run);
        }
    }
}

}  // namespace

std::unique_ptr<LineInk> LineInk::Make(FontInstance& font, std::wstring_view chars) {
    auto ink = std::make_unique<LineInk>();
    const int baseline = font.Metrics().tmAscent;
    std::vector<Placed> placed;
    int pen = 0;
    for (wchar_t c : chars) {
        const Glyph& g = font.GlyphOf(c);
        if (g.width > 0 && g.height > 0) {
            // Glyph tops count upwards from the baseline: ascent 12 and top 9 put the box at row
            // 3.
            placed.push_back(Placed{&g, pen + g.left, baseline - g.top});
            ink->_box = RectUnion(ink->_box, RECT{pen + g.left, baseline - g.top, pen + g.left + g.width,
                                                  baseline - g.top + g.height});
        }
        pen += g.advance;
    }
    // A line without boxes gives valid, empty ink, not null; returning here also keeps AddRuns
    // from dividing by a zero width.
    if (placed.empty()) return ink;

    const int width = ink->_box.right - ink->_box.left;
    const size_t cells = (size_t)width * (size_t)(ink->_box.bottom - ink->_box.top);
    std::vector<uint8_t> depth(cells, 0);
    std::vector<std::vector<uint8_t>> layers;
    for (const Placed& p : placed) {
        const Glyph& g = *p.glyph;
        for (int y = 0; y < g.height; ++y) {
            const uint8_t* row = g.coverage.data() + (size_t)y * g.width;
            const size_t at = (size_t)(p.top + y - ink->_box.top) * width + (size_t)(p.left - ink->_box.left);
            for (int x = 0; x < g.width; ++x) {
                if (row[x] == 0) continue;
                uint8_t& d = depth[at + (size_t)x];
                // One more would wrap the 8-bit depth to 0 and send later coverage back to the
                // first layer.
                if (d == 255) return nullptr;
                // A pixel's depth counts the glyphs already on it, and so names the layer for the
                // next one.
                if (d == layers.size()) layers.emplace_back(cells, 0);
                layers[d][at + (size_t)x] = row[x];
                ++d;
            }
        }
    }
    for (const std::vector<uint8_t>& layer : layers)
        AddRuns(layer, width, POINT{ink->_box.left, ink->_box.top}, ink->_runs, ink->_coverage);
    ink->_runs.shrink_to_fit();
    ink->_coverage.shrink_to_fit();
    return ink;
}

}  // namespace plat
