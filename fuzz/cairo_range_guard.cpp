// Stands between the renderer and Cairo in the fuzz targets (the linker wraps these calls):
// every number handed to Cairo must be finite, and every point of a path must land within
// the device space that Cairo's 24.8 fixed-point coordinates can hold. Beyond it Cairo's
// conversion wraps around silently and draws in the wrong place, so a value out of range
// is a fault even when the frame ends without an error status.

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

extern "C" {
// With the linker's wrap option, a call to cairo_x lands in __wrap_cairo_x, and __real_cairo_x
// names Cairo's own function. These declarations must match Cairo's signatures exactly: with C
// linkage, the linker cannot notice a difference.
void __real_cairo_rectangle(cairo_t* cr, double x, double y, double width, double height);
void __real_cairo_move_to(cairo_t* cr, double x, double y);
void __real_cairo_line_to(cairo_t* cr, double x, double y);
void __real_cairo_translate(cairo_t* cr, double tx, double ty);
void __real_cairo_set_line_width(cairo_t* cr, double width);
void __real_cairo_set_font_size(cairo_t* cr, double size);
void __real_cairo_show_glyphs(cairo_t* cr, const cairo_glyph_t* glyphs, int count);
cairo_pattern_t* __real_cairo_pattern_create_linear(double x0, double y0, double x1, double y1);
void __real_cairo_pattern_add_color_stop_rgba(cairo_pattern_t* pattern, double offset, double red,
                                              double green, double blue, double alpha);
void __real_cairo_set_source_rgba(cairo_t* cr, double red, double green, double blue, double alpha);
void __real_cairo_set_source_surface(cairo_t* cr, cairo_surface_t* surface, double x, double y);
cairo_surface_t* __real_cairo_surface_create_for_rectangle(cairo_surface_t* target, double x,
                                                           double y, double width, double height);
void __real_cairo_paint_with_alpha(cairo_t* cr, double alpha);
void __real_cairo_fill(cairo_t* cr);
void __real_cairo_stroke(cairo_t* cr);
void __real_cairo_clip(cairo_t* cr);
void __real_cairo_paint(cairo_t* cr);
void __real_cairo_restore(cairo_t* cr);
void __real_cairo_set_source(cairo_t* cr, cairo_pattern_t* source);
void __real_cairo_set_font_face(cairo_t* cr, cairo_font_face_t* font_face);
void __real_cairo_push_group(cairo_t* cr);
void __real_cairo_pop_group_to_source(cairo_t* cr);
}

namespace {

// The largest magnitude a 24.8 fixed-point device coordinate holds.
constexpr double kDeviceLimit = 8388607.0;

// Does not return, so a wrapper reaches the real call only with values that passed its checks.
[[noreturn]] void fault(const char* call, const char* what, double value) {
  std::fprintf(stderr, "%s: %s is %g, out of what Cairo can take\n", call, what, value);
  std::abort();
}

// Rejects NaN and both infinities. The range checks below run it first on the values they are
// given.
void finite(const char* call, std::initializer_list<double> values) {
  for (const double v : values) {
    if (!std::isfinite(v)) fault(call, "an argument", v);
  }
}

// Checks the point as given, then where the current matrix puts it. Under a scale of 1000, an x of
// 9000 is finite but lands at 9000000, beyond the limit. The coordinates are the function's own
// copies, so the caller still passes user-space values to Cairo.
void devicePoint(const char* call, cairo_t* cr, double x, double y) {
  finite(call, {x, y});
  cairo_user_to_device(cr, &x, &y);
  // The comparison is negated so that NaN faults too: finite input can still overflow inside the
  // transform, and any comparison with NaN is false.
  if (!(std::fabs(x) <= kDeviceLimit)) fault(call, "a device x", x);
  if (!(std::fabs(y) <= kDeviceLimit)) fault(call, "a device y", y);
}

// Uses the matrix without its translation, so scaling counts and position does not. Under a scale
// of 3 by 2, a length of 10 becomes 30 and 20, and a fault reports the larger.
void deviceLength(const char* call, cairo_t* cr, double length) {
  finite(call, {length});
  double dx = length, dy = length;
  cairo_user_to_device_distance(cr, &dx, &dy);
  if (!(std::fabs(dx) <= kDeviceLimit && std::fabs(dy) <= kDeviceLimit)) {
    fault(call, "a device length", std::fmax(std::fabs(dx), std::fabs(dy)));
  }
}

// The finite check has to come first, because NaN is neither below 0 nor above 1 and would pass
// the loop. Both ends of the range are accepted.
void unitRange(const char* call, std::initializer_list<double> values) {
  finite(call, values);
  for (const double v : values) {
    if (v < 0 || v > 1) fault(call, "a colour component or alpha", v);
  }
}

// The first call that puts Cairo into an error state is the one to report: later calls
// only inherit the status.
void succeeded(const char* call, cairo_t* cr) {
  const cairo_status_t status = cairo_status(cr);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "%s left Cairo in error: %s\n", call, cairo_status_to_string(status));
    std::abort();
  }
}

}  // namespace

