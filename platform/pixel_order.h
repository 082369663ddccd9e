#pragma once

// A frame drawn as native-endian 32-bit ARGB words (premultiplied), handed over in the byte
// order a host asked for.

#include <cstddef>

namespace chartview {

enum class PixelBytes { Rgba, Bgra };

// Rewrites `height` rows of `width` pixels, `stride` bytes apart, in place: each word's
// channels become four bytes in the order asked for.
void argbWordsToBytes(unsigned char* pixels, int width, int height, std::size_t stride,
                      PixelBytes order);

}  // namespace chartview
