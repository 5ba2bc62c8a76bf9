// Small parts: bars and cells that the console stretches or crops, zone and
// progress strips, markers, frames of text fields, a divider and an arrow.
#include "Painters.h"
#include "Palette.h"

#include <cmath>

namespace art {

namespace {

// Draws small pictures with cairo at the size of the canvas passed in, often choosing colours or
// shape from desc.look.variant. The usual path is to lay an outline, set a colour or gradient,
// then fill or stroke, which uses the outline up; a second pass over the same shape therefore lays
// it again. Painters that need an opaque ground call FillContext before drawing, while the others
// leave pixels outside their shapes as they were. The only state passed between steps is the
// canvas's cairo context, so later shapes cover earlier ones.
Box Whole(const Canvas& c) { return Box{0, 0, double(c.Width()), double(c.Height())}; }

// Covers the whole canvas, so it has to run before anything else is drawn.
void FillContext(Canvas& c, const ImageSpec& desc) {
    cairo_rectangle(c.Cr(), 0, 0, c.Width(), c.Height());
    SetColor(c.Cr(), desc.context);
    cairo_fill(c.Cr());
}

// Fills the path already on the context, so the caller must lay one first. The middle colour sits
// at half the distance between the two points.
void Gradient3(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb a, Rgb b, Rgb cEnd) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 0.5, b.r, b.g, b.b);
    cairo_pattern_add_color_stop_rgb(p, 1, cEnd.r, cEnd.g, cEnd.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this drops only the local one;
    // without it every call would leak a pattern.
    cairo_pattern_destroy(p);
}

}  // namespace

void PaintChartBar(Canvas& c, const ImageSpec& desc, Screen) {
    cairo_t* cr = c.Cr();
    const Box b = Whole(c);
    cairo_rectangle(cr, 0, 0, b.w, b.h);
    if (desc.look.variant == kBarSelected) FillVertical(cr, b, Hex(0x5BE6D2), pal::kAccentDeep);
    else FillVertical(cr, b, Hex(0x62AEFF), Hex(0x2B64AE));
    // The light strip runs the full height, so stretching the bar vertically leaves it even. The
    // floor keeps it visible on narrow bars: width 20 gives 3.6, width 10 would give 1.8 and gets
    // 2.
    cairo_rectangle(cr, 0, 0, std::max(2.0, b.w * 0.18), b.h);
    SetColor(cr, pal::kWhite, 0.18);
    cairo_fill(cr);
}

void PaintLevelCell(Canvas& c, const ImageSpec& desc, Screen s) {
    cairo_t* cr = c.Cr();
    FillContext(c, desc);
    const bool chosen = desc.look.variant == kBarSelected;
    const Box b = Whole(c).Inset(2);
    const double r = Pick(s, 12, 9);
    Plate(cr, b, r, Tone::Neutral, chosen ? State::Selected : State::Normal, pal::kAccent);
    // The tint goes over the plate but before the track is drawn, so the track keeps its own
    // colours.
    if (chosen) {
        RoundRectPath(cr, b, r);
        SetColor(cr, pal::kAccent, 0.10);
        cairo_fill(cr);
    }
    // The track in which the console stretches the level's bar.
    Well(cr, Box{b.x + b.w * 0.3, b.Cy() - b.h * 0.17, b.w * 0.64, b.h * 0.34}, b.h * 0.12);
}

void PaintLevelBar(Canvas& c, const ImageSpec& desc, Screen) {
    cairo_t* cr = c.Cr();
    const Box b = Whole(c);
    cairo_rectangle(cr, 0, 0, b.w, b.h);
    if (desc.look.variant == kBarSelected) FillVertical(cr, b, Hex(0x4DE0CB), pal::kAccentDeep);
    else FillVertical(cr, b, Hex(0x4A5D78), Hex(0x2C3A50));
    // Here the light strip runs along the top for the full width, so a horizontal stretch does not
    // distort it. At height 4 the share would be 0.8, and the floor makes it 1.
    cairo_rectangle(cr, 0, 0, b.w, std::max(1.0, b.h * 0.2));
    SetColor(cr, pal::kWhite, 0.15);
    cairo_fill(cr);
}

