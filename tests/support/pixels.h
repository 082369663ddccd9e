/*
 * Channel values are unpacked from a surface's raw bytes one pixel at a time, and two images match
 * only if their sizes and all four channels agree exactly.
 */
#pragma once

// Reading the pixels of Cairo image surfaces (ARGB32, premultiplied alpha), for tests.

#include <cairo.h>

#include <cstdint>
#include <cstring>

namespace chartview::testing {

struct Pixel {
  int r, g, b, a;  // premultiplied, 0..255
};

inline Pixel pixelAt(cairo_surface_t* image, int x, int y) {
  // The stride is in bytes and may exceed 4 * width, so rows can't be found from the width.
  const unsigned char* row =
      cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
  std::uint32_t argb;
  std::memcpy(&argb, row + 4 * x, 4);
  // The word is in native byte order, alpha topmost: 0x80800000 gives a = 128, r = 128.
  return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
          static_cast<int>(argb & 0xFF), static_cast<int>(argb >> 24)};
}

inline int widthOf(cairo_surface_t* image) {
  return cairo_image_surface_get_width(image);
}
inline int heightOf(cairo_surface_t* image) {
  return cairo_image_surface_get_height(image);
}

inline bool samePixels(cairo_surface_t* a, cairo_surface_t* b) {
  // Sizes go first: the loops run over a's size and would otherwise read outside a smaller b.
  if (widthOf(a) != widthOf(b) || heightOf(a) != heightOf(b)) return false;
  for (int y = 0; y < heightOf(a); ++y) {
    for (int x = 0; x < widthOf(a); ++x) {
      const Pixel p = pixelAt(a, x, y), q = pixelAt(b, x, y);
      if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) return false;
    }
  }
  return true;
}

}  // namespace chartview::testing
