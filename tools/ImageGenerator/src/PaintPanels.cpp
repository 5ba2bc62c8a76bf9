// Boxes and panels: popup boxes, the zoom chart, the value box, the media
// and video panels, the keyboard and entry pad, the calendar, the charts,
// the track view, the readout tiles and the level slider. Each is a dark
// raised surface with a hairline edge and a top highlight; recessed wells
// mark where the console draws values, keys or bars.
#include "Painters.h"
#include "Palette.h"
#include "foundation/layout/TrackPath.h"

#include <cmath>

namespace art {

namespace {

Box Whole(const Canvas& c) { return Box{0, 0, double(c.Width()), double(c.Height())}; }

// A floating box (popups): shadow inside the picture, then the panel.
Box FloatingPanel(cairo_t* cr, const Box& whole, double shadow, double radius) {
    const Box b = whole.Inset(shadow, shadow).Inset(0, 0);
    SoftShadow(cr, Box{b.x, b.y + shadow * 0.3, b.w, b.h}, radius, shadow * 0.9, 0.7);
    Panel(cr, b, radius, pal::kPanelHi, pal::kPanel);
    return b;
}

void HLine(cairo_t* cr, double x0, double x1, double y, Rgb color, double alpha, double width = 1.0) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.0, color.r, color.g, color.b, 0.0);
    cairo_pattern_add_color_stop_rgba(p, 0.12, color.r, color.g, color.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.88, color.r, color.g, color.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1.0, color.r, color.g, color.b, 0.0);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x0, y + 0.5);
    cairo_line_to(cr, x1, y + 0.5);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
}

void SolidLine(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb color, double alpha, double width = 1.0) {
    SetColor(cr, color, alpha);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

void AccentCap(cairo_t* cr, const Box& b, double inset, double thickness, double alpha = 0.9) {
    RoundRectPath(cr, Box{b.x + inset, b.y + 1, b.w - 2 * inset, thickness}, thickness / 2);
    SetColor(cr, pal::kAccent, alpha);
    cairo_fill(cr);
}

// A square window-sized panel (pictures the console may draw opaque): the
// rectangle is filled, the rounded surface sits inside it.
Box SquarePanel(cairo_t* cr, const Box& whole, double radius, Rgb fillTop, Rgb fillBottom) {
    cairo_rectangle(cr, whole.x, whole.y, whole.w, whole.h);
    FillVertical(cr, whole, Shade(fillTop, 0.75), Shade(fillBottom, 0.75));
    const Box b = whole.Inset(2);
    Panel(cr, b, radius, fillTop, fillBottom);
    return b;
}

}  // namespace

void PaintPopupBox(Canvas& c, const ImageSpec& desc, Screen s) {
    cairo_t* cr = c.Cr();
    const double shadow = desc.look.variant == kNarrowNotice ? 5 : Pick(s, 9, 7);
    // The common box's popups set their title 10 pixels under the picture's
    // top: on the large screen its panel starts higher, clear of the title.
    Box whole = Whole(c);
    if (desc.look.variant == kCommonBox)
        whole = Box{whole.x, whole.y - Pick(s, 5, 0), whole.w, whole.h + Pick(s, 5, 0)};
    const Box b = FloatingPanel(cr, whole, shadow, Pick(s, 20, 16));
    // The common box is a plain panel: its popups put a title right under
    // its top edge (y 10), where a cap would run along the title, or a title
    // in the top 80 pixels, and the text viewer's rows run from y 46 down
    // through its height, where a title rule would cross them.
    if (desc.look.variant == kCommonBox) return;
    AccentCap(cr, b, b.w * 0.38, 3);
    // The title area ends under the title rectangle (its bottom is 80, 60 in the narrow notice).
    const double titleBottom = desc.look.variant == kNarrowNotice ? 62 : 86;
    HLine(cr, b.x + 20, b.x + b.w - 20, titleBottom, pal::kEdge, 0.9);
    HLine(cr, b.x + 20, b.x + b.w - 20, titleBottom + 1, pal::kWhite, 0.04);
}

