// A phone-sized frame (1080 x 1920) of the 144-bar sleep chart to PNG bytes: the writer
// (render/cairo/png_file.h), beside the same rows filtered the same way and compressed at
// level 1 by libdeflate, and beside libpng at level 1 writing RGBA, as the writer did before.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <libdeflate.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "bench/screen.h"
#include "bench/sleep_event.h"
#include "render/cairo/cairo_handles.h"
#include "render/cairo/output.h"
#include "render/cairo/png_file.h"
#include "render/cairo/renderer.h"

namespace chartview {
namespace {

// The row loops below use these constants as the image's size rather than asking the surface, so
// phoneFrame() must render at exactly this size; a smaller surface would be read past its end.
constexpr int kWidth = 1080, kHeight = 1920;

// Each benchmark calls this ahead of its timed loop, so neither the chart's build nor its drawing
// is counted. The event goes in after start(), and the timers are advanced before the stage is
// drawn.
SurfaceHandle phoneFrame() {
  App app(bench::screenOf(kWidth, kHeight, 1417794600));
  app.start();
  app.platform().events.dispatch({kBarChartSetData, makePayload(sleepStagesEvent(144))});
  app.platform().timers.advanceTo(200);
  const CairoRenderer renderer(app.fonts());
  return renderToImage(renderer, app.platform().stage, 300, kWidth, kHeight);
}

// The size comes from the last encoding; as each iteration encodes the same image, it stands for
// them all.
void report(benchmark::State& state, std::size_t bytes) {
  state.counters["png_bytes"] = static_cast<double>(bytes);
}

// The vector encodePng() returns is new in each iteration, so its allocation and release are part
// of the time.
void BM_PngOfPhoneFrame(benchmark::State& state) {
  const SurfaceHandle image = phoneFrame();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<unsigned char> png = encodePng(image.get());
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  report(state, bytes);
}
BENCHMARK(BM_PngOfPhoneFrame)->Unit(benchmark::kMillisecond);

// RGB rows, each after its "Up" filter byte, as the writer makes them.
void filteredRgbRows(cairo_surface_t* image, std::vector<unsigned char>& out) {
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  const std::size_t rowBytes = 3 * kWidth;
  out.resize((rowBytes + 1) * kHeight);
  // Two rows share this zeroed buffer. PNG treats the row above the first as zeros, so row 0 comes
  // out of the subtraction unchanged.
  std::vector<unsigned char> rows(2 * rowBytes, 0);
  unsigned char* current = rows.data();
  unsigned char* above = rows.data() + rowBytes;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint32_t pixel;
      // Cairo's ARGB32 pixel is a 32-bit word in the machine's own byte order, so shifting the
      // loaded word finds red, green and blue on either endianness. Alpha is dropped; colours are
      // stored premultiplied, so they are exact only for opaque pixels.
      std::memcpy(&pixel, data + static_cast<std::ptrdiff_t>(y) * stride + 4 * x, 4);
      current[3 * x] = static_cast<unsigned char>(pixel >> 16);
      current[3 * x + 1] = static_cast<unsigned char>(pixel >> 8);
      current[3 * x + 2] = static_cast<unsigned char>(pixel);
    }
    unsigned char* row = out.data() + (rowBytes + 1) * static_cast<std::size_t>(y);
    // PNG's filter type 2 is "Up". With it a row takes 1 + 3 * 1080 = 3241 bytes.
    row[0] = 2;
    // Differences wrap modulo 256: 10 below 20 is stored as 246, and a decoder adding 20 gets 266,
    // which is 10 again.
    for (std::size_t i = 0; i < rowBytes; ++i)
      row[1 + i] = static_cast<unsigned char>(current[i] - above[i]);
    // Only the pointers change places; the older row is wholly overwritten in the next pass.
    std::swap(current, above);
  }
}

// Filtering is timed along with compression. The result is a bare zlib stream without PNG's
// signature and chunks, so its byte count is a little below that of a whole file.
void BM_PngOfPhoneFrameLibdeflateLevel1(benchmark::State& state) {
  const SurfaceHandle image = phoneFrame();
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
  std::vector<unsigned char> rows, out;
  std::size_t bytes = 0;
  for (auto _ : state) {
    filteredRgbRows(image.get(), rows);
    // The bound covers the worst case, so compression cannot run out of room. The row size never
    // changes, so only the first iteration allocates.
    out.resize(libdeflate_zlib_compress_bound(compressor, rows.size()));
    bytes = libdeflate_zlib_compress(compressor, rows.data(), rows.size(), out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  libdeflate_free_compressor(compressor);
  report(state, bytes);
}
BENCHMARK(BM_PngOfPhoneFrameLibdeflateLevel1)->Unit(benchmark::kMillisecond);

// Called by libpng for each piece of output; the pointer handed to png_set_write_fn comes back
// through png_get_io_ptr.
void appendPng(png_structp png, png_bytep data, png_size_t length) {
  auto& out = *static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out.insert(out.end(), data, data + length);
}

void BM_PngOfPhoneFrameLibpngLevel1(benchmark::State& state) {
  const SurfaceHandle image = phoneFrame();
  const unsigned char* data = cairo_image_surface_get_data(image.get());
  const int stride = cairo_image_surface_get_stride(image.get());
  std::vector<unsigned char> row(4 * kWidth), out;
  for (auto _ : state) {
    out.clear();
    // A write struct serves one image, so it is made and destroyed in each iteration and its
    // set-up is timed.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendPng, nullptr);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    // Fixing one filter spares libpng from trying several per row, and matches the filter of the
    // libdeflate rows.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, data + static_cast<std::ptrdiff_t>(y) * stride + 4 * x, 4);
        // libpng wants the bytes in R, G, B, A order, whatever their order in memory.
        row[4 * x] = static_cast<unsigned char>(pixel >> 16);
        row[4 * x + 1] = static_cast<unsigned char>(pixel >> 8);
        row[4 * x + 2] = static_cast<unsigned char>(pixel);
        row[4 * x + 3] = static_cast<unsigned char>(pixel >> 24);
      }
      png_write_row(png, row.data());
    }
    // Compressed data may still be held back until this call, so the output is complete only after
    // it.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    benchmark::DoNotOptimize(out.data());
  }
  report(state, out.size());
}
BENCHMARK(BM_PngOfPhoneFrameLibpngLevel1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chartview
