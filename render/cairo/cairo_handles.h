/*
 * Ties one reference to a Cairo object to a C++ scope: a handle takes over the reference it is
 * built from and drops it when reset or destroyed.
 */
#pragma once

// Owning handles for the Cairo objects the renderer and its callers create.

#include <cairo.h>

#include <memory>

namespace chartview {

// The pointer's type picks the overload; unique_ptr never calls it for null. Each call drops one
// reference only, so a surface still set as a context's source outlives its handle.
struct CairoRelease {
  void operator()(cairo_t* p) const { cairo_destroy(p); }
  void operator()(cairo_surface_t* p) const { cairo_surface_destroy(p); }
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
  void operator()(cairo_font_face_t* p) const { cairo_font_face_destroy(p); }
  void operator()(cairo_font_options_t* p) const { cairo_font_options_destroy(p); }
};

using ContextHandle = std::unique_ptr<cairo_t, CairoRelease>;
using SurfaceHandle = std::unique_ptr<cairo_surface_t, CairoRelease>;
using PatternHandle = std::unique_ptr<cairo_pattern_t, CairoRelease>;
using FontFaceHandle = std::unique_ptr<cairo_font_face_t, CairoRelease>;
using FontOptionsHandle = std::unique_ptr<cairo_font_options_t, CairoRelease>;

}  // namespace chartview
