// Draws the loading indicator's image sheet: eight frames of a ring of dots in one row, the
// bright dot moving one step clockwise per frame with a fading tail behind it.
//
// Usage: make_loading_circle OUTPUT.png

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr int kFrameSize = 102;
constexpr int kFrames = 8;
constexpr int kDots = 8;
constexpr double kRingRadius = 34;
constexpr double kDotRadius = 9;

struct Rgb {
  double r, g, b;
};
constexpr Rgb kHead{0.45, 0.20, 0.80};  // the bright dot
constexpr Rgb kRest{0.86, 0.80, 0.95};  // the dots the tail has left

Rgb mix(Rgb from, Rgb to, double t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t};
}

void drawFrame(cairo_t* cr, int frame) {
  const double cx = frame * kFrameSize + kFrameSize / 2.0, cy = kFrameSize / 2.0;
  for (int dot = 0; dot < kDots; ++dot) {
    // Steps behind the head: 0 is the head itself, the tail fades over the next three dots.
    const int behind = (frame - dot + kDots) % kDots;
    const double t = std::min(1.0, behind / 4.0);
    const Rgb c = mix(kHead, kRest, t);
    const double radius = kDotRadius * (1 - 0.25 * t);
    // Dot 0 sits at twelve o'clock; y grows downward, so a growing angle turns clockwise.
    const double angle = -std::numbers::pi / 2 + dot * 2 * std::numbers::pi / kDots;
    cairo_new_path(cr);
    cairo_arc(cr, cx + kRingRadius * std::cos(angle), cy + kRingRadius * std::sin(angle), radius, 0,
              2 * std::numbers::pi);
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_fill(cr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  cairo_surface_t* sheet =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kFrameSize * kFrames, kFrameSize);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  for (int frame = 0; frame < kFrames; ++frame) drawFrame(cr, frame);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png(sheet, argv[1]);
  cairo_surface_destroy(sheet);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "cannot write %s: %s\n", argv[1], cairo_status_to_string(status));
    return 1;
  }
  return 0;
}
