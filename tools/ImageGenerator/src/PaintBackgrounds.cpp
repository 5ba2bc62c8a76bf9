// Full-screen backgrounds: the splash, the home page, the menu and set-up
// pages, the workout page (running and counting down), the user page and
// the list pages. All share one ground (a calm dark gradient with a soft
// vignette) and differ in the quiet panels that sit behind each page's
// controls, placed from each screen's own layout.
#include "Painters.h"
#include "Palette.h"
#include "foundation/layout/PageBands.h"

#include <cmath>

namespace art {

namespace {

void Ground(cairo_t* cr, double w, double h, Rgb top, Rgb bottom) {
    cairo_rectangle(cr, 0, 0, w, h);
    FillVertical(cr, Box{0, 0, w, h}, top, bottom);
    // Vignette: the corners fall off a little toward ink.
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h * 0.45, h * 0.35, w / 2, h * 0.45, w * 0.75);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(p, 1, pal::kInk.r, pal::kInk.g, pal::kInk.b, 0.45);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void SoftLight(cairo_t* cr, double cx, double cy, double r, Rgb color, double alpha, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    FillRadial(cr, cx, cy, r, color, color, alpha, 0.0);
}

// A band across the full width: slightly darker, with a hairline on the
// edge that faces the page.
void Band(cairo_t* cr, double w, double y0, double y1, bool lineAtBottom) {
    Box b{0, y0, w, y1 - y0};
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    if (lineAtBottom) FillVertical(cr, b, Hex(0x0A1019), Hex(0x0E1521));
    else FillVertical(cr, b, Hex(0x0E1521), Hex(0x080C14));
    const double ly = lineAtBottom ? y1 - 0.5 : y0 + 0.5;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.0, pal::kAccent.r, pal::kAccent.g, pal::kAccent.b, 0.0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, pal::kAccent.r, pal::kAccent.g, pal::kAccent.b, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1.0, pal::kAccent.r, pal::kAccent.g, pal::kAccent.b, 0.0);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, 0, ly);
    cairo_line_to(cr, w, ly);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
}

// A barely raised area behind a group of controls.
void QuietPanel(cairo_t* cr, const Box& b, double radius) {
    RoundRectPath(cr, b, radius);
    SetColor(cr, pal::kWhite, 0.025);
    cairo_fill(cr);
    RoundRectPath(cr, b.Inset(0.5), radius);
    SetColor(cr, pal::kEdge, 0.45);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

void Rings(cairo_t* cr, double cx, double cy, std::initializer_list<double> radii, Rgb color, double alpha) {
    double a = alpha;
    for (double r : radii) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        SetColor(cr, color, a);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        a *= 0.62;
    }
}

// The brand word, drawn as geometric monoline letters (no font needed, so
// the splash looks the same on every build machine). x-height `xh`,
// baseline at y; returns the width drawn.
double Wordmark(cairo_t* cr, double x, double y, double xh, bool draw) {
    const double sw = xh * 0.16, gap = xh * 0.36;
    const double cap = 1.42;
    double pen = x;
    auto u = [&](double v) { return v * xh; };
    cairo_set_line_width(cr, sw);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (draw) cairo_new_path(cr);
    // V
    cairo_move_to(cr, pen, y - u(cap));
    cairo_line_to(cr, pen + u(0.6), y);
    cairo_line_to(cr, pen + u(1.2), y - u(cap));
    pen += u(1.2) + gap;
    // e
    cairo_move_to(cr, pen + u(0.04), y - u(0.5));
    cairo_line_to(cr, pen + u(1.0), y - u(0.5));
    cairo_arc_negative(cr, pen + u(0.52), y - u(0.5), u(0.48), 0, M_PI * 0.28);
    pen += u(1.04) + gap;
    // l
    cairo_move_to(cr, pen, y - u(cap));
    cairo_line_to(cr, pen, y);
    pen += gap;
    // m
    cairo_move_to(cr, pen, y - u(1.0));
    cairo_line_to(cr, pen, y);
    cairo_move_to(cr, pen, y - u(0.62));
    cairo_arc(cr, pen + u(0.36), y - u(0.62), u(0.36), M_PI, 2 * M_PI);
    cairo_line_to(cr, pen + u(0.72), y);
    cairo_move_to(cr, pen + u(0.72), y - u(0.62));
    cairo_arc(cr, pen + u(1.08), y - u(0.62), u(0.36), M_PI, 2 * M_PI);
    cairo_line_to(cr, pen + u(1.44), y);
    pen += u(1.44) + gap;
    // o
    cairo_new_sub_path(cr);
    cairo_arc(cr, pen + u(0.5), y - u(0.5), u(0.5), 0, 2 * M_PI);
    pen += u(1.0) + gap;
    // r
    cairo_move_to(cr, pen, y - u(1.0));
    cairo_line_to(cr, pen, y);
    cairo_move_to(cr, pen, y - u(0.5));
    cairo_arc(cr, pen + u(0.46), y - u(0.5), u(0.46), M_PI, M_PI * 1.62);
    pen += u(0.72) + gap;
    // a
    cairo_new_sub_path(cr);
    cairo_arc(cr, pen + u(0.5), y - u(0.5), u(0.5), 0, 2 * M_PI);
    cairo_move_to(cr, pen + u(1.0), y - u(1.0));
    cairo_line_to(cr, pen + u(1.0), y);
    pen += u(1.0);
    if (!draw) cairo_new_path(cr);
    return pen - x;
}