extern "C" {

// Testing two opposite corners works for negative widths and heights as well. If adding the size
// overflows to infinity, the finite check inside devicePoint catches it.
void __wrap_cairo_rectangle(cairo_t* cr, double x, double y, double width, double height) {
  devicePoint("cairo_rectangle", cr, x, y);
  devicePoint("cairo_rectangle", cr, x + width, y + height);
  __real_cairo_rectangle(cr, x, y, width, height);
  succeeded("cairo_rectangle", cr);
}

void __wrap_cairo_move_to(cairo_t* cr, double x, double y) {
  devicePoint("cairo_move_to", cr, x, y);
  __real_cairo_move_to(cr, x, y);
  succeeded("cairo_move_to", cr);
}

void __wrap_cairo_line_to(cairo_t* cr, double x, double y) {
  devicePoint("cairo_line_to", cr, x, y);
  __real_cairo_line_to(cr, x, y);
  succeeded("cairo_line_to", cr);
}

// An offset is not itself a point, so it only has to be finite. Points given later are checked
// through the matrix it leaves behind.
void __wrap_cairo_translate(cairo_t* cr, double tx, double ty) {
  finite("cairo_translate", {tx, ty});
  __real_cairo_translate(cr, tx, ty);
  succeeded("cairo_translate", cr);
  // Two finite offsets can add up to an infinite one, such as 1e308 on top of 1e308, so the
  // accumulated matrix is read back and checked.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  finite("cairo_translate (the resulting matrix)", {m.x0, m.y0});
}

void __wrap_cairo_set_line_width(cairo_t* cr, double width) {
  deviceLength("cairo_set_line_width", cr, width);
  __real_cairo_set_line_width(cr, width);
  succeeded("cairo_set_line_width", cr);
}

void __wrap_cairo_set_font_size(cairo_t* cr, double size) {
  deviceLength("cairo_set_font_size", cr, size);
  __real_cairo_set_font_size(cr, size);
  succeeded("cairo_set_font_size", cr);
}

// Every glyph position is checked before any is drawn; a count of zero goes straight through.
void __wrap_cairo_show_glyphs(cairo_t* cr, const cairo_glyph_t* glyphs, int count) {
  for (int i = 0; i < count; ++i) devicePoint("cairo_show_glyphs", cr, glyphs[i].x, glyphs[i].y);
  __real_cairo_show_glyphs(cr, glyphs, count);
  succeeded("cairo_show_glyphs", cr);
}

cairo_pattern_t* __wrap_cairo_pattern_create_linear(double x0, double y0, double x1, double y1) {
  // Cairo refits gradients that exceed pixman's range itself; only finiteness matters here.
  finite("cairo_pattern_create_linear", {x0, y0, x1, y1});
  // There is no context here whose status could be read. A pattern that failed carries its own
  // error, which cairo_set_source passes to the context, where that call's wrapper reports it.
  return __real_cairo_pattern_create_linear(x0, y0, x1, y1);
}

void __wrap_cairo_pattern_add_color_stop_rgba(cairo_pattern_t* pattern, double offset, double red,
                                              double green, double blue, double alpha) {
  // Colour components outside 0..1 are clamped by Cairo, which is how host colours above
  // 255 are drawn; they still have to be numbers.
  finite("cairo_pattern_add_color_stop_rgba", {red, green, blue});
  // Offset and alpha are held to the range strictly, unlike the colours: a red of 1.2 passes, an
  // alpha of 1.2 aborts.
  unitRange("cairo_pattern_add_color_stop_rgba", {offset, alpha});
  __real_cairo_pattern_add_color_stop_rgba(pattern, offset, red, green, blue, alpha);
}

void __wrap_cairo_set_source_rgba(cairo_t* cr, double red, double green, double blue,
                                  double alpha) {
  finite("cairo_set_source_rgba", {red, green, blue});
  // The same split as for colour stops: only alpha must lie within 0 to 1.
  unitRange("cairo_set_source_rgba", {alpha});
  __real_cairo_set_source_rgba(cr, red, green, blue, alpha);
  succeeded("cairo_set_source_rgba", cr);
}

void __wrap_cairo_set_source_surface(cairo_t* cr, cairo_surface_t* surface, double x, double y) {
  // The pair is where the surface's origin lands in user space, so it is checked like a path
  // point.
  devicePoint("cairo_set_source_surface", cr, x, y);
  __real_cairo_set_source_surface(cr, surface, x, y);
  succeeded("cairo_set_source_surface", cr);
}

cairo_surface_t* __wrap_cairo_surface_create_for_rectangle(cairo_surface_t* target, double x,
                                                           double y, double width, double height) {
  // Without a context there is no matrix to apply and no context status to read, so the numbers
  // only have to be finite.
  finite("cairo_surface_create_for_rectangle", {x, y, width, height});
  return __real_cairo_surface_create_for_rectangle(target, x, y, width, height);
}

void __wrap_cairo_paint_with_alpha(cairo_t* cr, double alpha) {
  unitRange("cairo_paint_with_alpha", {alpha});
  __real_cairo_paint_with_alpha(cr, alpha);
  succeeded("cairo_paint_with_alpha", cr);
}

// Makes a wrapper that forwards the call and then checks the status. The parameter list must name
// the context cr, since the body uses that name. For cairo_fill it defines __wrap_cairo_fill,
// which calls __real_cairo_fill and reports as "cairo_fill".
#define CHARTVIEW_STATUS_ONLY(call, params, args) \
  void __wrap_##call params {                     \
    __real_##call args;                           \
    succeeded(#call, cr);                         \
  }
// None of these takes a number, so only the status afterwards can show a fault. Rectangle, move
// and line points were already checked when they were added to the path. An unmatched restore or
// group pop also shows up here, as an error status.
CHARTVIEW_STATUS_ONLY(cairo_fill, (cairo_t * cr), (cr))
CHARTVIEW_STATUS_ONLY(cairo_stroke, (cairo_t * cr), (cr))
CHARTVIEW_STATUS_ONLY(cairo_clip, (cairo_t * cr), (cr))
CHARTVIEW_STATUS_ONLY(cairo_paint, (cairo_t * cr), (cr))
CHARTVIEW_STATUS_ONLY(cairo_restore, (cairo_t * cr), (cr))
CHARTVIEW_STATUS_ONLY(cairo_set_source, (cairo_t * cr, cairo_pattern_t* source), (cr, source))
CHARTVIEW_STATUS_ONLY(cairo_set_font_face, (cairo_t * cr, cairo_font_face_t* face), (cr, face))
CHARTVIEW_STATUS_ONLY(cairo_push_group, (cairo_t * cr), (cr))
CHARTVIEW_STATUS_ONLY(cairo_pop_group_to_source, (cairo_t * cr), (cr))
#undef CHARTVIEW_STATUS_ONLY

}  // extern "C"