void PaintSliderBar(Canvas& c, const ImageSpec& desc, Screen s) {
    cairo_t* cr = c.Cr();
    const bool fill = desc.look.variant == kBarFull;
    // Both variants share this geometry, so a cropped full picture lines up with the empty one
    // beneath. Each segment is centred in its step: on the large screen the first starts at 115 +
    // 2.5 = 117.5 and the last ends at 115 + 380 + 2.5 + 15 = 512.5.
    const double x0 = Pick(s, 115, 82), step = Pick(s, 20, 14), seg = Pick(s, 15, 10);
    const double y0 = Pick(s, 33, 24), y1 = Pick(s, 63, 46);
    for (int i = 0; i < 20; ++i) {
        const Box b{x0 + i * step + (step - seg) / 2, y0, seg, y1 - y0};
        RoundRectPath(cr, b, Pick(s, 4, 3));
        if (fill) {
            // Two ramps of ten segments. The factor reaches 1 at i = 9 and restarts at 0 at i =
            // 10, so both neighbours sit on the accent colour and the halves join without a jump.
            const Rgb col =
                i < 10 ? Mix(pal::kAccentDeep, pal::kAccent, i / 9.0) : Mix(pal::kAccent, pal::kWarm, (i - 10) / 9.0);
            FillVertical(cr, b, Shade(col, 1.15), col);
        } else {
            SetColor(cr, pal::kPanelHi);
            cairo_fill(cr);
        }
    }
}