void PaintZoomBox(Canvas& c, const ImageSpec&, Screen s) {
    cairo_t* cr = c.Cr();
    const Box b = FloatingPanel(cr, Whole(c), Pick(s, 8, 7), Pick(s, 20, 16));
    AccentCap(cr, b, b.w * 0.38, 3);
    const double cols[4] = {Pick(s, 77, 75), Pick(s, 184, 178), Pick(s, 307, 291), Pick(s, 517, 490)};
    const double rows[6] = {Pick(s, 96, 85),   Pick(s, 145, 130), Pick(s, 192, 175),
                            Pick(s, 240, 219), Pick(s, 289, 264), Pick(s, 336, 308)};
    const double half = (rows[2] - rows[1]) / 2;
    const double left = b.x + 10, right = b.x + b.w - 10;
    // Header row.
    RoundRectPath(cr, Box{left, rows[0] - half * 0.9, right - left, half * 1.8}, 8);
    SetColor(cr, pal::kInk, 0.35);
    cairo_fill(cr);
    // Zone rows, highest intensity on top, each with its colour mark.
    for (int r = 1; r < 6; ++r) {
        const Box row{left, rows[r] - half + 1, right - left, 2 * half - 2};
        if (r % 2 == 1) {
            RoundRectPath(cr, row, 6);
            SetColor(cr, pal::kWhite, 0.035);
            cairo_fill(cr);
        }
        RoundRectPath(cr, Box{left + 2, row.y + 6, 4, row.h - 12}, 2);
        SetColor(cr, pal::kZones[5 - r], 0.95);
        cairo_fill(cr);
    }
    for (int i = 0; i < 3; ++i) {
        const double x = std::floor((cols[i] + cols[i + 1]) / 2) + 0.5;
        SolidLine(cr, x, rows[0] - half * 0.6, x, rows[5] + half - 4, pal::kEdge, 0.8);
    }
}

void PaintValueBox(Canvas& c, const ImageSpec&, Screen s) {
    cairo_t* cr = c.Cr();
    const Box b = Whole(c).Inset(2);
    SoftShadow(cr, b, 16, 2, 0.5, 1);
    Panel(cr, b, Pick(s, 16, 13), pal::kPanelHi, pal::kPanel);
    // The value's well: centred on the value's anchor (the box's centre),
    // between the down and up buttons, below the instruction.
    const Box well = IsLarge(s) ? Box{236, 62, 206, 88} : Box{225, 44, 180, 62};
    Well(cr, well, Pick(s, 12, 10));
    AccentCap(cr, Box{well.x, well.y + well.h - 6, well.w, 4}, well.w * 0.3, 3, 0.8);
}

