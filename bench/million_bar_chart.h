#pragma once

// One usual chart of a million bars, each with its JSON text, built once for every
// benchmark that slides a finger over it or explores it as a screen reader does: building
// it takes a while. No log sink, no host sink, no listener: what is measured is the view's
// own work.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "barchart/bar_chart.h"
#include "bench/screen.h"
#include "fonts/font_set.h"
#include "platform/platform.h"

namespace chartview {

struct MillionBarChart {
  static constexpr std::size_t kBars = 1'000'000;
  // Wide enough that every bar keeps a positive width: (4e6 - 2e6 - 100) / 1e6.
  static constexpr double kWidth = 4'000'000, kHeight = 600;

  MillionBarChart() : platform(screen(), fonts), chart(platform) {
    ChartParams params;
    params.bars = bars();
    platform.stage.insert(chart.getBarChart(&params));
  }
  FontSet fonts;
  Platform platform;
  BarChart chart;

  static MillionBarChart& shared() {
    static MillionBarChart chart;
    return chart;
  }

 private:
  static Environment screen() { return bench::screenOf(kWidth, kHeight); }
  static std::shared_ptr<const BarList> bars() {
    std::string payload;
    std::vector<Bar> list(kBars);
    for (std::size_t i = 0; i < kBars; ++i) {
      Bar& bar = list[i];
      bar.y = static_cast<double>(1 + i % 100);
      bar.xLabel = Scalar::ofNumber(static_cast<double>(i + 1));
      bar.color1 = 0;
      const std::string source =
          "{\"xLabel\":" + std::to_string(i + 1) + ",\"y\":" + std::to_string(1 + i % 100) + "}";
      bar.source = {static_cast<std::uint32_t>(payload.size()),
                    static_cast<std::uint32_t>(source.size())};
      payload += source;
    }
    return std::make_shared<const BarList>(shareText(std::move(payload)), std::string(),
                                           std::move(list), std::vector<BarColour>{{0, 0, 255}});
  }
};

}  // namespace chartview
