// The byte rules the walk works pixels out with, held to what Cairo itself draws: the solid
// rule to every 16-bit step of a component (and either side of each rounding edge), the
// per-pixel rule to Cairo's gradients, and the two apart, so that neither can stand in for
// the other.

#include "render/colour_bytes.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "render/cairo/cairo_handles.h"

namespace chartview {
namespace {

std::uint32_t wordAt(cairo_surface_t* image, int x, int y) {
  std::uint32_t word;
  std::memcpy(
      &word,
      cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image) + x * 4, 4);
  return word;
}

// Every value a component can take to 16 bits, and the values just either side of the
// point where its rounding turns.
std::vector<double> componentValues() {
  std::vector<double> values;
  for (int k = 0; k <= 65535; ++k) {
    values.push_back(k / 65535.0);
    if (k < 65535) {
      values.push_back((k + 0.4999) / 65535.0);
      values.push_back((k + 0.5001) / 65535.0);
    }
  }
  return values;
}

TEST(ColourBytes, ASolidComponentIsTheByteCairoFillsAPixelWith) {
  const std::vector<double> values = componentValues();
  const int count = static_cast<int>(values.size()), width = 1024;
  // Each value as a colour component at (x, 2 y), as an alpha below it.
  const SurfaceHandle image(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, 2 * (count / width + 1)));
  const ContextHandle cr(cairo_create(image.get()));
  for (int i = 0; i < count; ++i) {
    const int x = i % width, y = 2 * (i / width);
    cairo_set_source_rgba(cr.get(), values[i], 0, 0, 1);
    cairo_rectangle(cr.get(), x, y, 1, 1);
    cairo_fill(cr.get());
    cairo_set_source_rgba(cr.get(), 0, 0, 1, values[i]);
    cairo_rectangle(cr.get(), x, y + 1, 1, 1);
    cairo_fill(cr.get());
  }
  cairo_surface_flush(image.get());
  long wrong = 0;
  std::string first;
  for (int i = 0; i < count; ++i) {
    const int x = i % width, y = 2 * (i / width);
    const std::uint32_t red = wordAt(image.get(), x, y) >> 16 & 255;
    const std::uint32_t alpha = wordAt(image.get(), x, y + 1) >> 24;
    if (red != solidSourceByte(values[i]) || alpha != solidSourceByte(values[i])) {
      if (first.empty()) first = std::to_string(values[i]);
      ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0) << "first at " << first;
}

TEST(ColourBytes, AStraightColourIsThePixelCairoFillsWithIt) {
  // Premultiplied as Cairo does, out-of-range components brought into 0..1.
  std::vector<Rgba> colours;
  for (int i = 0; i <= 10'000; ++i) {
    const double v = i / 10'000.0;
    colours.push_back(
        {v, 1 - v, (i * 7919 % 10'001) / 10'000.0, (i * 104'729 % 10'001) / 10'000.0});
  }
  colours.push_back({1.5, -0.25, 0.5, 0.75});
  colours.push_back({0.3, 0.6, 0.9, 2});
  const int width = static_cast<int>(colours.size());
  const SurfaceHandle image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, 1));
  const ContextHandle cr(cairo_create(image.get()));
  for (int i = 0; i < width; ++i) {
    const Rgba& c = colours[i];
    cairo_set_source_rgba(cr.get(), c.red, c.green, c.blue, c.alpha);
    cairo_rectangle(cr.get(), i, 0, 1, 1);
    cairo_fill(cr.get());
  }
  cairo_surface_flush(image.get());
  long wrong = 0;
  for (int i = 0; i < width; ++i)
    wrong += wordAt(image.get(), i, 0) != solidSourcePixel(colours[i]);
  EXPECT_EQ(wrong, 0);
}

TEST(ColourBytes, APerPixelComponentRoundsAsCairosGradientsDo) {
  // An opaque gradient from black to red, sampled at each row's centre: Cairo keeps the
  // stops to 16 bits and the positions in fixed point first, so a few rows fall a byte to the
  // other side of a rounding edge; the solid rule, which floors, is a byte off for about a
  // quarter of them.
  long rows = 0, nearestWrong = 0, solidWrong = 0;
  int largest = 0;
  for (const int height : {7, 100, 255, 1000, 3001, 10'001}) {
    const SurfaceHandle image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, height));
    const ContextHandle cr(cairo_create(image.get()));
    const PatternHandle gradient(cairo_pattern_create_linear(0, 0, 0, height));
    cairo_pattern_add_color_stop_rgba(gradient.get(), 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(gradient.get(), 1, 1, 0, 0, 1);
    cairo_set_source(cr.get(), gradient.get());
    cairo_paint(cr.get());
    cairo_surface_flush(image.get());
    for (int y = 0; y < height; ++y) {
      const auto drawn = static_cast<int>(wordAt(image.get(), 0, y) >> 16 & 255);
      const double t = gradientFraction(y + 0.5, 0, height);
      const auto nearest = static_cast<int>(nearestByte(t));
      ++rows;
      nearestWrong += drawn != nearest;
      solidWrong += drawn != static_cast<int>(solidSourceByte(t));
      largest = std::max(largest, std::abs(drawn - nearest));
    }
  }
  EXPECT_LE(largest, 1);
  EXPECT_LT(nearestWrong * 20, rows) << nearestWrong << " of " << rows;
  EXPECT_GT(solidWrong * 8, rows) << solidWrong << " of " << rows;
}

}  // namespace
}  // namespace chartview
