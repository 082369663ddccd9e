// Here: the pixel conversions and the Up filter written for the vectoriser (an AVX2 build
// chosen at load on x86-64), the rows fed to ISA-L's deflate a band at a time, and the chunks
// around them.

#include "render/cairo/png_file.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace chartview {

namespace {

// A frame is eight megabytes of pixels. On x86-64 the loops over them are also built for
// AVX2, which turns RGB's three-byte pixels into one shuffle for many: the loader picks the
// build the processor runs, once. Other targets take the loops as written.
#if defined(__x86_64__) && defined(__linux__)
#define CHARTVIEW_PIXEL_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define CHARTVIEW_PIXEL_LOOP
#endif

std::uint32_t pixelAt(const unsigned char* row, int x) {
  std::uint32_t pixel;
  std::memcpy(&pixel, row + 4 * x, 4);
  return pixel;
}

CHARTVIEW_PIXEL_LOOP bool allOpaque(const unsigned char* data, int width, int height, int stride) {
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    std::uint32_t all = 0xFF000000u;
    for (int x = 0; x < width; ++x) all &= pixelAt(row, x);
    if (all != 0xFF000000u) return false;
  }
  return true;
}

// Stores the word's bytes, lowest first, from a register: words gathered in an array and
// copied out would be read back from the stack as they are stored, and wait for it.
void putWord(unsigned char* out, std::uint32_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
  std::memcpy(out, &word, 4);
}

// Cairo's pixels (native-endian words, alpha on top) to PNG's RGB bytes, byte by byte as
// the vectoriser reads it best: with AVX2, a few shuffles for many pixels at once.
CHARTVIEW_PIXEL_LOOP void rgbRow(const unsigned char* __restrict source, int width,
                                 unsigned char* __restrict out) {
  constexpr bool little = std::endian::native == std::endian::little;
  constexpr int red = little ? 2 : 1, green = little ? 1 : 2, blue = little ? 0 : 3;
  for (int x = 0; x < width; ++x) {
    out[3 * x] = source[4 * x + red];
    out[3 * x + 1] = source[4 * x + green];
    out[3 * x + 2] = source[4 * x + blue];
  }
}

// Premultiplied to straight RGBA, rounded as Cairo rounds when it writes PNG, (c * 255 + a / 2)
// / a, so that reading the file back gives the same pixels. That quotient is the floor of
// (c * 255 + a / 2 + 0.5) / a, which lies at least 0.5 / a from a whole number, far more than
// a float's error on it: the loop needs no integer division and the compiler vectorises it.
CHARTVIEW_PIXEL_LOOP void straightRgbaRow(const unsigned char* __restrict source, int width,
                                          unsigned char* __restrict out) {
  for (int x = 0; x < width; ++x) {
    const std::uint32_t pixel = pixelAt(source, x);
    const std::uint32_t alpha = pixel >> 24;
    // Signed conversions, which need no branch: every value here is below 2^17. A transparent
    // pixel's scale is 0.
    const int a = static_cast<int>(alpha);
    const float scale = static_cast<float>(std::min(a, 1)) / static_cast<float>(std::max(a, 1));
    const float half = static_cast<float>(a / 2) + 0.5f;
    const auto straight = [&](std::uint32_t c) {
      const int value =
          static_cast<int>((static_cast<float>(static_cast<int>(c) * 255) + half) * scale);
      return static_cast<std::uint32_t>(value) & 0xFF;
    };
    putWord(out + 4 * x, straight(pixel >> 16 & 0xFF) | straight(pixel >> 8 & 0xFF) << 8 |
                             straight(pixel & 0xFF) << 16 | alpha << 24);
  }
}

// PNG's "Up" filter: each byte as its difference to the one above it.
CHARTVIEW_PIXEL_LOOP void upFilter(const unsigned char* __restrict row,
                                   const unsigned char* __restrict above, std::size_t length,
                                   unsigned char* __restrict out) {
  out[0] = 2;
  for (std::size_t i = 0; i < length; ++i)
    out[1 + i] = static_cast<unsigned char>(row[i] - above[i]);
}

void putBigEndian(std::vector<unsigned char>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<unsigned char>(value >> shift));
}

void putChunk(std::vector<unsigned char>& out, const char (&type)[5], const unsigned char* data,
              std::size_t length) {
  putBigEndian(out, static_cast<std::uint32_t>(length));
  const auto* typeBytes = reinterpret_cast<const unsigned char*>(type);
  out.insert(out.end(), typeBytes, typeBytes + 4);
  if (length != 0) out.insert(out.end(), data, data + length);
  std::uint32_t crc = crc32_gzip_refl(0, typeBytes, 4);
  if (length != 0) crc = crc32_gzip_refl(crc, data, length);
  putBigEndian(out, crc);
}

// Deflate's output, grown as needed without filling what it has not written yet.
class Compressed {
 public:
  explicit Compressed(std::size_t capacity)
      : bytes_(std::make_unique_for_overwrite<unsigned char[]>(capacity)), capacity_(capacity) {}

