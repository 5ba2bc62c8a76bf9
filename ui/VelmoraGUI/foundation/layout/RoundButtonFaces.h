// The home page's round quick-start button (Go): the disc inside the
// picture's glow and the ring inside the disc's rim, from the picture's
// width. The image generator draws the picture from these, and the home
// page keeps the button's caption on the face inside the ring, so the two
// cannot drift apart. Header only, plain numbers: the generator links
// nothing of the console.
#pragma once

#include <algorithm>

// The glow's share of the width outside the disc, on each side.
constexpr double kQuickStartGlow = 0.06;
// The ring's radius as a share of the disc's, and its line's width.
constexpr double kQuickStartRing = 0.86;
constexpr double QuickStartDiscRadius(double width) { return width / 2 - width * kQuickStartGlow; }
constexpr double QuickStartRingWidth(double width) { return std::max(1.5, width * 0.01); }
// The face inside the ring: up to the ring line's inner edge.
constexpr double QuickStartFaceRadius(double width) {
    return QuickStartDiscRadius(width) * kQuickStartRing - QuickStartRingWidth(width) / 2;
}
