// The ink of one line of text in one realised font: what its glyphs cover,
// pixel by pixel, in the order they are drawn.
//
// Drawing a line looks every character's glyph up and walks its whole box,
// most of it uncovered. The pages draw the same captions at every paint, so
// a font keeps the ink of the lines it has drawn more than once
// (FontInstance::LineInkOf): only the covered runs remain, and drawing them
// blends exactly what the glyphs would. Where glyphs overlap, the later
// glyph's coverage goes to a later layer, so every pixel still sees its
// glyphs one after another, as drawn one by one.
//
// Coordinates are relative to the pen's start (x) and the top of the line's
// cell (y). GDI lock held, like everything of a font (FontEngine.h).
#pragma once

#include "core/Types.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace plat {

class FontInstance;

struct InkRun {
    int32_t y;
    int32_t x;  // first pixel
    int32_t length;
    bool full;  // every pixel covered entirely (no coverage bytes kept)
    uint32_t coverage;  // index of the first coverage byte (1..255 each)
};

class LineInk {
public:
    // The ink of `chars`; null when the line cannot be kept (glyphs piled
    // more than 255 deep).
    static std::unique_ptr<LineInk> Make(FontInstance& font, std::wstring_view chars);

    // The union of the glyphs' boxes (empty when no glyph has one), as the
    // line's drawing counts it.
    const RECT& Box() const { return _box; }
    // Layer by layer: a pixel appears at most once in each.
    const std::vector<InkRun>& Runs() const { return _runs; }
    const uint8_t* Coverage(const InkRun& run) const { return _coverage.data() + run.coverage; }
    size_t Bytes() const { return sizeof *this + _runs.size() * sizeof(InkRun) + _coverage.size(); }

private:
    RECT _box{0, 0, 0, 0};
    std::vector<InkRun> _runs;
    std::vector<uint8_t> _coverage;
};

}  // namespace plat
