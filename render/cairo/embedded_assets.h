#pragma once

// Files built into the library (see embed_file.cmake), so that nothing is read at run time.

#include <span>

namespace chartview::embedded {

std::span<const unsigned char> loadingCirclePng();

}  // namespace chartview::embedded
