// Here: PNG bytes decoded from memory through Cairo, and the one sheet the app ships, the
// loading circle.

#include "render/cairo/image_sheets.h"

#include <cstring>
#include <stdexcept>

#include "render/cairo/embedded_assets.h"

namespace chartview {

namespace {

struct ByteReader {
  std::span<const unsigned char> bytes;
  std::size_t offset = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
  auto& reader = *static_cast<ByteReader*>(closure);
  // The offset never passes the end, so the subtraction cannot wrap; asking for 8 bytes with 5
  // left fails without copying.
  if (reader.bytes.size() - reader.offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader.bytes.data() + reader.offset, length);
  reader.offset += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

SurfaceHandle decodePng(std::span<const unsigned char> bytes, std::string_view what) {
  ByteReader reader{bytes};
  SurfaceHandle surface(cairo_image_surface_create_from_png_stream(readBytes, &reader));
  const cairo_status_t status = cairo_surface_status(surface.get());
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot decode image " + std::string(what) + ": " +
                             cairo_status_to_string(status));
  }
  return surface;
}

cairo_surface_t* ImageSheets::find(std::string_view name) const {
  constexpr std::string_view kLoadingCircle = "LoadingCircle.png";
  if (name != kLoadingCircle) return nullptr;
  if (!loadingCircle_) loadingCircle_ = decodePng(embedded::loadingCirclePng(), kLoadingCircle);
  return loadingCircle_.get();
}

}  // namespace chartview
