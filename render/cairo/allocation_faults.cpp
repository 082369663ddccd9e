// Here: Cairo's store of freed clips filled when a renderer is made, with clips whose making
// shows whether it failed.

#include "render/cairo/allocation_faults.h"

#include <array>

#include "render/cairo/cairo_handles.h"

namespace chartview {

void storeSpareCairoClips() {
  // Cairo 1.16 keeps up to 16 freed clips for the whole process.
  constexpr std::size_t kStoredClips = 16;
  const SurfaceHandle surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 2, 2));
  std::array<ContextHandle, kStoredClips> contexts;
  for (ContextHandle& cr : contexts) {
    cr.reset(cairo_create(surface.get()));
    // A fresh context's first clip is made without a copy: when it cannot be allocated the
    // context clips everything away, which its extents show. A clip smaller than the surface
    // is kept as a clip, not dropped as covering it all.
    cairo_rectangle(cr.get(), 0, 0, 1, 1);
    cairo_clip(cr.get());
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr.get(), &x0, &y0, &x1, &y1);
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS || !(x1 > x0)) throw std::bad_alloc();
  }
  // The contexts go here, and their clips into Cairo's store.
}

}  // namespace chartview
