// The sheet's pixels built into a library without its renderer are the PNG as this library
// decodes it: redrawing the PNG without writing them again (the loading_circle_rgba target)
// fails here.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "render/cairo/embedded_assets.h"
#include "render/cairo/image_sheets.h"
#include "support/test_files.h"

namespace chartview {
namespace {

TEST(LoadingCirclePixels, TheBuiltInPixelsAreThePngDecoded) {
  const SurfaceHandle png = decodePng(embedded::loadingCirclePng(), "LoadingCircle.png");
  const int width = cairo_image_surface_get_width(png.get());
  const int height = cairo_image_surface_get_height(png.get());
  const int stride = cairo_image_surface_get_stride(png.get());
  const unsigned char* data = cairo_image_surface_get_data(png.get());
  std::string expected = std::to_string(width) + " " + std::to_string(height) + "\n";
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t p;
      std::memcpy(&p, data + y * stride + x * 4, 4);
      expected += static_cast<char>(p >> 16);
      expected += static_cast<char>(p >> 8);
      expected += static_cast<char>(p);
      expected += static_cast<char>(p >> 24);
    }
  }
  const std::string built =
      testing::readFile(std::string(CHARTVIEW_SOURCE_DIR) + "/assets/LoadingCircle.rgba");
  EXPECT_TRUE(built == expected) << "run the loading_circle_rgba target";
}

}  // namespace
}  // namespace chartview
