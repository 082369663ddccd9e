#include "platform/pixel_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace chartview {
namespace {

// Rows of native ARGB words with a stride wider than the row, so that the bytes between
// rows must come out as they went in.
struct Frame {
  int width, height;
  std::size_t stride;
  std::vector<unsigned char> bytes;

  Frame(int w, int h, std::size_t s) : width(w), height(h), stride(s), bytes(s * h, 0xEE) {
    for (int row = 0; row < h; ++row) {
      for (int column = 0; column < w; ++column) {
        const std::uint32_t argb = word(row, column);
        std::memcpy(&bytes[row * stride + column * 4], &argb, 4);
      }
    }
  }
  // Every pixel's channels differ from each other and from every other pixel's.
  static std::uint32_t word(int row, int column) {
    const auto n = static_cast<std::uint32_t>(row * 61 + column);
    return (0x80u + n % 0x7F) << 24 | (n * 7 & 0xFF) << 16 | ((n * 13 + 1) & 0xFF) << 8 |
           ((n * 29 + 3) & 0xFF);
  }
};

// Each pixel's bytes as `order` puts them, and the gaps after the rows left alone.
void expectBytesOf(const Frame& source, const std::vector<unsigned char>& bytes, std::size_t stride,
                   PixelBytes order, const char* how) {
  for (int row = 0; row < source.height; ++row) {
    for (int column = 0; column < source.width; ++column) {
      const std::uint32_t argb = Frame::word(row, column);
      const unsigned char a = argb >> 24, r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF,
                          b = argb & 0xFF;
      const unsigned char* p = &bytes[row * stride + column * 4];
      const unsigned char want[4] = {order == PixelBytes::Rgba ? r : b, g,
                                     order == PixelBytes::Rgba ? b : r, a};
      ASSERT_EQ(std::memcmp(p, want, 4), 0) << how << " " << source.width << "x" << source.height
                                            << " pixel " << column << "," << row;
    }
    for (std::size_t gap = source.width * 4; gap < stride; ++gap)
      ASSERT_EQ(bytes[row * stride + gap], 0xEE) << how << " row " << row << " byte " << gap;
  }
}

TEST(PixelOrder, EachPixelInTheOrderAskedAndTheGapsBetweenRowsKept) {
  struct Case {
    int width, height;
    std::size_t stride;
  };
  // Widths on both sides of a vector's width, and a row with padding after it.
  const Case cases[] = {{1, 1, 4}, {7, 3, 36}, {8, 2, 32}, {33, 5, 140}, {1080, 2, 4320}};
  for (const PixelBytes order : {PixelBytes::Rgba, PixelBytes::Bgra}) {
    for (const Case& c : cases) {
      Frame frame(c.width, c.height, c.stride);
      // Copied first, into rows wider than the source's and into rows without a gap.
      for (const std::size_t toStride : {c.stride + 12, std::size_t(c.width) * 4}) {
        std::vector<unsigned char> to(toStride * c.height, 0xEE);
        copyArgbWordsAsBytes(frame.bytes.data(), c.stride, to.data(), toStride, c.width, c.height,
                             order);
        expectBytesOf(frame, to, toStride, order, "copied");
      }
      argbWordsToBytes(frame.bytes.data(), c.width, c.height, c.stride, order);
      expectBytesOf(frame, frame.bytes, c.stride, order, "in place");
    }
  }
}

}  // namespace
}  // namespace chartview
