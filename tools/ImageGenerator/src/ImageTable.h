// The table of the console's pictures: one row per image id of the two image
// libraries ("VelmoraImages" for the 1368 x 768 screen, "VelmoraImages10Inch"
// for the 1024 x 600 one), with the picture's size on each screen, how the
// console draws it (kind), what colour it sits on (its context, toward which
// anti-aliased edges blend), the painter that draws it and the painter's
// parameters. Rows whose size the console's layout does not fix say so in
// their note ("chosen"), so that a later layout change can correct them.
//
// Key-colour windows: a shaped picture may have rectangles that must be
// exactly the key colour (the bar window of a value gauge); KeyWindows()
// gives them, and the painters punch them.
#pragma once

#include "Canvas.h"
#include "Draw.h"
#include "Icons.h"
#include "foundation/layout/GaugeFaces.h"

#include <string>
#include <vector>

namespace art {

enum class Screen { Large, TenInch };

struct Size {
    int w = 0, h = 0;
};

struct ImageSpec;
using Painter = void (*)(Canvas& canvas, const ImageSpec& desc, Screen screen);

struct Look {
    Icon icon = Icon::None;
    Tone tone = Tone::Neutral;
    State state = State::Normal;
    int variant = 0;  // painter-specific
    Rgb tint = Rgb{-1, 0, 0};
    bool HasTint() const { return tint.r >= 0; }
};

struct ImageSpec {
    int id;
    Size large;
    Size tenInch;
    Kind kind;
    Rgb context;  // colour the picture sits on
    Painter painter;
    Look look;
    bool sizeChosen;  // the layout does not fix this size; ours to change
    const char* what;

    Size SizeFor(Screen s) const { return s == Screen::Large ? large : tenInch; }
};

const std::vector<ImageSpec>& ImageTable();
const ImageSpec* FindImage(int id);

// Rectangles that are exactly the key colour inside a shaped picture.
std::vector<PixelRect> KeyWindows(const ImageSpec& desc, Screen screen);

// Geometry of the value gauges (numeric keypad faces), taken from the
// console's own definition, which the keypad's layout metrics read too.
struct GaugeGeometry {
    Size size;
    PixelRect hole;  // the bar shows through here (key colour)
    PixelRect up, down, keyFace, info;
    PixelRect title;
    int valueX = 0, valueY = 0;
    bool buttons = true;
};
GaugeGeometry Gauge(GaugeKind kind, Screen screen);

// Renders one picture; the result has the table's size for the screen.
RgbImage Render(const ImageSpec& desc, Screen screen);

// The library folder name of a screen.
const char* LibraryName(Screen screen);

}  // namespace art
