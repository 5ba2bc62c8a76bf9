// Buttons: plates with an icon (or room for the console's caption), the
// program tiles of the home page and the menu tabs, the quick-start button,
// the workout view tabs and bare icons. Normal plates are raised; pressed
// ones are darker and inset on exactly the same footprint; a toggle's
// pressed picture, which also shows "selected", adds a coloured rim (and,
// with a caption inside, an accent face).
#include "Painters.h"
#include "Palette.h"
#include "foundation/layout/RoundButtonFaces.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

double Radius(ButtonShape shape, const Box& b, Screen s) {
    switch (shape) {
    case kPill: return b.h / 2;
    case kCircle: return b.Min() / 2;
    case kKey:
    case kKeyCorner: return Pick(s, 9, 7);
    case kSegment: return Pick(s, 9, 7);
    case kRounded:
    case kRoundedSignAbove: break;
    }
    return std::min(Pick(s, 14, 11), b.Min() * 0.24);
}

Rgb IconColor(const Look& look) {
    const bool coloured = look.tone != Tone::Neutral && look.tone != Tone::Function;
    if (coloured) return look.state == State::Normal ? pal::kWhite : Shade(pal::kWhite, 0.86);
    if (look.HasTint()) return look.state == State::Normal ? look.tint : Shade(look.tint, 1.15);
    return look.state == State::Normal ? pal::kIcon : pal::kAccent;
}

Rgb RimColor(const Look& look) { return look.HasTint() ? look.tint : pal::kAccent; }

}  // namespace

void PaintButton(Canvas& c, const ImageSpec& desc, Screen s) {
    cairo_t* cr = c.Cr();
    const Look& look = desc.look;
    const ButtonShape shape = ButtonShape(look.variant);
    Box b = Box{0, 0, double(c.Width()), double(c.Height())}.Inset(1);
    if (shape == kCircle) {
        const double d = b.Min();
        b = Box{b.Cx() - d / 2, b.Cy() - d / 2, d, d};
    }
    const double r = Radius(shape, b, s);
    // The shadow is drawn in every state so that pressed keeps the footprint.
    SoftShadow(cr, Box{b.x, b.y + 1, b.w, b.h - 1}, r, 1.0, 0.35);
    Plate(cr, Box{b.x, b.y, b.w, b.h - 1}, r, look.tone, look.state, RimColor(look));

    if (look.icon == Icon::None) {
        // A chosen caption button is filled with the accent: its caption is
        // drawn black on some pages and white bold on others, and both must
        // read on it.
        if (look.state == State::Selected) {
            const Box face = Box{b.x, b.y, b.w, b.h - 1}.Inset(2);
            RoundRectPath(cr, face, std::max(r - 2, 1.0));
            FillVertical(cr, face, Hex(0x1A9C8A), Hex(0x12806F));
        }
        return;
    }
    const double down = look.state == State::Normal ? 0 : 1;
    if (shape == kKeyCorner) {
        const double size = b.h * 0.34;
        DrawIcon(cr, look.icon, b.x + size * 0.75, b.y + size * 0.75 + down, size, Shade(IconColor(look), 0.8));
        return;
    }
    if (shape == kRoundedSignAbove) {
        // The sign above the band a one-line caption takes in the middle.
        const double size = b.h * 0.46, top = b.y + b.h * 0.06;
        DrawIcon(cr, look.icon, b.Cx(), top + size * 0.3 + down, size, IconColor(look));
        return;
    }
    double size = std::min(b.w, b.h) * (shape == kCircle ? 0.5 : 0.56);
    if (b.w > 1.6 * b.h) size = b.h * 0.6;  // wide keys: the icon keeps the height's scale
    DrawIcon(cr, look.icon, b.Cx(), b.Cy() - 0.5 + down, size, IconColor(look));
}

