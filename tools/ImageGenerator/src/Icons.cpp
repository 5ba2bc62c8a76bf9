/*
 * Paints one icon at a time onto a cairo context, from strokes and filled shapes laid out in a
 * unit square. DrawIcon moves the origin to the icon's centre and scales by its size, so the
 * coordinates and line widths in the helpers and the switch are fractions of that size, with y
 * pointing down. The path and the source colour live in the context: shapes are added to the path,
 * and the next fill or stroke paints and clears them. Details that must show on top are therefore
 * painted last, often in the dark panel colour.
 */
#include "Icons.h"

#include "Draw.h"
#include "Palette.h"

#include <cmath>

namespace art {

namespace {

// Icons are drawn in a unit square centred on the origin.
constexpr double kStroke = 0.085;

// cairo measures the pen in the coordinates in force when it strokes, so the width grows with the
// icon: 0.085 at a size of 40 gives 3.4 pixels. cairo_stroke also clears the path, so the next
// shape starts afresh.
void Stroke(cairo_t* cr, double width = kStroke) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Strokes at once, along with anything still waiting in the path, so a pending shape has to be
// filled or stroked before this is called.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, double width = kStroke) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    Stroke(cr, width);
}

// `xy` holds x, y pairs and needs at least one, as the first two values are read without a check.
// The loop asks for a full pair, so an odd value at the end is ignored. With `closed`, the ends
// meet in a round join instead of two round caps.
void Polyline(cairo_t* cr, std::initializer_list<double> xy, double width = kStroke, bool closed = false) {
    const double* p = xy.begin();
    cairo_move_to(cr, p[0], p[1]);
    for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, p[i], p[i + 1]);
    if (closed) cairo_close_path(cr);
    Stroke(cr, width);
}

// Takes pairs as Polyline does. The 0.05 pen grows the shape by 0.025 on every side, which counts
// when it is placed close to another part.
void FillPolygon(cairo_t* cr, std::initializer_list<double> xy) {
    const double* p = xy.begin();
    cairo_move_to(cr, p[0], p[1]);
    for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, p[i], p[i + 1]);
    cairo_close_path(cr);
    // A rounded outline in the same colour softens the corners.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 0.05);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Adds a circle to the path without painting it. The new sub-path is needed because cairo_arc
