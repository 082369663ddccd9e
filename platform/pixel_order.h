#pragma once

// A frame drawn as native-endian 32-bit ARGB words (premultiplied), handed over in the byte
// order a host asked for.

#include <bit>
#include <cstddef>

namespace chartview {

enum class PixelBytes { Rgba, Bgra };

// Whether native ARGB words already lie in memory as the bytes of `order`, so that a frame
// needs no reordering.
constexpr bool argbWordsAreBytesOf(PixelBytes order) {
  return order == PixelBytes::Bgra && std::endian::native == std::endian::little;
}

// Rewrites `height` rows of `width` pixels, `stride` bytes apart, in place: each word's
// channels become four bytes in the order asked for.
void argbWordsToBytes(unsigned char* pixels, int width, int height, std::size_t stride,
                      PixelBytes order);

// The same rewrite made while copying: rows of words from `from` (`fromStride` bytes apart)
// land in `to` (`toStride` bytes apart) as bytes in the order asked for, in one pass over
// each. The two must not overlap; the bytes after each row in `to` are left as they are.
void copyArgbWordsAsBytes(const unsigned char* from, std::size_t fromStride, unsigned char* to,
                          std::size_t toStride, int width, int height, PixelBytes order);

}  // namespace chartview