void PaintProgramTile(Canvas& c, const ImageSpec& desc, Screen s) {
    cairo_t* cr = c.Cr();
    const Look& look = desc.look;
    const bool home = look.variant == 0;
    const Rgb tint = look.HasTint() ? look.tint : pal::kAccent;
    const Box b = Box{0, 0, double(c.Width()), double(c.Height())}.Inset(home ? 3 : 1.5);
    const double r = home ? Pick(s, 22, 17) : Pick(s, 15, 12);
    SoftShadow(cr, b, r, home ? 3.0 : 1.5, 0.45, 1);
    const State state = look.state == State::Normal ? State::Normal : (home ? State::Pressed : State::Selected);
    Plate(cr, b, r, Tone::Neutral, state, tint);

    // A wash of the program's colour from the top of the plate.
    cairo_save(cr);
    RoundRectPath(cr, b, r);
    cairo_clip(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, b.y, 0, b.y + b.h * 0.75);
    const double wash = state == State::Normal ? 0.20 : (state == State::Selected ? 0.30 : 0.10);
    cairo_pattern_add_color_stop_rgba(p, 0, tint.r, tint.g, tint.b, wash);
    cairo_pattern_add_color_stop_rgba(p, 1, tint.r, tint.g, tint.b, 0.0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    if (home) {
        // A short accent line near the bottom edge anchors the tile.
        const double lw = b.w * 0.28, ly = b.y + b.h - Pick(s, 12, 10);
        RoundRectPath(cr, Box{b.Cx() - lw / 2, ly, lw, Pick(s, 4, 3)}, 2);
        SetColor(cr, tint, state == State::Normal ? 0.9 : 0.5);
        cairo_fill(cr);
    }
    const double down = state == State::Normal ? 0 : 1;
    const double size = b.Min() * (home ? 0.5 : 0.56);
    const Rgb iconColor =
        state == State::Pressed ? Shade(tint, 0.8) : (state == State::Selected ? Shade(tint, 1.2) : tint);
    DrawIcon(cr, look.icon, b.Cx(), b.Cy() - (home ? b.h * 0.05 : 0) + down, size, iconColor);
}

void PaintQuickStart(Canvas& c, const ImageSpec& desc, Screen) {
    cairo_t* cr = c.Cr();
    const bool pressed = desc.look.state != State::Normal;
    const double w = c.Width(), cx = w / 2, cy = c.Height() / 2;
    const double r = QuickStartDiscRadius(w);
    // Outer glow, the same in both states.
    for (int i = 8; i >= 1; --i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r + w * 0.055 * i / 8, 0, 2 * M_PI);
        SetColor(cr, pal::kWarm, 0.035);
        cairo_fill(cr);
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    if (pressed) FillRadial(cr, cx, cy - r * 0.2, r * 1.2, Hex(0xD0601C), Hex(0xA24510));
    else FillRadial(cr, cx, cy - r * 0.35, r * 1.35, Hex(0xFFB070), Hex(0xE0621A));
    // Inner ring and gloss.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r * kQuickStartRing, 0, 2 * M_PI);
    SetColor(cr, pal::kWhite, pressed ? 0.14 : 0.28);
    cairo_set_line_width(cr, QuickStartRingWidth(w));
    cairo_stroke(cr);
    if (!pressed) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy - r * 0.45);
        cairo_scale(cr, 1.0, 0.5);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, r * 0.72, 0, 2 * M_PI);
        cairo_restore(cr);
        FillRadial(cr, cx, cy - r * 0.55, r * 0.8, pal::kWhite, pal::kWhite, 0.20, 0.0);
    } else {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        FillRadial(cr, cx, cy + r * 0.3, r * 1.3, pal::kInk, pal::kInk, 0.0, 0.35);
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r - 0.5, 0, 2 * M_PI);
    SetColor(cr, pressed ? Hex(0x7E330B) : Hex(0xFFC08A), 0.8);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

void PaintViewTab(Canvas& c, const ImageSpec& desc, Screen s) {
    cairo_t* cr = c.Cr();
    const bool selected = desc.look.state != State::Normal;
    const Box b = Box{0, 0, double(c.Width()), double(c.Height())}.Inset(1);
    const double r = Pick(s, 12, 10);
    SoftShadow(cr, b, r, 1.0, 0.3, 1);
    Plate(cr, b, r, selected ? Tone::Neutral : Tone::Function, selected ? State::Selected : State::Normal,
          pal::kAccent);
    if (selected) {
        // The chosen tab's bar, low enough on the 10-inch tab to stay clear of
        // a Chinese or Japanese caption's foot.
        const double inset = Pick(s, 18, 14), bh = Pick(s, 4, 3);
        RoundRectPath(cr, Box{b.x + inset, b.y + b.h - bh - Pick(s, 5, 2), b.w - 2 * inset, bh}, bh / 2);
        SetColor(cr, pal::kAccent);
        cairo_fill(cr);
    }
}

void PaintIconOnly(Canvas& c, const ImageSpec& desc, Screen) {
    const double size = std::min(c.Width(), c.Height()) * 0.98;
    Rgb color = ToneColor(desc.look.tone);
    if (desc.look.HasTint()) color = desc.look.tint;
    DrawIcon(c.Cr(), desc.look.icon, c.Width() / 2.0, c.Height() / 2.0, size, color);
}

}  // namespace art
