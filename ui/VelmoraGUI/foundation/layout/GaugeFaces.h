// The faces of the numeric keypad's gauges: where each picture has its bar
// window, its buttons, its info area and its value text. The keypad's
// layouts (NumericKeypadMetrics) are read from here, and the image generator
// draws the faces from here, so the two cannot drift apart.
//
// Full: menu and workout gauges with buttons at the left (keypad layouts 0,
// 1 and 3). Speed: its mirror, bar at the left and buttons at the right
// (layout 2; layout 6 is its bar, info area and value without buttons).
// Narrow: the small read-only gauges 204 and 233 (layouts 4 and 5).
// Header only, plain integers: the generator links nothing of the console.
#pragma once

enum class GaugeKind { Full, Speed, Narrow };

struct GaugeRect {
    int left, top, right, bottom;  // right and bottom exclusive
};

struct GaugePoint {
    int x, y;
};

struct GaugeSpan {
    int left, right;
};

struct GaugeFace {
    int width, height;
    GaugeRect bar;   // the value bar's touch area
    GaugeRect hole;  // the window the fill shows through
    GaugeRect up, down, keyFace, info;
    GaugeRect title;
    int valueX, valueY;
    bool buttons;
    // Faces with buttons: the current-value marker ends at the window's far
    // edge, the previous or target marker starts at its near edge (and runs
    // out of the face, which clips it); the title's corner text and the
    // target value's text.
    GaugeSpan currentMarker, targetMarker;
    GaugePoint cornerText, targetText;
};

// How far a button's well (and the info area's) reaches beyond its rectangle
// on each side.
constexpr int kGaugeButtonWell = 3;

// How far the previous or target value's text centre stands from the face's
// edge on its marker's side: the speed face's at its left edge, the full
// face's at its right, so that both keep the same room from the column's edge.
constexpr int kTargetTextFromEdgeLarge = 31, kTargetTextFromEdgeTen = 25;

// A face a row of the table.
// clang-format off
constexpr GaugeFace GaugeFaceOf(GaugeKind kind, bool large)
{
    switch (kind) {
    case GaugeKind::Full:
        if (large)
            return {185, 503, {61, 145, 150, 405}, {105, 145, 150, 405}, {8, 58, 61, 111}, {8, 441, 61, 495},
                    {66, 441, 119, 494}, {123, 441, 175, 493}, {5, 8, 181, 50}, 118, 84, true,
                    {42, 150}, {105, 203}, {165, 1}, {185 - kTargetTextFromEdgeLarge, 0}};
        return {150, 386, {53, 125, 128, 305}, {90, 124, 128, 305}, {8, 51, 52, 95}, {8, 334, 52, 378},
                {53, 334, 96, 378}, {98, 334, 142, 378}, {2, 5, 148, 44}, 98, 73, true,
                {39, 127}, {90, 165}, {142, 1}, {150 - kTargetTextFromEdgeTen, 0}};
    case GaugeKind::Speed:
        // On the 10-inch screen its bar, value and info area are those that
        // the narrow workout layout gives. The wells of the key-face button,
        // the info area and the down button stand apart (kGaugeButtonWell).
        if (large)
            return {205, 503, {55, 145, 144, 405}, {55, 145, 100, 405}, {144, 58, 197, 111}, {144, 441, 197, 495},
                    {80, 441, 133, 494}, {18, 441, 70, 493}, {5, 8, 200, 50}, 87, 84, true,
                    {0, 100}, {55, 153}, {40, 1}, {kTargetTextFromEdgeLarge, 0}};
        return {166, 386, {27, 123, 114, 304}, {27, 123, 65, 304}, {114, 51, 158, 95}, {114, 334, 158, 378},
                {62, 334, 105, 378}, {7, 333, 53, 377}, {2, 5, 164, 44}, 51, 73, true,
                {0, 64}, {27, 102}, {24, 1}, {kTargetTextFromEdgeTen, 0}};
    case GaugeKind::Narrow:
        if (large)
            return {116, 420, {38, 118, 78, 352}, {38, 118, 78, 352}, {}, {}, {}, {8, 364, 108, 412},
                    {4, 6, 112, 44}, 58, 74, false, {}, {}, {}, {}};
        return {96, 330, {30, 96, 66, 270}, {30, 96, 66, 270}, {}, {}, {}, {6, 280, 90, 322}, {3, 4, 93, 38}, 48,
                62, false, {}, {}, {}, {}};
    }
    return {};
}
// clang-format on
