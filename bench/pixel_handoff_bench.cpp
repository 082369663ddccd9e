// A phone-sized frame (1080 x 1920) of a usual chart handed to a host through the C
// interface, in each of its byte orders; and the reorder alone.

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

void BM_RenderThroughTheCInterface(benchmark::State& state) {
  const int format = static_cast<int>(state.range(0));
  chartview_view* view = nullptr;
  if (chartview_view_create(kWidth, kHeight, CHARTVIEW_ENVIRONMENT_DEVICE, 160, 0, &view) !=
          CHARTVIEW_OK ||
      chartview_view_start(view) != CHARTVIEW_OK) {
    state.SkipWithError("no view");
    return;
  }
  const std::string record = usualRecord();
  chartview_view_send_event(view, "barChartSetData", record.c_str());
  chartview_view_advance(view, 300);
  std::vector<std::uint32_t> pixels(kStride / 4 * kHeight);
  for (auto _ : state) {
    if (chartview_view_render(view, pixels.data(), kWidth, kHeight, kStride, format) !=
        CHARTVIEW_OK) {
      state.SkipWithError("render failed");
      break;
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  chartview_view_destroy(view);
  state.SetLabel(format == CHARTVIEW_PIXEL_RGBA8888 ? "RGBA" : "BGRA");
}
BENCHMARK(BM_RenderThroughTheCInterface)
    ->Arg(CHARTVIEW_PIXEL_BGRA8888)
    ->Arg(CHARTVIEW_PIXEL_RGBA8888)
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

}  // namespace
