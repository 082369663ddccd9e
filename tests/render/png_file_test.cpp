// The PNG writer against two decoders: libpng gives the straight pixels the file holds, and
// Cairo reading the file back must give the very pixels that were written.

#include "render/cairo/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "render/cairo/cairo_handles.h"
#include "support/pixels.h"

namespace chartview {
namespace {

using testing::pixelAt;

// Exercises encodePng from surface to bytes and back. Each test fills a Cairo image, encodes it,
// reads the colour type byte to see whether alpha was kept, and decodes the bytes again. Cairo's
// decoder returns a premultiplied surface to set beside the source, while libpng's returns a
// Decoded with unpremultiplied values. Pixels are written straight into surface memory, so the
// tests flush before writing and mark the surface dirty before it is encoded.
struct Decoded {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // straight, as the file holds it
};

// When the header can't be read, the result keeps width and height 0, so a caller that asserts the
// size stops before indexing the empty vector.
Decoded decodeWithLibpng(const std::vector<unsigned char>& png) {
  png_image image;
  // The simplified libpng API needs a zeroed struct with its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  Decoded out;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
    ADD_FAILURE() << image.message;
    return out;
  }
  // The format must be set before PNG_IMAGE_SIZE, which computes the buffer from it. RGBA takes 4
  // bytes a pixel even for an RGB file, so 5x1 needs 20 bytes.
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    ADD_FAILURE() << image.message;
  }
  return out;
}

SurfaceHandle decodeWithCairo(const std::vector<unsigned char>& png) {
  struct Reader {
    const std::vector<unsigned char>& bytes;
    std::size_t at = 0;
  } reader{png};
  return SurfaceHandle(cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* data, unsigned int length) {
        auto& r = *static_cast<Reader*>(closure);
        // `at` never passes the size, so the unsigned subtraction can't wrap. Running out of bytes
        // makes Cairo return a surface in an error state, which shows in cairo_surface_status.
        if (r.bytes.size() - r.at < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, r.bytes.data() + r.at, length);
        r.at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader));
}

int colourType(const std::vector<unsigned char>& png) {
  // 8 + 4 + 4 + 8 bytes put the bit depth at 24 and the colour type at 25. at() throws if the
  // output is shorter than that.
  return png.at(25);  // in IHDR, after the signature, the chunk's length and type, the size
}

void setPixel(cairo_surface_t* image, int x, int y, std::uint32_t argb) {
  unsigned char* row =
      cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
  // Cairo keeps these pixels as native-endian 32-bit words, so copying the whole word is right on
  // either byte order. Rows are found by stride, which need not equal 4 * width.
  std::memcpy(row + 4 * x, &argb, 4);
}

std::uint32_t argb(unsigned a, unsigned r, unsigned g, unsigned b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// Every alpha beside every component it can premultiply, so that each rounding is met.
SurfaceHandle everyPremultipliedPixel() {
  SurfaceHandle image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 256));
  cairo_surface_flush(image.get());
  for (unsigned a = 0; a < 256; ++a) {
    for (unsigned c = 0; c < 256; ++c) {
      // Premultiplied components may not exceed alpha, and all three formulas stay within 0 to a.
      // For a = 100 and c = 30 they give r = 30, g = 70 and b = 210 % 101 = 8.
      const unsigned r = std::min(c, a);
      setPixel(image.get(), static_cast<int>(c), static_cast<int>(a),
               argb(a, r, a - r, (c * 7) % (a + 1)));
    }
  }
  cairo_surface_mark_dirty(image.get());
  return image;
}