  void start(isal_zstream& stream) {
    stream.next_out = bytes_.get();
    stream.avail_out = static_cast<std::uint32_t>(capacity_);
  }
  void makeRoom(isal_zstream& stream) {
    if (stream.avail_out != 0) return;
    const std::size_t used = capacity_;
    capacity_ *= 2;
    auto grown = std::make_unique_for_overwrite<unsigned char[]>(capacity_);
    std::memcpy(grown.get(), bytes_.get(), used);
    bytes_ = std::move(grown);
    stream.next_out = bytes_.get() + used;
    stream.avail_out = static_cast<std::uint32_t>(capacity_ - used);
  }
  const unsigned char* data() const { return bytes_.get(); }

 private:
  std::unique_ptr<unsigned char[]> bytes_;
  std::size_t capacity_;
};

}  // namespace

std::vector<unsigned char> encodePng(cairo_surface_t* image) {
  const cairo_format_t format = cairo_image_surface_get_format(image);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
    throw std::runtime_error("not an RGB image");
  }
  cairo_surface_flush(image);
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  if (!data || width <= 0 || height <= 0) throw std::runtime_error("an empty image");
  const bool opaque = format == CAIRO_FORMAT_RGB24 || allOpaque(data, width, height, stride);
  const std::size_t rowBytes = (opaque ? 3 : 4) * static_cast<std::size_t>(width);

  isal_zstream stream;
  isal_deflate_init(&stream);
  auto levelBuffer = std::make_unique_for_overwrite<unsigned char[]>(ISAL_DEF_LVL1_DEFAULT);
  stream.level = 1;
  stream.level_buf = levelBuffer.get();
  stream.level_buf_size = ISAL_DEF_LVL1_DEFAULT;
  stream.gzip_flag = IGZIP_ZLIB;
  stream.flush = NO_FLUSH;
  // A chart frame compresses to a few percent of its size.
  Compressed compressed(
      std::max<std::size_t>(rowBytes * static_cast<std::size_t>(height) / 16, 1 << 16));
  compressed.start(stream);

  // Rows go to deflate a band at a time, so that what it reads is still in the cache.
  constexpr int kBandRows = 16;
  std::vector<unsigned char> rows(2 * rowBytes), band((rowBytes + 1) * kBandRows);
  unsigned char* current = rows.data();
  unsigned char* above = rows.data() + rowBytes;
  std::fill(above, above + rowBytes, 0);
  for (int top = 0; top < height; top += kBandRows) {
    const int bandRows = std::min(kBandRows, height - top);
    for (int i = 0; i < bandRows; ++i) {
      const unsigned char* source = data + static_cast<std::ptrdiff_t>(top + i) * stride;
      if (opaque) {
        rgbRow(source, width, current);
      } else {
        straightRgbaRow(source, width, current);
      }
      upFilter(current, above, rowBytes,
               band.data() + (rowBytes + 1) * static_cast<std::size_t>(i));
      std::swap(current, above);
    }
    stream.next_in = band.data();
    stream.avail_in =
        static_cast<std::uint32_t>((rowBytes + 1) * static_cast<std::size_t>(bandRows));
    stream.end_of_stream = top + bandRows >= height ? 1 : 0;
    do {
      compressed.makeRoom(stream);
      if (isal_deflate(&stream) != COMP_OK) throw std::runtime_error("deflate failed");
    } while (stream.avail_in != 0 ||
             (stream.end_of_stream && stream.internal_state.state != ZSTATE_END));
  }

  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Made from the signature rather than filled into an empty vector, which GCC 12 at -O3
  // takes for a write past the end (-Wstringop-overflow).
  std::vector<unsigned char> png(std::begin(kSignature), std::end(kSignature));
  png.reserve(stream.total_out + 64);
  std::vector<unsigned char> header;
  putBigEndian(header, static_cast<std::uint32_t>(width));
  putBigEndian(header, static_cast<std::uint32_t>(height));
  // 8 bits a channel, RGB or RGBA, deflate, the five filters, no interlace.
  header.insert(header.end(), {8, static_cast<unsigned char>(opaque ? 2 : 6), 0, 0, 0});
  putChunk(png, "IHDR", header.data(), header.size());
  putChunk(png, "IDAT", compressed.data(), stream.total_out);
  putChunk(png, "IEND", nullptr, 0);
  return png;
}

void writePngFile(cairo_surface_t* image, const std::string& path) {
  const std::string what = "cannot write PNG " + path;
  std::vector<unsigned char> png;
  try {
    png = encodePng(image);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(what + ": " + e.what());
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error(what + ": cannot open the file");
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // What stays buffered is written, or fails, only when the file is closed.
  if (std::fclose(file) != 0 || !written) throw std::runtime_error(what + ": writing failed");
}

}  // namespace chartview