// The emblem: a lap loop with a runner's dot on it.
void Emblem(cairo_t* cr, double cx, double cy, double rx) {
    const double ry = rx * 0.42;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1.0, ry / rx);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, rx, M_PI * 0.15, M_PI * 1.85);
    cairo_restore(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - rx, 0, cx + rx, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, pal::kAccentDeep.r, pal::kAccentDeep.g, pal::kAccentDeep.b);
    cairo_pattern_add_color_stop_rgb(p, 1, pal::kAccent.r, pal::kAccent.g, pal::kAccent.b);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, rx * 0.07);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
    const double a = M_PI * 0.15;
    Box dot{cx + rx * std::cos(a) + rx * 0.1 - rx * 0.09, cy + ry * std::sin(a) - rx * 0.09, rx * 0.18, rx * 0.18};
    RoundRectPath(cr, dot, rx * 0.09);
    SetColor(cr, pal::kWarm);
    cairo_fill(cr);
}

void Splash(cairo_t* cr, double w, double h) {
    Ground(cr, w, h, Hex(0x101A2B), Hex(0x060A10));
    SoftLight(cr, w / 2, h * 0.46, h * 0.62, pal::kAccent, 0.16, w, h);
    SoftLight(cr, w * 0.82, h * 0.95, h * 0.5, pal::kWarm, 0.05, w, h);
    Rings(cr, w / 2, h * 0.46, {h * 0.40, h * 0.50, h * 0.62}, pal::kAccent, 0.10);

    const double xh = h * 0.085;
    const double width = Wordmark(cr, 0, 0, xh, false);
    const double x = (w - width) / 2, base = h * 0.5 + xh * 0.55;
    Emblem(cr, w / 2, h * 0.5 - xh * 1.95, xh * 1.25);
    Wordmark(cr, x, base, xh, true);
    cairo_pattern_t* p = cairo_pattern_create_linear(x, base - xh * 1.4, x + width, base);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.72, 0.95, 0.92);
    cairo_set_source(cr, p);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
    // A quiet rule under the word.
    const double ry = base + xh * 0.9;
    cairo_pattern_t* rule = cairo_pattern_create_linear(w / 2 - width * 0.35, 0, w / 2 + width * 0.35, 0);
    cairo_pattern_add_color_stop_rgba(rule, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(rule, 0.5, 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(rule, 1, 1, 1, 1, 0);
    cairo_set_source(cr, rule);
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, w / 2 - width * 0.35, ry);
    cairo_line_to(cr, w / 2 + width * 0.35, ry);
    cairo_stroke(cr);
    cairo_pattern_destroy(rule);
}

