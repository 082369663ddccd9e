// Writes the loading indicator's sheet as the pixels a library without an image decoder
// draws: assets/LoadingCircle.png decoded as Cairo decodes it, premultiplied, four bytes a
// pixel (red, green, blue, alpha), row after row, after a header line "WIDTH HEIGHT\n".
//
// Usage: loading_circle_pixels INPUT.png OUTPUT.rgba

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: loading_circle_pixels INPUT.png OUTPUT.rgba\n");
    return 2;
  }
  cairo_surface_t* sheet = cairo_image_surface_create_from_png(argv[1]);
  if (cairo_surface_status(sheet) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "loading_circle_pixels: cannot read %s\n", argv[1]);
    return 1;
  }
  const int width = cairo_image_surface_get_width(sheet);
  const int height = cairo_image_surface_get_height(sheet);
  const int stride = cairo_image_surface_get_stride(sheet);
  const unsigned char* data = cairo_image_surface_get_data(sheet);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::fprintf(stderr, "loading_circle_pixels: cannot write %s\n", argv[2]);
    return 1;
  }
  std::fprintf(out, "%d %d\n", width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t p;
      std::memcpy(&p, data + y * stride + x * 4, 4);
      const unsigned char rgba[4] = {
          static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
          static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 24)};
      std::fwrite(rgba, 1, 4, out);
    }
  }
  cairo_surface_destroy(sheet);
  return std::fclose(out) == 0 ? 0 : 1;
}