void PaintProgress(Canvas& c, const ImageSpec& desc, Screen) {
    cairo_t* cr = c.Cr();
    const Box b = Whole(c);
    const int v = desc.look.variant;  // 0 bed, 1 fill, 2 track frame, 3 track fill (stretched)
    // The stretched fill has square ends and no context ground, because rounded ends would deform
    // with the width. It must return before FillContext.
    if (v == 3) {
        cairo_rectangle(cr, 0, 0, b.w, b.h);
        Gradient3(cr, 0, 0, b.w, 0, pal::kAccentDeep, pal::kAccent, Hex(0x7FF0DE));
        return;
    }
    FillContext(c, desc);
    // The half-unit inset centres the 1-wide strokes below on pixel centres, so straight edges
    // stay sharp.
    const Box bar = b.Inset(0.5);
    RoundRectPath(cr, bar, b.h / 2);
    if (v == 1) {
        Gradient3(cr, 0, 0, b.w, 0, pal::kAccentDeep, pal::kAccent, Hex(0x7FF0DE));
        RoundRectPath(cr, Box{bar.x + 2, bar.y + 1, bar.w - 4, std::max(1.0, bar.h * 0.3)}, bar.h * 0.15);
        SetColor(cr, pal::kWhite, 0.22);
        cairo_fill(cr);
    } else if (v == 0) {
        // An empty groove in the light now-playing pane.
        FillVertical(cr, bar, Hex(0xC9D0DA), Hex(0xE4E8EE));
        // The fill used up the outline, so it is laid again for the stroke.
        RoundRectPath(cr, bar, b.h / 2);
        SetColor(cr, Hex(0x9AA5B4), 0.9);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    } else {
        FillVertical(cr, bar, Hex(0x070B12), Hex(0x1A2435));
        RoundRectPath(cr, bar, b.h / 2);
        SetColor(cr, pal::kEdge, 0.9);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
}

void PaintProfileCell(Canvas& c, const ImageSpec& desc, Screen s) {
    cairo_t* cr = c.Cr();
    const Box b = Whole(c).Inset(0.5);
    RoundRectPath(cr, b, Pick(s, 4, 3));
    // Any variant other than 0 and 1 takes the warm colours.
    switch (desc.look.variant) {
    case 0: FillVertical(cr, b, Hex(0x233047), Hex(0x1B2638)); break;
    case 1: FillVertical(cr, b, Hex(0x3FE0C8), pal::kAccentDeep); break;
    default: FillVertical(cr, b, Hex(0xFFB070), pal::kWarmDeep); break;
    }
}

void PaintZoneStrip(Canvas& c, const ImageSpec& desc, Screen s) {
    cairo_t* cr = c.Cr();
    FillContext(c, desc);
    const int lit = desc.look.variant;
    const Box b = Whole(c).Inset(2, 2);
    // Five segments and four gaps fill the height exactly: with b.h = 116 and a gap of 4, segH is
    // (116 - 16) / 5 = 20.
    const double gap = Pick(s, 4, 3), segH = (b.h - 4 * gap) / 5;
    for (int z = 0; z < 5; ++z) {
        // Zones stack from the bottom up. With those numbers zone 0 starts 96 below the top of b
        // and zone 4 starts at 0.
        const Box seg{b.x, b.y + b.h - (z + 1) * segH - z * gap, b.w, segH};
        // The glow goes down before its segment so that it shows only around it. A variant outside
        // 0 to 4 lights nothing.
        if (z == lit) Glow(cr, seg, 5, 2, pal::kZones[z], 0.5);
        RoundRectPath(cr, seg, Pick(s, 5, 4));
        // The comma in the else branch keeps colour and fill in one statement; split by a
        // semicolon, the fill would run for the lit segment too.
        if (z == lit) FillVertical(cr, seg, Shade(pal::kZones[z], 1.15), pal::kZones[z]);
        else SetColor(cr, Mix(desc.context, pal::kZones[z], 0.22)), cairo_fill(cr);
    }
}

void PaintTrackMarker(Canvas& c, const ImageSpec& desc, Screen) {
    cairo_t* cr = c.Cr();
    const double w = c.Width(), h = c.Height();
    // The head takes its size from the width alone, 1.5 clear of the top and sides: w = 30 gives r
    // = 13.5 and a centre at 15, 15. The height only lengthens the stem.
    const double r = w / 2 - 1.5, cx = w / 2, cy = r + 1.5;
    // A pin: round head, a stem down to the tip that touches the track.
    cairo_move_to(cr, cx - 2.5, cy + r * 0.8);
    cairo_line_to(cr, cx - 1.2, h - 1);
    cairo_line_to(cr, cx + 1.2, h - 1);
    cairo_line_to(cr, cx + 2.5, cy + r * 0.8);
    cairo_close_path(cr);
    SetColor(cr, pal::kIcon);
    cairo_fill(cr);
    // Starts a fresh subpath so that the arc is not joined by a line to an earlier point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetColor(cr, pal::kIcon);
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    // The radius is 3 smaller than the head, which leaves a ring of the icon colour; the width
    // must exceed 9 for any disc to remain.
    cairo_arc(cr, cx, cy, r - 3, 0, 2 * M_PI);
    FillVertical(cr, Box{cx - r, cy - r, 2 * r, 2 * r}, Hex(0x2AD3BB), pal::kAccentDeep);
    DrawIcon(cr, desc.look.variant == 0 ? Icon::ArrowRight : Icon::ArrowLeft, cx, cy, r * 1.25, pal::kWhite);
    // The spot where the pin meets the track.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, h - 3, 2.5, 0, 2 * M_PI);
    SetColor(cr, pal::kWarm);
    cairo_fill(cr);
}

void PaintGraphMarker(Canvas& c, const ImageSpec& desc, Screen) {
    cairo_t* cr = c.Cr();
    const double w = c.Width(), h = c.Height();
    if (desc.look.variant == 0) {
        cairo_move_to(cr, 1.5, 1.5);
        cairo_line_to(cr, w - 1.5, h / 2);
        cairo_line_to(cr, 1.5, h - 1.5);
        cairo_close_path(cr);
        SetColor(cr, pal::kYellow);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, 1.5);
        // Preserving the path lets the same triangle be stroked; the round joins then soften its
        // corners, and the 1.5 margin holds the stroke's outer half.
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
        return;
    }
    const double r = std::min(w, h) / 2 - 0.5;
    cairo_new_sub_path(cr);
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * M_PI);
    SetColor(cr, pal::kWhite);
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, w / 2, h / 2, r * 0.62, 0, 2 * M_PI);
    SetColor(cr, pal::kDanger);
    cairo_fill(cr);
}

