// Here: the size check, PNG or SVG chosen by the name's suffix, and Cairo's statuses turned
// into errors that say what could not be made.

#include "render/cairo/output.h"

#include <cairo-svg.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

#include "render/cairo/png_file.h"

namespace chartview {

namespace {

void checkSize(int width, int height) {
  if (width < 1 || height < 1) {
    throw std::invalid_argument("image size must be at least 1 x 1, not " + std::to_string(width) +
                                " x " + std::to_string(height));
  }
}

void check(cairo_status_t status, const std::string& what) {
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(what + ": " + cairo_status_to_string(status));
  }
}

// Draws into the surface and reports what went wrong, if anything, as a Cairo status.
cairo_status_t drawInto(cairo_surface_t* surface, const CairoRenderer& renderer, const Group& stage,
                        double nowMs) {
  // The context is destroyed on return, so it is gone before a caller finishes or reads the
  // surface.
  const ContextHandle cr(cairo_create(surface));
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return cairo_status(cr.get());
  renderer.draw(cr.get(), stage, nowMs);
  return cairo_status(cr.get());
}

bool endsWithSvg(const std::string& path) {
  constexpr std::string_view kSuffix = ".svg";
  // Without this, a path shorter than four characters would put the start of the comparison before
  // its beginning.
  if (path.size() < kSuffix.size()) return false;
  // Only the path's characters are lowered, as the suffix is lower case already: "a.SVG" matches.
  // The cast matters because tolower is undefined for negative char values.
  return std::equal(
      kSuffix.begin(), kSuffix.end(), path.end() - kSuffix.size(),
      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Cairo calls this with each piece of SVG output; a short write becomes a status that the surface
// keeps until it is checked.
cairo_status_t writeToFile(void* file, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<std::FILE*>(file)) == length
             ? CAIRO_STATUS_SUCCESS
             : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

SurfaceHandle renderToImage(const CairoRenderer& renderer, const Group& stage, double nowMs,
                            int width, int height) {
  checkSize(width, height);
  SurfaceHandle surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  const std::string what =
      "cannot render a " + std::to_string(width) + " x " + std::to_string(height) + " image";
  // Cairo returns a surface in an error state rather than null, for instance when the size is too
  // large or memory runs out.
  check(cairo_surface_status(surface.get()), what);
  check(drawInto(surface.get(), renderer, stage, nowMs), what);
  // Completes pending drawing, so that the caller may read the pixels directly.
  cairo_surface_flush(surface.get());
  return surface;
}

void writePng(const CairoRenderer& renderer, const Group& stage, double nowMs, int width,
              int height, const std::string& path) {
  const SurfaceHandle image = renderToImage(renderer, stage, nowMs, width, height);
  writePngFile(image.get(), path);
}

void writeSvg(const CairoRenderer& renderer, const Group& stage, double nowMs, int width,
              int height, const std::string& path) {
  checkSize(width, height);
  const std::string what = "cannot write SVG " + path;
  const SurfaceHandle svg(cairo_svg_surface_create(path.c_str(), width, height));
  check(cairo_surface_status(svg.get()), what);
  check(drawInto(svg.get(), renderer, stage, nowMs), what);
  // The file is complete only once the surface is finished; writing errors show up here.
  cairo_surface_finish(svg.get());
  check(cairo_surface_status(svg.get()), what);
}

void writeImage(const CairoRenderer& renderer, const Group& stage, double nowMs, int width,
                int height, const std::string& path) {
  if (endsWithSvg(path)) {
    writeSvg(renderer, stage, nowMs, width, height, path);
  } else {
    writePng(renderer, stage, nowMs, width, height, path);
  }
}

void writeImage(const CairoRenderer& renderer, const Group& stage, double nowMs, int width,
                int height, std::FILE* file, const std::string& name) {
  if (!endsWithSvg(name)) {
    const SurfaceHandle image = renderToImage(renderer, stage, nowMs, width, height);
    const std::string what = "cannot write PNG " + name;
    std::vector<unsigned char> png;
    // The encoder knows no file name, so its message is wrapped in one that gives it.
    try {
      png = encodePng(image.get());
    } catch (const std::runtime_error& e) {
      throw std::runtime_error(what + ": " + e.what());
    }
    if (std::fwrite(png.data(), 1, png.size(), file) != png.size()) {
      throw std::runtime_error(what + ": writing failed");
    }
    return;
  }
  checkSize(width, height);
  const std::string what = "cannot write SVG " + name;
  const SurfaceHandle svg(cairo_svg_surface_create_for_stream(writeToFile, file, width, height));
  check(cairo_surface_status(svg.get()), what);
  check(drawInto(svg.get(), renderer, stage, nowMs), what);
  // Finishing sends the remaining output through writeToFile, so the file must still be open here.
  cairo_surface_finish(svg.get());
  check(cairo_surface_status(svg.get()), what);
}

}  // namespace chartview
