// A phone-sized frame (1080 x 1920, and 540 x 960 with and without padded rows) of a usual
// chart handed to a host through the C interface, in each of its byte orders, with and
// without the pointer line over the kept chart; and the reorder alone, in place and copying.

#include <benchmark/benchmark.h>
#include <chartview/chartview.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pixel_order.h"

namespace {

constexpr int kWidth = 1080, kHeight = 1920;
constexpr std::size_t kStride = kWidth * 4;

std::string usualRecord() {
  std::string json = R"({"otherKey":{"bars":[)";
  for (int i = 0; i < 30; ++i) {
    if (i) json += ',';
    json += R"({"xLabel":)" + std::to_string(i + 1) + R"(,"y":)" + std::to_string(1 + i % 13) +
            R"(,"color1":[40,90,250]})";
  }
  return json + "]}}";
}

// Arguments: the byte order, the frame's width and height, pixels of padding after each row,
// and whether a finger holds the pointer line over the chart (drawn over the kept layer).
void BM_RenderThroughTheCInterface(benchmark::State& state) {
  const int format = static_cast<int>(state.range(0));
  const int width = static_cast<int>(state.range(1)), height = static_cast<int>(state.range(2));
  const std::size_t stride = static_cast<std::size_t>(width + state.range(3)) * 4;
  const bool fingerDown = state.range(4) != 0;
  chartview_view* view = nullptr;
  if (chartview_view_create(width, height, CHARTVIEW_ENVIRONMENT_DEVICE, 160, 0, &view) !=
          CHARTVIEW_OK ||
      chartview_view_start(view) != CHARTVIEW_OK) {
    state.SkipWithError("no view");
    return;
  }
  const std::string record = usualRecord();
  chartview_view_send_event(view, "barChartSetData", record.c_str());
  chartview_view_advance(view, 300);
  if (fingerDown) {
    chartview_view_touch(view, CHARTVIEW_TOUCH_BEGAN, width * 0.4, height * 0.5);
    chartview_view_advance(view, 16);
  }
  std::vector<std::uint32_t> pixels(stride / 4 * static_cast<std::size_t>(height));
  for (auto _ : state) {
    if (chartview_view_render(view, pixels.data(), width, height, stride, format) != CHARTVIEW_OK) {
      state.SkipWithError("render failed");
      break;
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  chartview_view_destroy(view);
  state.SetLabel(std::string(format == CHARTVIEW_PIXEL_RGBA8888 ? "RGBA" : "BGRA") +
                 (fingerDown ? " finger" : ""));
}
BENCHMARK(BM_RenderThroughTheCInterface)
    ->ArgNames({"format", "w", "h", "pad", "finger"})
    ->ArgsProduct(
        {{CHARTVIEW_PIXEL_BGRA8888, CHARTVIEW_PIXEL_RGBA8888}, {kWidth}, {kHeight}, {0}, {0, 1}})
    ->ArgsProduct(
        {{CHARTVIEW_PIXEL_BGRA8888, CHARTVIEW_PIXEL_RGBA8888}, {540}, {960}, {0, 13}, {0}})
    ->Unit(benchmark::kMicrosecond);

void BM_ReorderToRgbaAlone(benchmark::State& state) {
  std::vector<unsigned char> pixels(kStride * kHeight);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 37);
  for (auto _ : state) {
    chartview::argbWordsToBytes(pixels.data(), kWidth, kHeight, kStride,
                                chartview::PixelBytes::Rgba);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pixels.size()));
}
BENCHMARK(BM_ReorderToRgbaAlone)->Unit(benchmark::kMicrosecond);

// From a kept frame into the host's buffer, in each byte order: the BGRA row is a plain copy.
void BM_CopyAsBytesAlone(benchmark::State& state) {
  const auto order = static_cast<chartview::PixelBytes>(state.range(0));
  std::vector<unsigned char> kept(kStride * kHeight), host(kStride * kHeight);
  for (std::size_t i = 0; i < kept.size(); ++i) kept[i] = static_cast<unsigned char>(i * 37);
  for (auto _ : state) {
    chartview::copyArgbWordsAsBytes(kept.data(), kStride, host.data(), kStride, kWidth, kHeight,
                                    order);
    benchmark::DoNotOptimize(host.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * host.size()));
  state.SetLabel(order == chartview::PixelBytes::Rgba ? "RGBA" : "BGRA");
}
BENCHMARK(BM_CopyAsBytesAlone)
    ->Arg(static_cast<int>(chartview::PixelBytes::Bgra))
    ->Arg(static_cast<int>(chartview::PixelBytes::Rgba))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
