#pragma once

// How a colour becomes the bytes of a pixel, for the pixels the walk works out itself (merged
// columns of thin bars, column lines, the columns abutting bars share) and hands a canvas as
// images or exact boxes.
//
// Two roundings, because two different things are being reproduced: a solid colour as Cairo's
// image target takes it (the pixels must be those Cairo would fill, byte for byte), and a
// colour worked out per pixel from the bars' coverages, for which Cairo has no path of its own.

#include <algorithm>
#include <cstdint>

#include "platform/color.h"
#include "render/canvas.h"

namespace chartview {

inline double unitInterval(double v) {
  return std::clamp(v, 0.0, 1.0);
}

// Straight components brought into 0..1, the alpha times `opacity`, and premultiplied.
inline Rgba premultiplied(const Color& c, double opacity) {
  const double alpha = unitInterval(c.a) * opacity;
  return {unitInterval(c.r) * alpha, unitInterval(c.g) * alpha, unitInterval(c.b) * alpha, alpha};
}

// A premultiplied 0..1 component of a solid source as Cairo's image target puts it into a
// pixel: Cairo keeps a colour in 16 bits, rounded, and Pixman composites with the upper 8.
inline std::uint32_t solidSourceByte(double v) {
  return static_cast<std::uint32_t>(static_cast<std::uint16_t>(v * 65535.0 + 0.5)) >> 8;
}

// The 32-bit premultiplied ARGB word of a pixel that a straight colour fills whole, as
// cairo_set_source_rgba and a fill of that pixel leave it over a transparent one.
inline std::uint32_t solidSourcePixel(const Rgba& straight) {
  const double alpha = unitInterval(straight.alpha);
  return solidSourceByte(alpha) << 24 | solidSourceByte(unitInterval(straight.red) * alpha) << 16 |
         solidSourceByte(unitInterval(straight.green) * alpha) << 8 |
         solidSourceByte(unitInterval(straight.blue) * alpha);
}

// A premultiplied 0..1 component the walk has worked out for one pixel, to the nearest 255th:
// the rounding Pixman's gradients take for the colour they work out per pixel. Not Cairo's
// for a solid fill (solidSourceByte), from which it differs for about a quarter of all values.
inline std::uint32_t nearestByte(double v) {
  return static_cast<std::uint32_t>(unitInterval(v) * 255 + 0.5);
}

// Where along a vertical gradient from `top` to `bottom` the row `y` lies, 0..1.
inline double gradientFraction(double y, double top, double bottom) {
  const double span = bottom - top;
  return span != 0 ? unitInterval((y - top) / span) : 0.0;
}

}  // namespace chartview
