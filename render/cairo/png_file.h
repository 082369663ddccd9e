#pragma once

// Writes an image surface to a PNG file with libpng, tuned for charts: large areas of one
// colour compress well at deflate's fastest level once each row is stored as its difference
// to the row above. The file is about twice the size Cairo's own writer makes, written in
// about a third of the time, which is what a session writing frames waits for.

#include <cairo.h>

#include <string>

namespace chartview {

// `image` is an ARGB32 or RGB24 image surface. Throws std::runtime_error naming the file
// when it cannot be written.
void writePngFile(cairo_surface_t* image, const std::string& path);

}  // namespace chartview
