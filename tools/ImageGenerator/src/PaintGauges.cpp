// The numeric keypad's pictures: gauge faces with a window through which
// the value bar shows, key-face backgrounds, the frames that light a held
// up or down button, the value markers and the two bar fills.
#include "Painters.h"
#include "Palette.h"

#include <cmath>

namespace art {

GaugeGeometry Gauge(GaugeKind kind, Screen s) {
    const GaugeFace f = GaugeFaceOf(kind, IsLarge(s));
    auto rect = [](const GaugeRect& r) { return PixelRect{r.left, r.top, r.right, r.bottom}; };
    return GaugeGeometry{{f.width, f.height}, rect(f.hole),  rect(f.up), rect(f.down), rect(f.keyFace),
                         rect(f.info),        rect(f.title), f.valueX,   f.valueY,     f.buttons};
}

namespace {

Box ToBox(const PixelRect& r) {
    return Box{double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top)};
}

Box ValueWell(GaugeKind kind, const GaugeGeometry& g) {
    const double h = g.up.bottom - g.up.top;
    switch (kind) {
    case GaugeKind::Full: return Box{double(g.up.right + 5), double(g.up.top), g.size.w - g.up.right - 13.0, h};
    case GaugeKind::Speed: return Box{8, double(g.up.top), g.up.left - 13.0, h};
    case GaugeKind::Narrow: break;
    }
    const double wh = g.size.h > 400 ? 46 : 38;
    return Box{8, g.valueY - wh / 2, g.size.w - 16.0, wh};
}

void GaugeBody(cairo_t* cr, const GaugeGeometry& g, Screen s) {
    const Box b = Box{0, 0, double(g.size.w), double(g.size.h)}.Inset(2);
    const double r = Pick(s, 18, 14);
    SoftShadow(cr, b, r, 2, 0.5, 1);
    Panel(cr, b, r, pal::kPanelHi, pal::kPanel);
    // Title band.
    cairo_save(cr);
    RoundRectPath(cr, b, r);
    cairo_clip(cr);
    cairo_rectangle(cr, b.x, b.y, b.w, g.title.bottom);
    SetColor(cr, pal::kWhite, 0.04);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_move_to(cr, b.x + 10, g.title.bottom + 0.5);
    cairo_line_to(cr, b.x + b.w - 10, g.title.bottom + 0.5);
    SetColor(cr, pal::kEdge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    RoundRectPath(cr, Box{b.Cx() - b.w * 0.18, b.y + 1, b.w * 0.36, 3}, 1.5);
    SetColor(cr, pal::kAccent, 0.9);
    cairo_fill(cr);
}

void Ticks(cairo_t* cr, const PixelRect& hole, bool left, Screen s) {
    const double len = Pick(s, 8, 6);
    for (int i = 0; i <= 10; ++i) {
        const double y = std::floor(hole.bottom - (hole.bottom - hole.top) * i / 10.0) + 0.5;
        const double l = i % 5 == 0 ? len * 1.6 : len;
        const double x = left ? hole.left - 8 : hole.right + 8;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, left ? x - l : x + l, y);
        SetColor(cr, pal::kIconDim, i % 5 == 0 ? 0.8 : 0.45);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
}

GaugeKind KindOf(int variant) { return GaugeKind(variant / 4); }

Box ButtonWell(const PixelRect& r) { return ToBox(r).Inset(-kGaugeButtonWell); }

// The face as one picture, with or without the wells of its three buttons.
void FaceLayers(cairo_t* cr, GaugeKind kind, const GaugeGeometry& g, Screen s, bool buttonWells) {
    GaugeBody(cr, g, s);
    Well(cr, ValueWell(kind, g), 12);
    // Bezel around the bar window (the window itself is punched afterwards).
    Well(cr, ToBox(g.hole).Inset(-5), 10);
    Ticks(cr, g.hole, kind != GaugeKind::Speed, s);
    if (g.buttons && buttonWells) {
        for (const PixelRect& r : {g.up, g.down, g.keyFace}) Well(cr, ButtonWell(r), 12);
    }
    Well(cr, ButtonWell(g.info), 12);
}

// The speed face serves a layout without buttons too (a read-only display):
// its buttons' wells come with its frames, which only a layout with buttons
// draws, and its face has the bar's bezel line of the frames too. Both are
// copied pixel for pixel, so that face and frame together show what they
// showed before.
bool WellsInFrame(GaugeKind kind) { return kind == GaugeKind::Speed; }

void BezelLine(cairo_t* cr, const GaugeGeometry& g) {
    RoundRectPath(cr, ToBox(g.hole).Inset(-6.5), 11);
    SetColor(cr, pal::kAccent, 0.35);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

}  // namespace

void PaintGauge(Canvas& c, const ImageSpec& desc, Screen s) {
    const GaugeKind kind = KindOf(desc.look.variant);
    const GaugeGeometry g = Gauge(kind, s);
    FaceLayers(c.Cr(), kind, g, s, !WellsInFrame(kind));
    if (WellsInFrame(kind) && g.buttons) {
        // As a frame over the face drew it.
        Canvas line(c.Width(), c.Height(), pal::kOnPanel);
        BezelLine(line.Cr(), g);
        c.PutFlattenedOver(line);
    }
}

void PaintKeyFace(Canvas& c, const ImageSpec& desc, Screen s) {
    cairo_t* cr = c.Cr();
    const GaugeKind kind = KindOf(desc.look.variant);
    const GaugeGeometry g = Gauge(kind, s);
    GaugeBody(cr, g, s);
    const double shift = kind == GaugeKind::Speed ? 20 : 0;
    const Box display = IsLarge(s) ? Box{8, 58, g.size.w - 16.0, 53} : Box{6, 51, g.size.w - 12.0, 44};
    Well(cr, display, 12);
    const Box bed = IsLarge(s) ? Box{4 + shift, 128, 177, 372} : Box{5 + shift, 100, 142, 283};
    RoundRectPath(cr, bed, 14);
    SetColor(cr, pal::kInk, 0.35);
    cairo_fill(cr);
}

void PaintGaugeFrame(Canvas& c, const ImageSpec& desc, Screen s) {
    cairo_t* cr = c.Cr();
    const GaugeKind kind = KindOf(desc.look.variant);
    const GaugeGeometry g = Gauge(kind, s);
    const int held = desc.look.variant % 4;  // 0 none, 1 up, 2 down
    BezelLine(cr, g);
    auto ring = [&](const PixelRect& r, bool lit) {
        const Box b = ToBox(r).Inset(-5);
        if (lit) Glow(cr, b, 14, 6, pal::kAccent, 0.35);
        RoundRectPath(cr, b.Inset(0.75), 13);
        SetColor(cr, lit ? pal::kAccent : pal::kEdge, lit ? 1.0 : 0.9);
        cairo_set_line_width(cr, lit ? 2.5 : 1.5);
        cairo_stroke(cr);
    };
    ring(g.up, held == 1);
    ring(g.down, held == 2);
    if (WellsInFrame(kind) && g.buttons) {
        // The pixels the wells change of the face, under the rings, so that
        // the rings stand over the face as before.
        Canvas with(c.Width(), c.Height(), c.Context()), without(c.Width(), c.Height(), c.Context());
        for (Canvas* face : {&with, &without}) {
            for (const PixelRect& r : {g.up, g.down, g.keyFace}) {
                const Box b = ButtonWell(r);
                cairo_rectangle(face->Cr(), b.x, b.y, b.w, b.h);
            }
            cairo_clip(face->Cr());
            FaceLayers(face->Cr(), kind, g, s, face == &with);
        }
        c.FillClearFrom(with, without);
    }
}

void PaintValueMarker(Canvas& c, const ImageSpec& desc, Screen) {
    cairo_t* cr = c.Cr();
    const double w = c.Width(), h = c.Height();
    const int v = desc.look.variant;
    const bool toRight = v != kMarkerPrevious;
    Rgb color = pal::kWhite;
    if (v == kMarkerPrevious) color = pal::kIconDim;
    if (v == kMarkerConfirm) color = pal::kWarm;
    if (v == kMarkerAlternate) color = pal::kInfo;
    const double head = h * 0.95, lineH = std::max(3.0, h * 0.2), cy = h / 2;
    cairo_save(cr);
    if (!toRight) {
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
    }
    if (v == kMarkerConfirm) {
        RoundRectPath(cr, Box{1, 1, w - 2, h - 2}, h / 2 - 1);
        SetColor(cr, pal::kWarm, 0.25);
        cairo_fill(cr);
    }
    RoundRectPath(cr, Box{2, cy - lineH / 2, w - head - 2, lineH}, lineH / 2);
    SetColor(cr, color, 0.9);
    cairo_fill(cr);
    cairo_move_to(cr, w - head - 1, cy - head / 2 + 1);
    cairo_line_to(cr, w - 1.5, cy);
    cairo_line_to(cr, w - head - 1, cy + head / 2 - 1);
    cairo_close_path(cr);
    SetColor(cr, color);
    cairo_fill_preserve(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void PaintGaugeBar(Canvas& c, const ImageSpec& desc, Screen) {
    cairo_t* cr = c.Cr();
    const double w = c.Width(), h = c.Height();
    cairo_rectangle(cr, 0, 0, w, h);
    if (desc.look.variant == kBarEmpty) {
        FillVertical(cr, Box{0, 0, w, h}, Hex(0x0A0F18), Hex(0x101824));
        for (int i = 1; i < 10; ++i) {
            cairo_move_to(cr, 0, std::floor(h * i / 10.0) + 0.5);
            cairo_line_to(cr, w, std::floor(h * i / 10.0) + 0.5);
        }
        SetColor(cr, pal::kWhite, 0.06);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        return;
    }
    // Full: cool at the bottom, warm toward the top of the range.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, h, 0, 0);
    cairo_pattern_add_color_stop_rgb(p, 0.0, pal::kAccentDeep.r, pal::kAccentDeep.g, pal::kAccentDeep.b);
    cairo_pattern_add_color_stop_rgb(p, 0.55, pal::kAccent.r, pal::kAccent.g, pal::kAccent.b);
    cairo_pattern_add_color_stop_rgb(p, 0.85, pal::kYellow.r, pal::kYellow.g, pal::kYellow.b);
    cairo_pattern_add_color_stop_rgb(p, 1.0, pal::kWarm.r, pal::kWarm.g, pal::kWarm.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_rectangle(cr, 0, 0, w * 0.35, h);
    SetColor(cr, pal::kWhite, 0.12);
    cairo_fill(cr);
}

}  // namespace art
