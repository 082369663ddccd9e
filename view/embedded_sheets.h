#pragma once

// The image sheets' pixels built into a library without its renderer (see embed_file.cmake).

#include <span>

namespace chartview::embedded {

std::span<const unsigned char> loadingCircleRgba();

}  // namespace chartview::embedded
