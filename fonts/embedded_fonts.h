#pragma once

// The font files built into the library (see cmake/embed_file.cmake), so that measuring and
// drawing text reads no file of the machine. Which files they are is chosen at build time.

#include <span>

namespace chartview::embedded {

std::span<const unsigned char> regularFont();
std::span<const unsigned char> boldFont();

}  // namespace chartview::embedded