void PaintDivider(Canvas& c, const ImageSpec& desc, Screen) {
    cairo_t* cr = c.Cr();
    FillContext(c, desc);
    const double w = c.Width();
    for (int row = 0; row < 2; ++row) {
        const Rgb col = row == 0 ? pal::kInk : pal::kEdge;
        // The end stops keep the line's colour at zero alpha, so only opacity fades. At w = 200
        // the line is at full strength from x = 30 to 170.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgba(p, 0, col.r, col.g, col.b, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.15, col.r, col.g, col.b, row == 0 ? 0.7 : 0.9);
        cairo_pattern_add_color_stop_rgba(p, 0.85, col.r, col.g, col.b, row == 0 ? 0.7 : 0.9);
        cairo_pattern_add_color_stop_rgba(p, 1, col.r, col.g, col.b, 0);
        cairo_rectangle(cr, 0, row, w, 1);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

void PaintFieldFrame(Canvas& c, const ImageSpec& desc, Screen s) {
    cairo_t* cr = c.Cr();
    const bool editable = desc.look.variant == 0;
    const Box b = Whole(c).Inset(1);
    const double r = Pick(s, 10, 8);
    RoundRectPath(cr, b, r);
    if (editable) FillVertical(cr, b, Hex(0x080D15), Hex(0x101826));
    else FillVertical(cr, b, Hex(0x172133), Hex(0x131B29));
    // Insetting by half of the 1.5 line puts the editable frame's outer edge on the edge of the
    // fill.
    RoundRectPath(cr, b.Inset(0.75), r);
    SetColor(cr, editable ? pal::kAccent : pal::kEdge, editable ? 0.65 : 0.9);
    cairo_set_line_width(cr, editable ? 1.5 : 1.0);
    cairo_stroke(cr);
    // The pencil is placed and sized from the height, so a longer field keeps the same icon at its
    // right end.
    if (editable)
        DrawIcon(cr, Icon::Pencil, b.x + b.w - b.h * 0.55, b.Cy(), b.h * 0.46, Mix(pal::kAccent, pal::kIconDim, 0.4));
}

void PaintDecoration(Canvas& c, const ImageSpec&, Screen) {
    cairo_t* cr = c.Cr();
    const double w = c.Width(), h = c.Height();
    DrawIcon(cr, Icon::Flame, h / 2, h / 2, h * 0.95, pal::kWarm);
    cairo_move_to(cr, h + 4, h * 0.72);
    // The flame takes a square of side h on the left, so the picture must be wider than h + 10.
    // With h = 40 and w = 200 the curve runs from x = 44 to 194, leaving 6 for the round cap.
    const double span = w - h - 10;
    for (int i = 0; i <= 48; ++i) {
        const double t = i / 48.0;
        // A steady rise from 0.72 h to 0.34 h plus one and a half sine waves; halfway, the wave is
        // at -1 and y is 0.72 h - 0.19 h - 0.09 h = 0.44 h.
        const double y = h * 0.72 - t * h * 0.38 + std::sin(t * 3 * M_PI) * h * 0.09;
        cairo_line_to(cr, h + 4 + t * span, y);
    }
    cairo_pattern_t* p = cairo_pattern_create_linear(h, 0, w, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, pal::kWarm.r, pal::kWarm.g, pal::kWarm.b);
    cairo_pattern_add_color_stop_rgb(p, 1, pal::kAccent.r, pal::kAccent.g, pal::kAccent.b);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, std::max(2.5, h * 0.07));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
}

void PaintListArrow(Canvas& c, const ImageSpec& desc, Screen) {
    FillContext(c, desc);
    // The size follows the width only, so a taller row just centres the same arrow.
    DrawIcon(c.Cr(), Icon::ChevronRight, c.Width() / 2.0, c.Height() / 2.0, c.Width() * 0.8, Hex(0x5A7587));
}

}  // namespace art
