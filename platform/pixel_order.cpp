// The reorder written once for both forms, in place and while copying, and compiled twice on
// x86-64 Linux so that a processor with 256-bit vectors takes the wider loop.

#include "platform/pixel_order.h"

#include <cstdint>
#include <cstring>

namespace chartview {

namespace {

// The word whose little-endian bytes are R, G, B, A: blue and red change places.
constexpr std::uint32_t swapRedAndBlue(std::uint32_t argb) {
  return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

constexpr std::uint32_t littleEndian(std::uint32_t word) {
  if constexpr (std::endian::native == std::endian::little) return word;
  return (word >> 24) | ((word >> 8) & 0xFF00u) | ((word << 8) & 0xFF0000u) | (word << 24);
}

std::uint32_t asBytes(std::uint32_t argb, PixelBytes order) {
  return littleEndian(order == PixelBytes::Rgba ? swapRedAndBlue(argb) : argb);
}

// Rows a word at a time, with nothing between loads and stores that the compiler cannot keep
// in vector registers. Inlined into each caller: the one rewriting in place reads and writes
// the same words, which vectorises as it is.
template <PixelBytes order>
inline void convertRows(const unsigned char* from, std::size_t fromStride, unsigned char* to,
                        std::size_t toStride, int width, int height) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  for (int row = 0; row < height; ++row) {
    const unsigned char* in = from + static_cast<std::size_t>(row) * fromStride;
    unsigned char* out = to + static_cast<std::size_t>(row) * toStride;
    for (std::size_t offset = 0; offset < rowBytes; offset += 4) {
      std::uint32_t word;
      std::memcpy(&word, in + offset, 4);
      word = asBytes(word, order);
      std::memcpy(out + offset, &word, 4);
    }
  }
}

}  // namespace

// Baseline x86-64 has 128-bit vectors only, where the shifts and masks, not memory, bound the
// loop; the 256-bit form, chosen as the library loads where the processor has it, makes the
// reorder cost about what a plain copy costs.
#if defined(__x86_64__) && defined(__linux__)
#define CHARTVIEW_WIDEST_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define CHARTVIEW_WIDEST_VECTORS
#endif

CHARTVIEW_WIDEST_VECTORS
void argbWordsToBytes(unsigned char* pixels, int width, int height, std::size_t stride,
                      PixelBytes order) {
  if (width <= 0 || height <= 0 || argbWordsAreBytesOf(order)) return;
  if (order == PixelBytes::Rgba) {
    convertRows<PixelBytes::Rgba>(pixels, stride, pixels, stride, width, height);
  } else {
    convertRows<PixelBytes::Bgra>(pixels, stride, pixels, stride, width, height);
  }
}

// The two never overlap: promised to the compiler, which would otherwise test each row for it
// or leave the loop scalar.
CHARTVIEW_WIDEST_VECTORS
void copyArgbWordsAsBytes(const unsigned char* __restrict from, std::size_t fromStride,
                          unsigned char* __restrict to, std::size_t toStride, int width, int height,
                          PixelBytes order) {
  if (width <= 0 || height <= 0) return;
  if (argbWordsAreBytesOf(order)) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
      std::memcpy(to + static_cast<std::size_t>(row) * toStride,
                  from + static_cast<std::size_t>(row) * fromStride, rowBytes);
    }
  } else if (order == PixelBytes::Rgba) {
    convertRows<PixelBytes::Rgba>(from, fromStride, to, toStride, width, height);
  } else {
    convertRows<PixelBytes::Bgra>(from, fromStride, to, toStride, width, height);
  }
}

}  // namespace chartview
