#include "render/cairo/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace chartview {

namespace {

// Cairo's premultiplied pixels (native-endian words) to PNG's straight RGBA bytes, rounded
// as Cairo rounds when it writes PNG, so that reading the file back gives the same pixels.
void straightRow(const unsigned char* source, int width, bool opaque, unsigned char* out) {
  for (int x = 0; x < width; ++x) {
    std::uint32_t pixel;
    std::memcpy(&pixel, source + 4 * x, 4);
    const unsigned alpha = opaque ? 255 : pixel >> 24;
    unsigned red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    if (alpha == 0) {
      red = green = blue = 0;
    } else if (alpha != 255) {
      red = (red * 255 + alpha / 2) / alpha;
      green = (green * 255 + alpha / 2) / alpha;
      blue = (blue * 255 + alpha / 2) / alpha;
    }
    out[4 * x] = static_cast<unsigned char>(red);
    out[4 * x + 1] = static_cast<unsigned char>(green);
    out[4 * x + 2] = static_cast<unsigned char>(blue);
    out[4 * x + 3] = static_cast<unsigned char>(alpha);
  }
}

struct Closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// libpng reports failures by a long jump back here; nothing with a destructor lives between
// the setjmp and the calls that may jump.
bool encode(std::FILE* file, const unsigned char* data, int width, int height, int stride,
            bool opaque, unsigned char* row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    straightRow(data + static_cast<std::ptrdiff_t>(y) * stride, width, opaque, row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void writePngFile(cairo_surface_t* image, const std::string& path) {
  const std::string what = "cannot write PNG " + path;
  const cairo_format_t format = cairo_image_surface_get_format(image);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
    throw std::runtime_error(what + ": not an RGB image");
  }
  cairo_surface_flush(image);
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "wb"));
  if (!file) throw std::runtime_error(what + ": cannot open the file");
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 4);
  if (!encode(file.get(), cairo_image_surface_get_data(image), width, height,
              cairo_image_surface_get_stride(image), format == CAIRO_FORMAT_RGB24, row.data()) ||
      std::fflush(file.get()) != 0 || std::ferror(file.get())) {
    throw std::runtime_error(what + ": writing failed");
  }
}

}  // namespace chartview
