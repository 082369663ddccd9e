#include "platform/pixel_order.h"

#include <bit>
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

// A whole row a word at a time, with nothing between loads and stores that the compiler
// cannot keep in vector registers.
template <class Convert>
void convertRows(unsigned char* pixels, int width, int height, std::size_t stride,
                 Convert convert) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  for (int row = 0; row < height; ++row) {
    unsigned char* p = pixels + static_cast<std::size_t>(row) * stride;
    for (std::size_t offset = 0; offset < rowBytes; offset += 4) {
      std::uint32_t word;
      std::memcpy(&word, p + offset, 4);
      word = convert(word);
      std::memcpy(p + offset, &word, 4);
    }
  }
}

}  // namespace

void argbWordsToBytes(unsigned char* pixels, int width, int height, std::size_t stride,
                      PixelBytes order) {
  if (width <= 0 || height <= 0) return;
  if (order == PixelBytes::Bgra) {
    // A little-endian ARGB word already lies in memory as B, G, R, A.
    if constexpr (std::endian::native == std::endian::little) return;
    convertRows(pixels, width, height, stride,
                [](std::uint32_t argb) { return littleEndian(argb); });
    return;
  }
  convertRows(pixels, width, height, stride,
              [](std::uint32_t argb) { return littleEndian(swapRedAndBlue(argb)); });
}

}  // namespace chartview
