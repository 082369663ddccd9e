#pragma once

// Writes an image surface as PNG, tuned for charts: large areas of one colour compress well
// at deflate's fastest level once each row is stored as its difference to the row above.
// ISA-L's deflate does that level several times faster than zlib, and an opaque frame (every
// frame of a chart on its background) goes out as RGB, a quarter fewer bytes to filter and
// compress. A session writing frames waits for this.

#include <cairo.h>

#include <string>
#include <vector>

namespace chartview {

// `image` is an ARGB32 or RGB24 image surface; the file decodes to the same pixels (the
// premultiplied ones Cairo reads back from it). Throws std::runtime_error when the surface
// has another format or the encoder fails.
std::vector<unsigned char> encodePng(cairo_surface_t* image);

// The same, into a file. Throws std::runtime_error naming the file when it cannot be written.
void writePngFile(cairo_surface_t* image, const std::string& path);

}  // namespace chartview