TEST(PngFile, TranslucentPixelsComeBackAsTheyWere) {
  const SurfaceHandle image = everyPremultipliedPixel();
  const std::vector<unsigned char> png = encodePng(image.get());
  EXPECT_EQ(colourType(png), 6);  // RGBA

  const SurfaceHandle back = decodeWithCairo(png);
  ASSERT_EQ(cairo_surface_status(back.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_TRUE(testing::samePixels(image.get(), back.get()));

  // The straight values are those the exact rounding gives.
  const Decoded decoded = decodeWithLibpng(png);
  ASSERT_EQ(decoded.width, 256);
  ASSERT_EQ(decoded.height, 256);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const testing::Pixel p = pixelAt(image.get(), x, y);
      // Adding half of alpha rounds to nearest: c = 30 at alpha 100 gives (7650 + 50) / 100 = 77.
      // Alpha 0 is handled apart to avoid dividing by zero.
      const auto straight = [&](int c) { return p.a == 0 ? 0 : (c * 255 + p.a / 2) / p.a; };
      const unsigned char* q = decoded.rgba.data() + 4 * (y * 256 + x);
      ASSERT_EQ(q[0], straight(p.r)) << x << "," << y;
      ASSERT_EQ(q[1], straight(p.g)) << x << "," << y;
      ASSERT_EQ(q[2], straight(p.b)) << x << "," << y;
      ASSERT_EQ(q[3], p.a) << x << "," << y;
    }
  }
}

// An opaque frame goes out as RGB; sizes that end a band short, and noise that compresses
// to more than the first guess at the output's size, come back whole.
TEST(PngFile, OpaqueFramesGoOutAsRgbAndComeBackWhole) {
  struct Case {
    cairo_format_t format;
    int width, height;
    bool noise;
  };
  const Case cases[] = {
      {CAIRO_FORMAT_ARGB32, 1080, 37, false},
      {CAIRO_FORMAT_RGB24, 5, 1, false},
      {CAIRO_FORMAT_ARGB32, 640, 480, true},
  };
  // A fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    SurfaceHandle image(cairo_image_surface_create(c.format, c.width, c.height));
    cairo_surface_flush(image.get());
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const std::uint32_t colour = c.noise ? static_cast<std::uint32_t>(random())
                                             : argb(0, (x * 3) & 255, y & 255, (x / 100) * 20);
        // Forcing alpha to 255 makes any random colour a valid premultiplied pixel and keeps the
        // image opaque.
        setPixel(image.get(), x, y, 0xFF000000u | colour);
      }
    }
    cairo_surface_mark_dirty(image.get());
    const std::vector<unsigned char> png = encodePng(image.get());
    // Two of the cases are ARGB32, so RGB output here has to follow from the pixels' alpha and not
    // from the surface format.
    EXPECT_EQ(colourType(png), 2);
    const Decoded decoded = decodeWithLibpng(png);
    ASSERT_EQ(decoded.width, c.width);
    ASSERT_EQ(decoded.height, c.height);
    const SurfaceHandle back = decodeWithCairo(png);
    ASSERT_EQ(cairo_surface_status(back.get()), CAIRO_STATUS_SUCCESS);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const testing::Pixel p = pixelAt(image.get(), x, y), q = pixelAt(back.get(), x, y);
        ASSERT_TRUE(p.r == q.r && p.g == q.g && p.b == q.b && q.a == 255) << x << "," << y;
      }
    }
  }
}

TEST(PngFile, OneTranslucentPixelKeepsTheAlphaChannel) {
  SurfaceHandle image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40));
  cairo_t* cr = cairo_create(image.get());
  cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(image.get());
  // The translucent pixel is the last one in memory, so a search for alpha has to reach the very
  // end to find it. Its components stay below 128, as premultiplication demands.
  setPixel(image.get(), 39, 39, argb(128, 10, 20, 30));
  cairo_surface_mark_dirty(image.get());
  const std::vector<unsigned char> png = encodePng(image.get());
  EXPECT_EQ(colourType(png), 6);
  const SurfaceHandle back = decodeWithCairo(png);
  EXPECT_TRUE(testing::samePixels(image.get(), back.get()));
}

}  // namespace
}  // namespace chartview