void PaintMediaPanel(Canvas& c, const ImageSpec& desc, Screen s) {
    cairo_t* cr = c.Cr();
    const Box whole = Whole(c);
    const bool usbLarge = desc.look.variant == kUsbPanel && IsLarge(s);
    const double titleBottom = usbLarge ? 25 : Pick(s, 42, 35);
    const double barTop = usbLarge ? 452 : Pick(s, 383, 313);
    cairo_rectangle(cr, 0, 0, whole.w, whole.h);
    SetColor(cr, pal::kPanelDeep);
    cairo_fill(cr);
    // Title bar.
    cairo_rectangle(cr, 0, 0, whole.w, titleBottom);
    FillVertical(cr, Box{0, 0, whole.w, titleBottom}, pal::kPanelHi, pal::kPanel);
    HLine(cr, 0, whole.w, titleBottom - 1, pal::kAccent, 0.45);
    // The now-playing pane: a light, calm field under the lists' white rows
    // and the dark status and track texts (the progress bar's ground).
    cairo_rectangle(cr, 0, titleBottom, whole.w, barTop - titleBottom);
    SetColor(cr, Hex(0xF3F5F8));
    cairo_fill(cr);
    // Transport bar.
    cairo_rectangle(cr, 0, barTop, whole.w, whole.h - barTop);
    FillVertical(cr, Box{0, barTop, whole.w, whole.h - barTop}, Hex(0x0E141F), Hex(0x0A0F17));
    HLine(cr, 0, whole.w, barTop, pal::kEdge, 0.9);
    // Frame.
    cairo_rectangle(cr, 0.5, 0.5, whole.w - 1, whole.h - 1);
    SetColor(cr, pal::kEdge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void PaintVideoPanel(Canvas& c, const ImageSpec&, Screen s) {
    cairo_t* cr = c.Cr();
    const Box whole = Whole(c);
    // The video window's place at the panel's corner: 695 wide, down to the
    // button row (lower on the large screen).
    const double videoRight = 695, videoBottom = Pick(s, 378, 340);
    cairo_rectangle(cr, 0, 0, whole.w, whole.h);
    FillVertical(cr, whole, pal::kPanel, pal::kPanelDeep);
    cairo_rectangle(cr, 0, 0, videoRight, videoBottom);
    SetColor(cr, Hex(0x05080D));
    cairo_fill(cr);
    DrawIcon(cr, Icon::Play, videoRight / 2, videoBottom / 2, 90, Hex(0x1A2332));
    HLine(cr, 0, whole.w, videoBottom, pal::kAccent, 0.4);
    cairo_rectangle(cr, 0.5, 0.5, whole.w - 1, whole.h - 1);
    SetColor(cr, pal::kEdge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void PaintPlainPanel(Canvas& c, const ImageSpec& desc, Screen s) {
    cairo_t* cr = c.Cr();
    const Box whole = Whole(c);
    switch (desc.look.variant) {
    case kRemoteKeypad: {
        const Box b = whole.Inset(2);
        SoftShadow(cr, b, 16, 2, 0.5, 1);
        Panel(cr, b, 16, pal::kPanelHi, pal::kPanel);
        AccentCap(cr, b, b.w * 0.3, 3);
        HLine(cr, b.x + 10, b.x + b.w - 10, 62, pal::kEdge, 0.9);
        break;
    }
    case kButtonStrip: {
        const Box b = whole.Inset(2);
        SoftShadow(cr, b, 16, 2, 0.5, 1);
        Panel(cr, b, 16, pal::kPanelHi, pal::kPanel);
        break;
    }
    case kLevelPanel: {
        // The program's card: its emblem, and at the foot the well in which
        // the page draws the info icon (the whole card opens the program's
        // description).
        const Box b = SquarePanel(cr, whole, Pick(s, 16, 13), pal::kPanelHi, pal::kPanel);
        AccentCap(cr, b, b.w * 0.3, 3);
        const double wh = Pick(s, 74, 60);
        const Box foot{b.x + 10, b.y + b.h - wh - 10, b.w - 20, wh};
        DrawIcon(cr, Icon::Bolt, b.Cx(), (b.y + foot.y) / 2, Pick(s, 110, 80), pal::kWarm);
        Well(cr, foot, 12);
        break;
    }
    case kCourseItem: {
        // No wells for the previous and next buttons: the first and the
        // last course hide one of them, and its well stood empty.
        const Box b = whole.Inset(1.5);
        SoftShadow(cr, b, 14, 1.5, 0.4, 1);
        Panel(cr, b, Pick(s, 14, 11), Hex(0x202C41), Hex(0x172133));
        break;
    }
    case kSummary: {
        // Rounded, the corners left to the page background that the panel
        // draws under itself.
        const Box b = whole.Inset(2);
        Panel(cr, b, 14, pal::kPanelHi, pal::kPanel);
        AccentCap(cr, b, b.w * 0.3, 3);
        HLine(cr, b.x + 8, b.x + b.w - 8, 76, pal::kEdge, 0.9);
        // No well for the fitness test's score at the foot: every other
        // workout left it an empty box.
        break;
    }
    }
}

void PaintStageBar(Canvas& c, const ImageSpec&, Screen s) {
    cairo_t* cr = c.Cr();
    const Box b = Whole(c).Inset(2);
    SoftShadow(cr, b, 16, 2, 0.5, 1);
    Panel(cr, b, Pick(s, 18, 14), pal::kPanelHi, pal::kPanel);
    // Quiet guides along the two lines on which the stage buttons zigzag
    // (the layout's button clusters), right of warm-up and cool-down.
    for (double y : {Pick(s, 156, 129), Pick(s, 77, 70)})
        HLine(cr, Pick(s, 372, 256), b.x + b.w - 14, y, pal::kAccent, 0.25, 2);
    // The add and remove buttons sit on a well at the left.
    Well(cr, IsLarge(s) ? Box{10, 31, 176, 68} : Box{26, 36, 112, 56}, 14);
}

void PaintSetupPanel(Canvas& c, const ImageSpec& desc, Screen s) {
    cairo_t* cr = c.Cr();
    const Box whole = Whole(c);
    cairo_rectangle(cr, 0, 0, whole.w, whole.h);
    SetColor(cr, desc.context);
    cairo_fill(cr);
    const Box b = whole.Inset(1);
    const double r = Pick(s, 16, 13);
    // The body is flat kPanel: the zone pictures drawn on it carry the same ground.
    RoundRectPath(cr, b, r);
    SetColor(cr, pal::kPanel);
    cairo_fill(cr);
    const double titleBottom = Pick(s, 46, 44);
    cairo_save(cr);
    RoundRectPath(cr, b, r);
    cairo_clip(cr);
    cairo_rectangle(cr, b.x, b.y, b.w, titleBottom);
    FillVertical(cr, Box{b.x, b.y, b.w, titleBottom}, pal::kPanelHi, pal::kPanel);
    cairo_restore(cr);
    HLine(cr, b.x + 8, b.x + b.w - 8, titleBottom, pal::kEdge, 0.9);
    AccentCap(cr, b, b.w * 0.3, 3);
    RoundRectPath(cr, b.Inset(0.5), r);
    SetColor(cr, pal::kEdge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void PaintCalendar(Canvas& c, const ImageSpec&, Screen s) {
    cairo_t* cr = c.Cr();
    const Box b = Whole(c).Inset(1);
    Panel(cr, b, Pick(s, 18, 14), pal::kPanelHi, pal::kPanel);
    const double cw = Pick(s, 90, 72), ch = Pick(s, 61, 49), x0 = Pick(s, 0, 1), y0 = Pick(s, 111, 88);
    const double headerTop = y0 - Pick(s, 34, 27);
    // Weekday header band and the week column. On the 10-inch screen the
    // heads' text reaches the grid's top (their centre 9 rows above it): the
    // band goes down to the grid, with no rule under the heads.
    const bool headRule = IsLarge(s);
    cairo_rectangle(cr, b.x + 1, headerTop, b.w - 2, y0 - headerTop - (headRule ? 2 : 0));
    SetColor(cr, pal::kPanelDeep, 0.8);
    cairo_fill(cr);
    cairo_rectangle(cr, x0 + 1, y0, cw - 2, 5 * ch - 1);
    SetColor(cr, pal::kPanelDeep, 0.55);
    cairo_fill(cr);
    // Grid.
    for (int r = headRule ? 0 : 1; r <= 5; ++r)
        HLine(cr, x0, x0 + 8 * cw, y0 + r * ch - 1, pal::kEdge, r == 0 ? 0.9 : 0.5);
    for (int col = 1; col < 8; ++col)
        SolidLine(cr, x0 + col * cw - 0.5, y0, x0 + col * cw - 0.5, y0 + 5 * ch - 2, pal::kEdge, col == 1 ? 0.9 : 0.4);
}

void PaintCalendarSelection(Canvas& c, const ImageSpec& desc, Screen s) {
    cairo_t* cr = c.Cr();
    const Box whole = Whole(c);
    cairo_rectangle(cr, 0, 0, whole.w, whole.h);
    SetColor(cr, desc.context);
    cairo_fill(cr);
    const Box b = whole.Inset(3);
    RoundRectPath(cr, b, Pick(s, 10, 8));
    FillVertical(cr, b, Mix(desc.context, pal::kAccent, 0.38), Mix(desc.context, pal::kAccent, 0.22));
    RoundRectPath(cr, b.Inset(1), Pick(s, 9, 7));
    SetColor(cr, pal::kAccent);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void PaintStatsChart(Canvas& c, const ImageSpec&, Screen s) {
    cairo_t* cr = c.Cr();
    const Box b = Whole(c).Inset(1);
    Panel(cr, b, Pick(s, 18, 14), pal::kPanelHi, pal::kPanel);
    AccentCap(cr, b, b.w * 0.38, 3);
    // The program's name and the date stand over the figures' panel with no
    // rule between: a rule there ran through one of them in some language.
    // The bar area: a well with guide lines at quarters of the full bar height.
    const Box area = IsLarge(s) ? Box{113, 380, 455, 135} : Box{97, 296, 401, 166};
    Well(cr, area.Inset(-8, -6), 12);
    const double full = 100;
    for (int k = 0; k <= 4; ++k)
        HLine(cr, area.x, area.x + area.w, area.y + full - full * k / 4.0, pal::kEdge, k == 0 ? 0.0 : 0.45);
    HLine(cr, area.x - 4, area.x + area.w + 4, area.y + area.h - 1, pal::kIconDim, 0.7);
    // The interval figures stand on a quiet panel above the bars, the ninth
    // (the heart rate) included.
    const Box figures = IsLarge(s) ? Box{20, 74, 638, 290} : Box{16, 74, 560, 208};
    RoundRectPath(cr, figures, 14);
    SetColor(cr, pal::kWhite, 0.03);
    cairo_fill(cr);
}

void PaintKeyboard(Canvas& c, const ImageSpec&, Screen s) {
    cairo_t* cr = c.Cr();
    const Box whole = Whole(c);
    const Box b{1, 1, whole.w - 2, whole.h + 20};  // runs off the screen's bottom edge
    TopRoundRectPath(cr, b, Pick(s, 20, 16));
    FillVertical(cr, b, pal::kPanelHi, pal::kPanelDeep);
    TopRoundRectPath(cr, b.Inset(0.5), Pick(s, 20, 16));
    SetColor(cr, pal::kEdge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    AccentCap(cr, b, b.w * 0.42, 3);
    const Box bed = IsLarge(s) ? Box{10, 66, 975, 236} : Box{9, 51, 745, 176};
    RoundRectPath(cr, bed, 14);
    SetColor(cr, pal::kInk, 0.35);
    cairo_fill(cr);
}

void PaintEntryPad(Canvas& c, const ImageSpec&, Screen s) {
    cairo_t* cr = c.Cr();
    const Box b = Whole(c).Inset(2);
    SoftShadow(cr, b, 16, 2, 0.5, 1);
    Panel(cr, b, Pick(s, 18, 14), pal::kPanelHi, pal::kPanelDeep);
    Well(cr, IsLarge(s) ? Box{26, 24, 322, 42} : Box{20, 10, 237, 44}, 10);
    const Box bed = IsLarge(s) ? Box{12, 72, 352, 234} : Box{5, 53, 259, 174};
    RoundRectPath(cr, bed, 12);
    SetColor(cr, pal::kInk, 0.35);
    cairo_fill(cr);
}

void PaintKeyCell(Canvas& c, const ImageSpec& desc, Screen) {
    cairo_t* cr = c.Cr();
    const Box whole = Whole(c);
    cairo_rectangle(cr, 0, 0, whole.w, whole.h);
    FillVertical(cr, whole, Shade(desc.context, 0.7), desc.context);
    RoundRectPath(cr, Box{3, whole.h - 4, whole.w - 6, 2}, 1);
    SetColor(cr, pal::kAccent, 0.75);
    cairo_fill(cr);
}

namespace {

// The lap track's centre line is the console's own track path definition
// (foundation/layout/TrackPath.h), which the workout screen's marker walks.
// `grow` moves the line outward (positive) or inward, for the lane's edges
// and the infield.
const TrackPathShape& TrackShape(Screen s) { return IsLarge(s) ? kTrackPathLarge : kTrackPathTenInch; }

void TrackPoint(const TrackPathShape& shape, double t, double grow, double& x, double& y) {
    TrackPathShape grown = shape;
    grown.a += grow;
    grown.bottom += grow;
    grown.top += grow;
    TrackCurvePoint(grown, t, x, y);
}

void TrackPath(cairo_t* cr, const TrackPathShape& shape, double grow) {
    cairo_new_sub_path(cr);
    for (int i = 0; i <= 1440; ++i) {
        double x, y;
        TrackPoint(shape, 2 * M_PI * i / 1440, grow, x, y);
        // Pixel centres: the path's points are whole pixels.
        if (i == 0) cairo_move_to(cr, x + 0.5, y + 0.5);
        else cairo_line_to(cr, x + 0.5, y + 0.5);
    }
    cairo_close_path(cr);
}

}  // namespace

void PaintTrackView(Canvas& c, const ImageSpec&, Screen s) {
    cairo_t* cr = c.Cr();
    const Box b = Whole(c).Inset(1);
    Panel(cr, b, Pick(s, 18, 14), pal::kPanelHi, pal::kPanel);
    const TrackPathShape& t = TrackShape(s);
    const double lane = Pick(s, 30, 24);
    // Infield.
    TrackPath(cr, t, -lane / 2);
    SetColor(cr, Mix(pal::kPanel, pal::kAccent, 0.10));
    cairo_fill(cr);
    // The running surface, its lanes and its edges.
    TrackPath(cr, t, 0);
    SetColor(cr, Hex(0x34455F));
    cairo_set_line_width(cr, lane);
    cairo_stroke(cr);
    for (double g : {-lane / 6, lane / 6}) {
        TrackPath(cr, t, g);
        SetColor(cr, pal::kWhite, 0.22);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    for (double g : {-lane / 2, lane / 2}) {
        TrackPath(cr, t, g);
        SetColor(cr, pal::kAccent, 0.55);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // Start and finish across the track at its leftmost point.
    const double sx = t.cx - t.a + 0.5, sy = t.cy - t.k + 0.5;
    for (int i = 0; i < 6; ++i) {
        const double y0 = sy - lane / 2 + lane * i / 6;
        cairo_rectangle(cr, sx - 4 + (i % 2) * 4, y0, 4, lane / 6);
        SetColor(cr, pal::kWhite, 0.8);
        cairo_fill(cr);
    }
    // Direction marks along the bottom edge.
    for (int i = 1; i <= 3; ++i) {
        double x, y;
        TrackPoint(t, M_PI * i / 4, 0, x, y);
        x += 0.5;
        y += 0.5;
        DrawIcon(cr, Icon::ChevronRight, x, y, lane * 0.7, Hex(0x9DB0C8));
    }
    // The progress bar's bed.
    const Box bar = IsLarge(s) ? Box{14, 416, 800, 10} : Box{39, 325, 600, 8};
    Well(cr, bar.Inset(-6, -5), 9);
}

void PaintGraph(Canvas& c, const ImageSpec& desc, Screen) {
    cairo_t* cr = c.Cr();
    const Box whole = Whole(c);
    Box plot;
    if (desc.look.variant == kFitnessGraph) {
        Panel(cr, whole.Inset(1), 14, pal::kPanelHi, pal::kPanel);
        plot = Box{0, 2, whole.w, whole.h - 4};
    } else {
        cairo_rectangle(cr, 0, 0, whole.w, whole.h);
        FillVertical(cr, whole, Hex(0x0C121C), Hex(0x101826));
        plot = whole;
        cairo_rectangle(cr, 0.5, 0.5, whole.w - 1, whole.h - 1);
        SetColor(cr, pal::kEdge);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    for (int k = 1; k < 4; ++k)
        HLine(cr, plot.x + 8, plot.x + plot.w - 8, std::floor(plot.y + plot.h * k / 4.0), pal::kEdge, 0.6);
    for (int k = 1; k < 8; ++k) {
        const double x = std::floor(plot.x + plot.w * k / 8.0) + 0.5;
        SolidLine(cr, x, plot.y + 8, x, plot.y + plot.h - 8, pal::kEdge, 0.25);
    }
}

void PaintReadoutTile(Canvas& c, const ImageSpec& desc, Screen s) {
    cairo_t* cr = c.Cr();
    const Box whole = Whole(c);
    const int v = desc.look.variant;
    if (v == kTileOverlayMid) {
        // Middle tiles of the strip over full-screen video: square, edge to edge.
        cairo_rectangle(cr, 0, 0, whole.w, whole.h);
        FillVertical(cr, whole, Hex(0x141D2C), Hex(0x0C121C));
        SolidLine(cr, 0.5, 10, 0.5, whole.h - 10, pal::kEdge, 0.9);
        SolidLine(cr, whole.w - 0.5, 10, whole.w - 0.5, whole.h - 10, pal::kEdge, 0.9);
        HLine(cr, 0, whole.w, 0, pal::kAccent, 0.5);
        return;
    }
    const Box b = whole.Inset(1.5);
    const double r = Pick(s, 14, 11);
    SoftShadow(cr, b, r, 1.5, 0.4, 1);
    const bool large = v == kTileLarge || v == kTileLargeTime || v == kTileStep || v == kTileWide;
    if (v == kTileOverlayEnd) Panel(cr, b, r, Hex(0x162031), Hex(0x0C121C));
    else Panel(cr, b, r, large ? Hex(0x26344D) : pal::kPanelHi, large ? Hex(0x1A2436) : pal::kPanel);
    if (large) AccentCap(cr, b, b.w * 0.3, 3);
    // A hairline between the value and the caption, clear of the value's
    // foot and of the top of a Chinese or Japanese caption (their face stands
    // taller): a little higher in the large tiles of the large screen, lower
    // in the wide tiles of the 10-inch screen, whose value reaches further down.
    double lineY = b.y + b.h * 0.66;
    if (v == kTileLarge) lineY = b.y + b.h * Pick(s, 0.64, 0.66);
    if (v == kTileWide) lineY = b.y + b.h * Pick(s, 0.62, 0.67);
    if (v == kTileStep) lineY = b.y + b.h * 0.66;
    if (v == kTileOverlayEnd || v == kTileCompact) lineY = b.y + b.h * 0.5;
    HLine(cr, b.x + 12, b.x + b.w - 12, std::floor(lineY), pal::kEdge, 0.7);
}

void PaintLevelSlider(Canvas& c, const ImageSpec&, Screen s) {
    cairo_t* cr = c.Cr();
    const Box b = Whole(c).Inset(2);
    SoftShadow(cr, b, 16, 2, 0.5, 1);
    Panel(cr, b, Pick(s, 18, 14), pal::kPanelHi, pal::kPanel);
    // The level number sits in a round well; the bar runs in a long one.
    const double cx = Pick(s, 30, 20), cy = Pick(s, 49, 35), r = Pick(s, 25, 17);
    Well(cr, Box{cx - r, cy - r, 2 * r, 2 * r}, r);
    const double x0 = Pick(s, 115, 82), x1 = x0 + Pick(s, 400, 280);
    const double y0 = Pick(s, 28, 20), y1 = Pick(s, 68, 50);
    Well(cr, Box{x0 - 6, y0, x1 - x0 + 10, y1 - y0}, 10);
}

}  // namespace art
