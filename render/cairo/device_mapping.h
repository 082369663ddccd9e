#pragma once

// How the context's user space lies on the device's pixels, where drawing works pixel column
// by pixel column: a scale and a shift on each axis, and the current clip in device pixels.

#include <cairo.h>

#include <optional>

#include "platform/box.h"

namespace chartview {

struct DeviceMapping {
  double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;  // user to device
  Box clip;                                                 // device pixels

  // None when user space is rotated or skewed against the pixel grid, or flattened.
  static std::optional<DeviceMapping> of(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || m.xx == 0 || m.yy == 0) return std::nullopt;
    DeviceMapping mapping{m.xx, m.yy, m.x0, m.y0, {}};
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &mapping.clip.xMin, &mapping.clip.yMin, &mapping.clip.xMax,
                       &mapping.clip.yMax);
    cairo_restore(cr);
    return mapping;
  }
};

}  // namespace chartview