// would otherwise draw a line from the current point to the start of the circle.
void Circle(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

// Drawn pointing right and then turned. With y pointing down a positive angle turns clockwise, so
// M_PI / 2 points down and -M_PI / 2 up. Save and restore keep the turn from reaching the next
// shape.
void Arrow(cairo_t* cr, double angle) {
    cairo_save(cr);
    cairo_rotate(cr, angle);
    Line(cr, -0.32, 0, 0.3, 0);
    Polyline(cr, {0.06, -0.25, 0.32, 0, 0.06, 0.25});
    cairo_restore(cr);
}

void Chevron(cairo_t* cr, double angle) {
    cairo_save(cr);
    cairo_rotate(cr, angle);
    Polyline(cr, {-0.1, -0.28, 0.16, 0, -0.1, 0.28}, kStroke * 1.25);
    cairo_restore(cr);
}

// Runs from the lower tip up the left side to the notch at -0.2 * s and down the mirrored right
// side. To keep the heart symmetric, change a control point together with its partner of opposite
// x. The caller fills the path.
void HeartPath(cairo_t* cr, double s) {
    cairo_move_to(cr, 0, 0.34 * s);
    cairo_curve_to(cr, -0.12 * s, 0.24 * s, -0.44 * s, 0.04 * s, -0.42 * s, -0.14 * s);
    cairo_curve_to(cr, -0.4 * s, -0.36 * s, -0.1 * s, -0.42 * s, 0, -0.2 * s);
    cairo_curve_to(cr, 0.1 * s, -0.42 * s, 0.4 * s, -0.36 * s, 0.42 * s, -0.14 * s);
    cairo_curve_to(cr, 0.44 * s, 0.04 * s, 0.12 * s, 0.24 * s, 0, 0.34 * s);
    cairo_close_path(cr);
}

// Fills the figure itself, unlike HeartPath, so the colour must be set beforehand. Angles from
// M_PI to 2 * M_PI pass over the top, which gives shoulders with a flat base. At s = 1 the head
// ends at y = -0.02 and the shoulders start at 0.06. `dx` is not scaled by `s`.
void UserPath(cairo_t* cr, double dx, double s) {
    Circle(cr, dx, -0.17 * s, 0.15 * s);
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, dx, 0.36 * s, 0.3 * s, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Sixteen arcs of 22.5 degrees alternate between r and 0.78 * r. cairo_arc joins each to the one
// before with a straight line, and those lines are the flanks of the eight teeth. For r = 0.36 the
// gaps lie at 0.281 and the hole has a radius of 0.137.
void GearPath(cairo_t* cr, double cx, double cy, double r) {
    const int teeth = 8;
    cairo_new_sub_path(cr);
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = M_PI * i / teeth, a1 = M_PI * (i + 1) / teeth;
        const double rr = (i % 2 == 0) ? r : r * 0.78;
        cairo_arc(cr, cx, cy, rr, a0, a1);
    }
    cairo_close_path(cr);
    Circle(cr, cx, cy, r * 0.38);
    // Outline and hole run the same way round, so the winding rule would fill the hole; even-odd
    // leaves it open. Winding is put back so that later fills are not affected.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// `bars` runs from 0 to 3. Index 0 is the dot, lit for each of these values, so bars = 1 lights
// the dot and the innermost arc. The colour left behind is that of the outermost arc, possibly
// dim, so a caller that draws on must set its own.
void WifiBars(cairo_t* cr, int bars, Rgb color) {
    // Three arcs above a dot; the ones beyond the signal strength are dim.
    const double cy = 0.3;
    for (int i = 0; i < 4; ++i) {
        const bool lit = i <= bars;
        SetColor(cr, color, lit ? 1.0 : 0.25);
        if (i == 0) {
            Circle(cr, 0, cy - 0.02, 0.075);
            cairo_fill(cr);
            continue;
        }
        // The radii are 0.21, 0.40 and 0.59, so the outer arc peaks at y = 0.3 - 0.59 = -0.29. The
        // angles lie evenly about -M_PI / 2, straight up, and span about 97 degrees.
        const double r = 0.19 * i + 0.02;
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, cy, r, -M_PI * 0.77, -M_PI * 0.23);
        Stroke(cr, 0.09);
    }
}

}  // namespace

