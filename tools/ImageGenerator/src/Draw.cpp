/*
 * Builds plates, wells and panels from rounded paths, gradients and thin edge lines. The path
 * functions add to cairo's current path and the fill functions use it up, so a shape that is
 * filled, clipped and stroked has its path built again for each step. Plate takes its shades from
 * Colors, and CirclePlate goes through Plate. Clips are set between save and restore, so they
 * don't outlast the call.
 */
#include "Draw.h"

#include "Palette.h"

#include <cmath>

namespace art {

void SetColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void RoundRectPath(cairo_t* cr, const Box& b, double radius) {
    // Limited to half the shorter side so that the arcs can't overlap: a 40 x 20 box with radius
    // 30 gets 10 and round ends.
    const double r = std::min(radius, std::min(b.w, b.h) / 2);
    // Without this cairo would join the first arc to an earlier current point with a line. Between
    // the arcs that same joining draws the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, b.x + b.w - r, b.y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, b.x + b.w - r, b.y + b.h - r, r, 0, M_PI / 2);
    cairo_arc(cr, b.x + r, b.y + b.h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, b.x + r, b.y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void TopRoundRectPath(cairo_t* cr, const Box& b, double radius) {
    const double r = std::min(radius, std::min(b.w, b.h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, b.x + b.w - r, b.y + r, r, -M_PI / 2, 0);
    cairo_line_to(cr, b.x + b.w, b.y + b.h);
    cairo_line_to(cr, b.x, b.y + b.h);
    cairo_arc(cr, b.x + r, b.y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The gradient runs over b, whatever the current path is, so path and box should match.
void FillVertical(cairo_t* cr, const Box& b, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, b.y, 0, b.y + b.h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Fills the current path, not a circle: past r cairo continues the outer colour, so an outerAlpha
// above 0 also tints the rest of the path.
void FillRadial(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer, double innerAlpha,
                double outerAlpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, innerAlpha);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outerAlpha);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Stacks translucent boxes from the largest to the smallest, so the shade gets denser toward b.
// Spread 8 and alpha 0.5 give 8 layers of 0.1, which build up to 1 - 0.9^8 = 0.57 in the middle;
// alpha is a strength, not the final opacity.
void SoftShadow(cairo_t* cr, const Box& b, double radius, double spread, double alpha, double dy) {
    const int steps = std::max(2, int(spread));
    for (int i = steps; i >= 1; --i) {
        const double d = spread * i / steps;
        Box s{b.x - d, b.y - d + dy, b.w + 2 * d, b.h + 2 * d};
        RoundRectPath(cr, s, radius + d);
        SetColor(cr, pal::kInk, alpha / steps * 1.6);
        cairo_fill(cr);
    }
}

void Glow(cairo_t* cr, const Box& b, double radius, double spread, Rgb color, double alpha) {
    const int steps = std::max(2, int(spread));
    for (int i = steps; i >= 1; --i) {
        const double d = spread * i / steps;
        RoundRectPath(cr, Box{b.x - d, b.y - d, b.w + 2 * d, b.h + 2 * d}, radius + d);
        // Inner layers weigh more than outer ones: with 8 steps the factor grows from 1 to 1.875.
        SetColor(cr, color, alpha / steps * (1.0 + double(steps - i) / steps));
        cairo_fill(cr);
    }
}

Rgb ToneColor(Tone tone) {
    switch (tone) {
    case Tone::Accent: return pal::kAccent;
    case Tone::Warm: return pal::kWarm;
    case Tone::Danger: return pal::kDanger;
    case Tone::Success: return pal::kSuccess;
    case Tone::Info: return pal::kInfo;
    case Tone::Function:
    case Tone::Neutral: break;
    }
    return pal::kIcon;
}

namespace {

struct PlateColors {
    Rgb top, bottom, edge;
    double edgeAlpha;
};

PlateColors Colors(Tone tone, State state) {
    // Selected uses the pressed colours too; Plate tells the two apart by the rim.
    const bool down = state != State::Normal;
    auto tinted = [&](Rgb hi, Rgb lo) {
        // Pressed shades come from lo alone and are darker at the top (0.78) than at the bottom
        // (0.9), which makes the plate look sunken.
        return down ? PlateColors{Shade(lo, 0.78), Shade(lo, 0.9), Shade(lo, 0.6), 1.0}
                    : PlateColors{hi, lo, Shade(hi, 1.25), 0.9};
    };
    switch (tone) {
    case Tone::Warm: return tinted(Hex(0xFF9B52), pal::kWarmDeep);
    case Tone::Danger: return tinted(Hex(0xEE5A5F), pal::kDangerDeep);
    case Tone::Success: return tinted(Hex(0x41D088), pal::kSuccessDeep);
    case Tone::Accent: return tinted(Hex(0x2AD3BB), pal::kAccentDeep);
    case Tone::Info: return tinted(Hex(0x5CAAFF), Hex(0x2A6FC4));
    case Tone::Function:
        return down ? PlateColors{Hex(0x0F1520), Hex(0x151D2B), pal::kEdge, 1.0}
                    : PlateColors{Hex(0x243046), Hex(0x17202F), Hex(0x3A4C68), 0.9};
    case Tone::Neutral: break;
    }
    return down ? PlateColors{pal::kPressTop, pal::kPressBottom, pal::kEdge, 1.0}
                : PlateColors{pal::kPlateTop, pal::kPlateBottom, Hex(0x40536F), 0.9};
}

}  // namespace

void Plate(cairo_t* cr, const Box& b, double radius, Tone tone, State state, Rgb rim) {
    const PlateColors c = Colors(tone, state);
    RoundRectPath(cr, b, radius);
    FillVertical(cr, b, c.top, c.bottom);
    if (state == State::Normal) {
        // Top highlight: a thin light band just inside the upper edge.
        cairo_save(cr);
        RoundRectPath(cr, b, radius);
        cairo_clip(cr);
        // The outline is taller than the plate, so its lower edge falls outside the clip and the
        // bottom stays without a highlight.
        RoundRectPath(cr, Box{b.x + 1, b.y + 1, b.w - 2, b.h + 6}, radius);
        SetColor(cr, pal::kWhite, 0.10);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_restore(cr);
    } else {
        // Inset: a dark shade falling from the upper edge.
        cairo_save(cr);
        RoundRectPath(cr, b, radius);
        cairo_clip(cr);
        // At most 14 pixels deep: a plate 20 high gets 7. Below that the shade has alpha 0, so
        // painting the whole clip changes nothing there.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, b.y, 0, b.y + std::min(14.0, b.h * 0.35));
        cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.45);
        cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
        cairo_restore(cr);
    }
    RoundRectPath(cr, b.Inset(0.5), radius - 0.5);
    if (state == State::Selected) SetColor(cr, rim, 0.95), cairo_set_line_width(cr, 2.0);
    else SetColor(cr, c.edge, c.edgeAlpha), cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

void CirclePlate(cairo_t* cr, double cx, double cy, double r, Tone tone, State state, Rgb rim) {
    Plate(cr, Box{cx - r, cy - r, 2 * r, 2 * r}, r, tone, state, rim);
}

void Well(cairo_t* cr, const Box& b, double radius, Rgb fill) {
    RoundRectPath(cr, b, radius);
    // A negative red is no real colour and asks for the default dark gradient.
    if (fill.r < 0) FillVertical(cr, b, Hex(0x080C14), Hex(0x0F1621));
    else SetColor(cr, fill), cairo_fill(cr);
    cairo_save(cr);
    RoundRectPath(cr, b, radius);
    cairo_clip(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, b.y, 0, b.y + std::min(8.0, b.h * 0.3));
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.5);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    // A light lower lip makes the recess read as cut into the surface.
    RoundRectPath(cr, b.Inset(0.5), radius);
    cairo_pattern_t* lip = cairo_pattern_create_linear(0, b.y, 0, b.y + b.h);
    cairo_pattern_add_color_stop_rgba(lip, 0, 0, 0, 0, 0.6);
    cairo_pattern_add_color_stop_rgba(lip, 1, 1, 1, 1, 0.10);
    cairo_set_source(cr, lip);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_pattern_destroy(lip);
}

void Panel(cairo_t* cr, const Box& b, double radius, Rgb top, Rgb bottom, double edgeAlpha) {
    RoundRectPath(cr, b, radius);
    FillVertical(cr, b, top, bottom);
    cairo_save(cr);
    RoundRectPath(cr, b, radius);
    cairo_clip(cr);
    // Reaches below the panel for the same reason as in Plate: the clip hides the lower edge.
    RoundRectPath(cr, Box{b.x + 1, b.y + 1, b.w - 2, b.h + 10}, radius);
    SetColor(cr, pal::kWhite, 0.07);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
    RoundRectPath(cr, b.Inset(0.5), radius);
    SetColor(cr, pal::kEdge, edgeAlpha);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

}  // namespace art