void Home(cairo_t* cr, double w, double h, Screen s) {
    Ground(cr, w, h, Hex(0x121C2D), Hex(0x080C14));
    // The quick-start button's centre: the ring motif and the light gather there.
    const double cx = w / 2, cy = Pick(s, 119 + 98, 89 + 74);
    SoftLight(cr, cx, cy, Pick(s, 470, 360), pal::kAccent, 0.17, w, h);
    Rings(cr, cx, cy, {Pick(s, 128, 97), Pick(s, 168, 128), Pick(s, 222, 170), Pick(s, 292, 224)}, pal::kAccent, 0.16);
    // The program row with its captions and info buttons stands on a quiet shelf.
    const Box shelf = IsLarge(s) ? Box{70, 392, 1194, 262} : Box{6, 298, w - 12, 202};
    QuietPanel(cr, shelf, Pick(s, 22, 16));
    SoftLight(cr, w / 2, shelf.y + shelf.h, w * 0.55, pal::kAccent, 0.05, w, h);
}

void Menu(cairo_t* cr, double w, double h, Screen s) {
    Ground(cr, w, h, Hex(0x111A2A), Hex(0x080C14));
    SoftLight(cr, w * 0.55, h * 0.35, w * 0.5, pal::kAccent, 0.07, w, h);
    // Navigation band along the bottom (the category buttons and captions).
    Band(cr, w, Pick(s, 622, 480), h, false);
    // A rail behind the program buttons and their info buttons.
    QuietPanel(cr, IsLarge(s) ? Box{22, 204, 262, 412} : Box{8, 110, 220, 362}, Pick(s, 18, 12));
}

void Workout(cairo_t* cr, double w, double h, Screen s, bool countdown, bool plain) {
    Ground(cr, w, h, Hex(0x111A2A), Hex(0x080C14));
    Band(cr, w, 0, Pick(s, kWorkoutTopBandBottom.large, kWorkoutTopBandBottom.tenInch), true);
    Band(cr, w, Pick(s, 650, 498), h, false);
    SoftLight(cr, w / 2, h * 0.45, w * 0.45, pal::kAccent, plain ? 0.05 : 0.08, w, h);
    if (countdown) {
        const double cx = w / 2, cy = h / 2 - 59;
        const double r = Pick(s, 150, 112);
        SoftLight(cr, cx, cy, r * 1.8, pal::kWarm, 0.10, w, h);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        SetColor(cr, pal::kWarm, 0.55);
        cairo_set_line_width(cr, Pick(s, 3, 2.5));
        cairo_stroke(cr);
        for (int i = 0; i < 60; ++i) {
            const double a = 2 * M_PI * i / 60;
            const double r0 = r + Pick(s, 12, 9), r1 = r0 + (i % 5 == 0 ? Pick(s, 14, 10) : Pick(s, 6, 4));
            cairo_move_to(cr, cx + r0 * std::cos(a), cy + r0 * std::sin(a));
            cairo_line_to(cr, cx + r1 * std::cos(a), cy + r1 * std::sin(a));
        }
        SetColor(cr, pal::kIcon, 0.22);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

void UserPage(cairo_t* cr, double w, double h, Screen s) {
    Ground(cr, w, h, Hex(0x121B2C), Hex(0x080C14));
    SoftLight(cr, w / 2, 0, w * 0.5, pal::kAccent, 0.12, w, h);
    Band(cr, w, Pick(s, 662, 512), h, false);
}

// Three pages of different layouts share this background (the course list,
// the user page's history and result views, the engineering test), so it
// frames none of them. Its ground and light are the menu background's: the
// workout summary panel draws its part of that one over this page, and the
// two must meet without a seam.
void ListPage(cairo_t* cr, double w, double h, Screen s) {
    Ground(cr, w, h, Hex(0x111A2A), Hex(0x080C14));
    SoftLight(cr, w * 0.55, h * 0.35, w * 0.5, pal::kAccent, 0.07, w, h);
    Band(cr, w, Pick(s, 662, 512), h, false);
}

}  // namespace

void PaintBackground(Canvas& c, const ImageSpec& desc, Screen s) {
    cairo_t* cr = c.Cr();
    const double w = c.Width(), h = c.Height();
    switch (desc.look.variant) {
    case kSplash: Splash(cr, w, h); break;
    case kHome: Home(cr, w, h, s); break;
    case kMenu: Menu(cr, w, h, s); break;
    case kWorkout: Workout(cr, w, h, s, false, false); break;
    case kCountdown: Workout(cr, w, h, s, true, false); break;
    case kWorkoutAlt: Workout(cr, w, h, s, false, true); break;
    case kUserPage: UserPage(cr, w, h, s); break;
    case kListPage: ListPage(cr, w, h, s); break;
    }
}

}  // namespace art
