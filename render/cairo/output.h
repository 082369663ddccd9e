#pragma once

// Renders a display tree into an image in memory or into a PNG or SVG file of the content
// size. A size below 1 throws std::invalid_argument; a failure to draw or write throws
// std::runtime_error, naming the file where there is one.

#include <cstdio>
#include <string>

#include "platform/display.h"
#include "render/cairo/cairo_handles.h"
#include "render/cairo/renderer.h"

namespace chartview {

// An ARGB32 image surface (premultiplied alpha) of width × height holding the tree.
// Throws std::invalid_argument for a size below 1 and std::runtime_error when Cairo fails.
SurfaceHandle renderToImage(const CairoRenderer& renderer, const Group& stage, double nowMs,
                            int width, int height);

void writePng(const CairoRenderer& renderer, const Group& stage, double nowMs, int width,
              int height, const std::string& path);
void writeSvg(const CairoRenderer& renderer, const Group& stage, double nowMs, int width,
              int height, const std::string& path);
// SVG when the path ends in ".svg" (in any case), PNG otherwise.
void writeImage(const CairoRenderer& renderer, const Group& stage, double nowMs, int width,
                int height, const std::string& path);
// The same into a file open for writing, the kind chosen by `name`, which the messages give.
// Whoever opened the file closes it, and only a close that succeeds completes it.
void writeImage(const CairoRenderer& renderer, const Group& stage, double nowMs, int width,
                int height, std::FILE* file, const std::string& name);

}  // namespace chartview
