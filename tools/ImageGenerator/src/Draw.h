// Drawing helpers shared by the painters: paths, gradients and the plates of
// buttons, panels and wells, so that every picture is built from the same few
// parts and the two libraries look like one product.
#pragma once

#include "Canvas.h"

#include <cairo.h>

namespace art {

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    Box Inset(double d) const { return Box{x + d, y + d, w - 2 * d, h - 2 * d}; }
    Box Inset(double dx, double dy) const { return Box{x + dx, y + dy, w - 2 * dx, h - 2 * dy}; }
    double Cx() const { return x + w / 2; }
    double Cy() const { return y + h / 2; }
    double Min() const { return w < h ? w : h; }
};

void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void RoundRectPath(cairo_t* cr, const Box& b, double radius);
// Rounded only at the top corners.
void TopRoundRectPath(cairo_t* cr, const Box& b, double radius);
void FillVertical(cairo_t* cr, const Box& b, Rgb top, Rgb bottom);  // fills the current path
void FillRadial(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer, double innerAlpha = 1.0,
                double outerAlpha = 1.0);  // fills the current path

// A soft shadow under a rounded box, drawn as a few widening translucent
// outlines (cairo has no blur; the result is close enough and has no noise).
void SoftShadow(cairo_t* cr, const Box& b, double radius, double spread, double alpha, double dy = 0);
// A glow around a rounded box in a colour.
void Glow(cairo_t* cr, const Box& b, double radius, double spread, Rgb color, double alpha);

enum class Tone { Neutral, Function, Accent, Warm, Danger, Success, Info };
enum class State { Normal, Pressed, Selected };

Rgb ToneColor(Tone tone);  // the signal colour of a tone (icon tint on neutral plates)

// The plate of a button: raised with a top highlight when normal; darker and
// inset, the same footprint, when pressed; inset with an accent rim when
// selected (a toggle that stays down). `rim` colours the selected state.
void Plate(cairo_t* cr, const Box& b, double radius, Tone tone, State state, Rgb rim);
void CirclePlate(cairo_t* cr, double cx, double cy, double r, Tone tone, State state, Rgb rim);

// A recessed area (display, bar track, key well).
void Well(cairo_t* cr, const Box& b, double radius, Rgb fill = Rgb{-1, 0, 0});
// A panel: a slightly raised surface with a hairline edge and top highlight.
void Panel(cairo_t* cr, const Box& b, double radius, Rgb top, Rgb bottom, double edgeAlpha = 0.9);

}  // namespace art