// The closing restore undoes the transform, colour, pen and fill rule set on the way. cairo does
// not save the path, so each case must end with its path filled or stroked, and the caller should
// arrive with an empty one. `size` must not be zero, because cairo cannot invert such a scale and
// puts the context into an error state. There is no default case, so an Icon value without a case
// of its own draws nothing.
void DrawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, Rgb color) {
    if (icon == Icon::None) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size, size);
    SetColor(cr, color);
    switch (icon) {
    case Icon::None: break;
    case Icon::ArrowLeft: Arrow(cr, M_PI); break;
    case Icon::ArrowRight: Arrow(cr, 0); break;
    case Icon::ArrowUp: Arrow(cr, -M_PI / 2); break;
    case Icon::ArrowDown: Arrow(cr, M_PI / 2); break;
    case Icon::ChevronLeft: Chevron(cr, M_PI); break;
    case Icon::ChevronRight: Chevron(cr, 0); break;
    case Icon::ChevronUp: Chevron(cr, -M_PI / 2); break;
    case Icon::ChevronDown: Chevron(cr, M_PI / 2); break;
    case Icon::Back:
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.02, 0.04, 0.26, -M_PI / 2, M_PI / 2);
        cairo_line_to(cr, -0.2, 0.3);
        Stroke(cr);
        Polyline(cr, {-0.08, -0.38, -0.26, -0.22, -0.08, -0.06});
        Line(cr, -0.24, -0.22, 0.02, -0.22);
        break;
    case Icon::Play: FillPolygon(cr, {-0.2, -0.3, 0.32, 0, -0.2, 0.3}); break;
    // One fill paints both bars, which relies on RoundRectPath adding to the path rather than
    // replacing it.
    case Icon::Pause:
        RoundRectPath(cr, Box{-0.26, -0.3, 0.17, 0.6}, 0.04);
        RoundRectPath(cr, Box{0.09, -0.3, 0.17, 0.6}, 0.04);
        cairo_fill(cr);
        break;
    case Icon::PlayPause:
        FillPolygon(cr, {-0.38, -0.25, 0.02, 0, -0.38, 0.25});
        RoundRectPath(cr, Box{0.12, -0.25, 0.1, 0.5}, 0.03);
        RoundRectPath(cr, Box{0.29, -0.25, 0.1, 0.5}, 0.03);
        cairo_fill(cr);
        break;
    case Icon::Stop:
        RoundRectPath(cr, Box{-0.25, -0.25, 0.5, 0.5}, 0.07);
        cairo_fill(cr);
        break;
    case Icon::Previous:
        RoundRectPath(cr, Box{-0.34, -0.26, 0.09, 0.52}, 0.03);
        cairo_fill(cr);
        FillPolygon(cr, {0.05, -0.26, -0.22, 0, 0.05, 0.26});
        FillPolygon(cr, {0.34, -0.26, 0.07, 0, 0.34, 0.26});
        break;
    // Mirrors Previous: each x changes sign, and the bar's left edge is the negated right edge of
    // the other (-0.34 + 0.09 = -0.25, hence 0.25).
    case Icon::Next:
        RoundRectPath(cr, Box{0.25, -0.26, 0.09, 0.52}, 0.03);
        cairo_fill(cr);
        FillPolygon(cr, {-0.05, -0.26, 0.22, 0, -0.05, 0.26});
        FillPolygon(cr, {-0.34, -0.26, -0.07, 0, -0.34, 0.26});
        break;
    case Icon::Close:
        Line(cr, -0.22, -0.22, 0.22, 0.22, kStroke * 1.2);
        Line(cr, 0.22, -0.22, -0.22, 0.22, kStroke * 1.2);
        break;
    case Icon::Check: Polyline(cr, {-0.3, 0.02, -0.08, 0.24, 0.32, -0.2}, kStroke * 1.3); break;
    case Icon::Plus:
        Line(cr, -0.26, 0, 0.26, 0, kStroke * 1.3);
        Line(cr, 0, -0.26, 0, 0.26, kStroke * 1.3);
        break;
    case Icon::Minus: Line(cr, -0.26, 0, 0.26, 0, kStroke * 1.3); break;
    case Icon::Info:
        Circle(cr, 0, -0.22, 0.075);
        cairo_fill(cr);
        Line(cr, 0, -0.04, 0, 0.28, kStroke * 1.5);
        break;
    case Icon::Gear: GearPath(cr, 0, 0, 0.36); break;
    case Icon::User: UserPath(cr, 0, 1.0); break;
    case Icon::UserGear:
        cairo_save(cr);
        cairo_translate(cr, -0.08, 0.0);
        UserPath(cr, 0, 0.95);
        cairo_restore(cr);
        SetColor(cr, color);
        GearPath(cr, 0.27, 0.2, 0.17);
        break;
    case Icon::UserPlus:
        UserPath(cr, -0.1, 0.95);
        Line(cr, 0.22, -0.18, 0.22, 0.06, kStroke * 1.1);
        Line(cr, 0.1, -0.06, 0.34, -0.06, kStroke * 1.1);
        break;
    case Icon::Login:
        Polyline(cr, {0.02, -0.32, 0.3, -0.32, 0.3, 0.32, 0.02, 0.32});
        Line(cr, -0.34, 0, 0.12, 0);
        Polyline(cr, {-0.04, -0.15, 0.12, 0, -0.04, 0.15});
        break;
    // The arc covers 1.7 pi, or 306 degrees, with its gap at the lower left. The arrowhead sits at
    // the arc's start and so points anticlockwise.
    case Icon::History:
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.02, 0, 0.3, -M_PI * 0.95, M_PI * 0.75);
        Stroke(cr);
        Polyline(cr, {-0.36, -0.14, -0.28, 0.02, -0.14, -0.08});
        Polyline(cr, {0.02, -0.16, 0.02, 0.02, 0.14, 0.1});
        break;
    case Icon::Profile: UserPath(cr, 0, 0.9); break;
    case Icon::Globe:
        Circle(cr, 0, 0, 0.32);
        Stroke(cr, kStroke * 0.9);
        // Squeezes the circle to a half width of 0.144. The scale is undone before the stroke: the
        // path keeps its shape, while a squeezed pen would draw the sides too thin.
        cairo_save(cr);
        cairo_scale(cr, 0.45, 1.0);
        Circle(cr, 0, 0, 0.32);
        cairo_restore(cr);
        Stroke(cr, kStroke * 0.8);
        Line(cr, -0.32, 0, 0.32, 0, kStroke * 0.8);
        Line(cr, -0.27, -0.16, 0.27, -0.16, kStroke * 0.6);
        Line(cr, -0.27, 0.16, 0.27, 0.16, kStroke * 0.6);
        break;
    case Icon::LockOpen:
    case Icon::LockClosed: {
        RoundRectPath(cr, Box{-0.27, -0.04, 0.54, 0.38}, 0.07);
        cairo_fill(cr);
        // Moved by 0.26, the shackle keeps its left leg, at x = 0.09, in the body, while the right
        // one, at 0.43, hangs beyond the body's edge at 0.27.
        const double shift = icon == Icon::LockOpen ? 0.26 : 0.0;
        cairo_new_sub_path(cr);
        cairo_arc(cr, shift, -0.14, 0.17, M_PI, 2 * M_PI);
        if (icon == Icon::LockOpen) {
            cairo_line_to(cr, shift + 0.17, -0.06);
            cairo_move_to(cr, shift - 0.17, -0.14);
            cairo_line_to(cr, shift - 0.17, -0.02);
        } else {
            cairo_line_to(cr, 0.17, -0.02);
            cairo_move_to(cr, -0.17, -0.14);
            cairo_line_to(cr, -0.17, -0.02);
        }
        Stroke(cr, kStroke * 1.1);
        SetColor(cr, pal::kPanelDeep);
        Circle(cr, 0, 0.12, 0.055);
        cairo_fill(cr);
        break;
    }
    case Icon::VolumeBrightness:
        // Speaker on the left, a small sun on the right.
        FillPolygon(cr, {-0.42, -0.08, -0.32, -0.08, -0.18, -0.22, -0.18, 0.22, -0.32, 0.08, -0.42, 0.08});
        cairo_new_sub_path(cr);
        cairo_arc(cr, -0.16, 0, 0.12, -M_PI / 3.2, M_PI / 3.2);
        Stroke(cr, kStroke * 0.8);
        Circle(cr, 0.24, 0, 0.08);
        cairo_fill(cr);
        // Eight rays, 45 degrees apart. Vertically the inner ends use 0.18 * 0.72 = 0.13, the same
        // as horizontally, so they lie on a circle around the disc.
        for (int i = 0; i < 8; ++i) {
            const double a = M_PI * i / 4;
            Line(cr, 0.24 + 0.13 * std::cos(a), 0.18 * std::sin(a) * 0.72, 0.24 + 0.19 * std::cos(a),
                 0.19 * std::sin(a), kStroke * 0.6);
        }
        break;
    case Icon::Heart:
        HeartPath(cr, 1.0);
        cairo_fill(cr);
        break;
    case Icon::HeartPulse:
        HeartPath(cr, 1.0);
        cairo_fill(cr);
        SetColor(cr, pal::kPanelDeep);
        Polyline(cr, {-0.36, 0.0, -0.14, 0.0, -0.07, -0.12, 0.02, 0.14, 0.09, -0.04, 0.36, -0.04}, kStroke * 0.75);
        break;
    case Icon::Flame:
        cairo_move_to(cr, 0.0, 0.38);
        cairo_curve_to(cr, -0.28, 0.38, -0.34, 0.12, -0.24, -0.06);
        cairo_curve_to(cr, -0.16, -0.2, -0.06, -0.22, -0.04, -0.4);
        cairo_curve_to(cr, 0.16, -0.26, 0.3, -0.06, 0.28, 0.12);
        cairo_curve_to(cr, 0.27, 0.3, 0.16, 0.38, 0.0, 0.38);
        cairo_close_path(cr);
        cairo_fill(cr);
        SetColor(cr, pal::kPanelDeep, 0.55);
        cairo_move_to(cr, 0.0, 0.34);
        cairo_curve_to(cr, -0.12, 0.34, -0.14, 0.2, -0.08, 0.1);
        cairo_curve_to(cr, -0.04, 0.04, 0.02, 0.0, 0.02, -0.08);
        cairo_curve_to(cr, 0.12, 0.02, 0.14, 0.16, 0.12, 0.24);
        cairo_curve_to(cr, 0.1, 0.32, 0.06, 0.34, 0.0, 0.34);
        cairo_fill(cr);
        break;
    case Icon::Bolt:
        FillPolygon(cr, {0.06, -0.4, -0.22, 0.06, -0.02, 0.06, -0.08, 0.4, 0.22, -0.08, 0.02, -0.08});
        break;
    case Icon::Flag:
        Line(cr, -0.24, -0.36, -0.24, 0.38);
        cairo_move_to(cr, -0.24, -0.34);
        // The lower edge repeats the upper one in reverse, 0.36 further down at each control
        // point, so the cloth keeps one height along its wave.
        cairo_curve_to(cr, -0.06, -0.42, 0.06, -0.26, 0.3, -0.34);
        cairo_line_to(cr, 0.3, 0.02);
        cairo_curve_to(cr, 0.06, 0.1, -0.06, -0.06, -0.24, 0.02);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case Icon::Mountain:
        FillPolygon(cr, {-0.42, 0.3, -0.12, -0.22, 0.02, 0.0, 0.14, -0.12, 0.42, 0.3});
        SetColor(cr, pal::kPanelDeep, 0.85);
        cairo_move_to(cr, -0.04, 0.3);
        cairo_curve_to(cr, -0.02, 0.16, 0.12, 0.14, 0.1, 0.02);
        Stroke(cr, kStroke * 0.7);
        SetColor(cr, color);
        Circle(cr, 0.26, -0.3, 0.07);
        cairo_fill(cr);
        break;
    case Icon::Bars: {
        // Each box starts at 0.36 - h, so the bars stand on a common line. A pitch of 0.16 and a
        // width of 0.12 spread the row evenly from -0.38 to 0.38.
        const double heights[5] = {0.3, 0.5, 0.72, 0.46, 0.62};
        for (int i = 0; i < 5; ++i) {
            const double h = heights[i];
            RoundRectPath(cr, Box{-0.38 + i * 0.16, 0.36 - h, 0.12, h}, 0.03);
        }
        cairo_fill(cr);
        break;
    }
    case Icon::Stopwatch:
        Circle(cr, 0, 0.06, 0.3);
        Stroke(cr);
        Line(cr, 0, 0.06, 0.12, -0.08, kStroke * 0.9);
        Line(cr, -0.09, -0.36, 0.09, -0.36);
        Line(cr, 0, -0.36, 0, -0.25);
        Line(cr, 0.24, -0.22, 0.3, -0.28, kStroke * 0.8);
        break;
    case Icon::Wifi0: WifiBars(cr, 0, color); break;
    case Icon::Wifi1: WifiBars(cr, 1, color); break;
    case Icon::Wifi2: WifiBars(cr, 2, color); break;
    case Icon::Wifi3: WifiBars(cr, 3, color); break;
    case Icon::WifiPending:
        // The shift makes room for the exclamation mark, which is drawn after the restore and so
        // stays in icon coordinates.
        cairo_save(cr);
        cairo_translate(cr, -0.08, 0);
        WifiBars(cr, 3, color);
        cairo_restore(cr);
        SetColor(cr, pal::kWarm);
        Line(cr, 0.38, -0.3, 0.38, 0.08, kStroke * 1.1);
        Circle(cr, 0.38, 0.25, 0.06);
        cairo_fill(cr);
        break;
    case Icon::Usb:
        Line(cr, 0, -0.3, 0, 0.3);
        FillPolygon(cr, {-0.08, -0.24, 0, -0.38, 0.08, -0.24});
        Polyline(cr, {0, 0.12, -0.2, -0.02, -0.2, -0.12});
        Polyline(cr, {0, 0.02, 0.2, -0.1, 0.2, -0.18});
        Circle(cr, -0.2, -0.16, 0.055);
        cairo_fill(cr);
        RoundRectPath(cr, Box{0.15, -0.27, 0.1, 0.1}, 0.01);
        cairo_fill(cr);
        Circle(cr, 0, 0.33, 0.08);
        cairo_fill(cr);
        break;
    case Icon::Player:
        RoundRectPath(cr, Box{-0.22, -0.38, 0.44, 0.76}, 0.08);
        Stroke(cr, kStroke * 0.9);
        RoundRectPath(cr, Box{-0.14, -0.3, 0.28, 0.22}, 0.03);
        cairo_fill(cr);
        Circle(cr, 0, 0.15, 0.12);
        Stroke(cr, kStroke * 0.8);
        Circle(cr, 0, 0.15, 0.035);
        cairo_fill(cr);
        break;
    case Icon::MusicList:
        for (int i = 0; i < 3; ++i) Line(cr, -0.36, -0.26 + i * 0.17, 0.04, -0.26 + i * 0.17, kStroke * 0.9);
        Line(cr, 0.22, -0.3, 0.22, 0.2, kStroke * 0.9);
        Polyline(cr, {0.22, -0.3, 0.38, -0.22}, kStroke * 0.9);
        Circle(cr, 0.14, 0.24, 0.1);
        cairo_fill(cr);
        break;
    case Icon::Backspace:
        Polyline(cr, {-0.4, 0, -0.2, -0.24, 0.38, -0.24, 0.38, 0.24, -0.2, 0.24}, kStroke, true);
        Line(cr, -0.02, -0.1, 0.18, 0.1, kStroke * 0.9);
        Line(cr, 0.18, -0.1, -0.02, 0.1, kStroke * 0.9);
        break;
    case Icon::Enter:
        Polyline(cr, {0.3, -0.28, 0.3, 0.1, -0.28, 0.1});
        Polyline(cr, {-0.12, -0.06, -0.3, 0.1, -0.12, 0.26});
        break;
    case Icon::Space: Polyline(cr, {-0.36, -0.06, -0.36, 0.1, 0.36, 0.1, 0.36, -0.06}); break;
    case Icon::KeyboardHide:
        RoundRectPath(cr, Box{-0.38, -0.36, 0.76, 0.44}, 0.06);
        Stroke(cr, kStroke * 0.8);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 5; ++c) {
                Circle(cr, -0.24 + c * 0.12, -0.24 + r * 0.12, 0.025);
                cairo_fill(cr);
            }
        Line(cr, -0.14, 0.0, 0.14, 0.0, kStroke * 0.7);
        Polyline(cr, {-0.12, 0.2, 0, 0.32, 0.12, 0.2});
        break;
    case Icon::Keypad:
        // Cells of 0.18 at a pitch of 0.22 reach from -0.31 to 0.31. Changing either number calls
        // for a new start value, or the grid is no longer centred.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                RoundRectPath(cr, Box{-0.31 + c * 0.22, -0.31 + r * 0.22, 0.18, 0.18}, 0.04);
                cairo_fill(cr);
            }
        break;
    case Icon::Calendar:
        RoundRectPath(cr, Box{-0.34, -0.28, 0.68, 0.62}, 0.07);
        Stroke(cr, kStroke * 0.9);
        Line(cr, -0.34, -0.1, 0.34, -0.1, kStroke * 0.9);
        Line(cr, -0.16, -0.38, -0.16, -0.2, kStroke * 0.9);
        Line(cr, 0.16, -0.38, 0.16, -0.2, kStroke * 0.9);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) {
                RoundRectPath(cr, Box{-0.22 + c * 0.16, 0.0 + r * 0.14, 0.1, 0.08}, 0.015);
                cairo_fill(cr);
            }
        break;
    case Icon::Chart:
        Polyline(cr, {-0.36, -0.34, -0.36, 0.32, 0.38, 0.32}, kStroke * 0.9);
        // (i * 7) % 4 gives 0, 3, 2, 1, so the bars are 0.18, 0.54, 0.42 and 0.30 high, all
        // standing on y = 0.24.
        for (int i = 0; i < 4; ++i) {
            const double h = 0.18 + 0.12 * ((i * 7) % 4);
            RoundRectPath(cr, Box{-0.24 + i * 0.15, 0.24 - h, 0.1, h}, 0.02);
        }
        cairo_fill(cr);
        break;
    case Icon::Cooldown:
        // A snowflake: cooling down.
        for (int i = 0; i < 3; ++i) {
            // A line through the centre makes two arms, so three turns of 60 degrees give six, and
            // `e` puts a barb on each end. Without save and restore the turns would add up.
            cairo_save(cr);
            cairo_rotate(cr, M_PI * i / 3);
            Line(cr, 0, -0.36, 0, 0.36, kStroke * 0.95);
            for (double e : {-1.0, 1.0}) {
                Polyline(cr, {-0.1, e * 0.33, 0, e * 0.22, 0.1, e * 0.33}, kStroke * 0.8);
            }
            cairo_restore(cr);
        }
        break;
    case Icon::Recall:
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 0.28, -M_PI * 0.9, M_PI * 0.6);
        Stroke(cr);
        FillPolygon(cr, {-0.4, -0.2, -0.2, -0.2, -0.3, 0.0});
        break;
    case Icon::Clear:
        Circle(cr, 0, 0, 0.32);
        Stroke(cr);
        Line(cr, -0.12, -0.12, 0.12, 0.12);
        Line(cr, 0.12, -0.12, -0.12, 0.12);
        break;
    case Icon::Tv:
        RoundRectPath(cr, Box{-0.38, -0.26, 0.76, 0.5}, 0.07);
        Stroke(cr, kStroke * 0.9);
        Line(cr, -0.14, 0.36, 0.14, 0.36, kStroke * 0.9);
        Polyline(cr, {-0.12, -0.38, 0, -0.27, 0.12, -0.38}, kStroke * 0.7);
        break;
    case Icon::Fullscreen:
        Polyline(cr, {-0.34, -0.12, -0.34, -0.3, -0.16, -0.3});
        Polyline(cr, {0.16, -0.3, 0.34, -0.3, 0.34, -0.12});
        Polyline(cr, {0.34, 0.12, 0.34, 0.3, 0.16, 0.3});
        Polyline(cr, {-0.16, 0.3, -0.34, 0.3, -0.34, 0.12});
        break;
    case Icon::VideoWindow:
        RoundRectPath(cr, Box{-0.38, -0.28, 0.76, 0.56}, 0.06);
        Stroke(cr, kStroke * 0.9);
        RoundRectPath(cr, Box{0.0, 0.0, 0.28, 0.2}, 0.03);
        cairo_fill(cr);
        break;
    case Icon::Pencil:
        // Laid out along the x axis and turned by -45 degrees, which brings the tip to the upper
        // right.
        cairo_save(cr);
        cairo_rotate(cr, -M_PI / 4);
        RoundRectPath(cr, Box{-0.3, -0.08, 0.5, 0.16}, 0.03);
        cairo_fill(cr);
        FillPolygon(cr, {0.24, -0.08, 0.38, 0, 0.24, 0.08});
        cairo_restore(cr);
        break;
    case Icon::CheckboxOff:
        RoundRectPath(cr, Box{-0.32, -0.32, 0.64, 0.64}, 0.1);
        Stroke(cr, kStroke * 0.9);
        break;
    case Icon::CheckboxOn:
        RoundRectPath(cr, Box{-0.34, -0.34, 0.68, 0.68}, 0.11);
        cairo_fill(cr);
        SetColor(cr, pal::kPanelDeep);
        Polyline(cr, {-0.18, 0.0, -0.04, 0.14, 0.2, -0.12}, kStroke * 1.2);
        break;
    }
    cairo_restore(cr);
}

}  // namespace art
