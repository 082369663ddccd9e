#include "barchart/bar_data.h"

namespace chartview {

ChartType chartTypeNamed(std::string_view name) {
  if (name == "usual") return ChartType::Usual;
  if (name == "sleep") return ChartType::Sleep;
  if (name == "percent") return ChartType::Percent;
  return ChartType::None;
}

BarList::BarList(std::shared_ptr<const std::string> payload, std::string textPool,
                 std::vector<Bar> bars)
    : payload_(std::move(payload)), textPool_(std::move(textPool)), bars_(std::move(bars)) {
  for (const Bar& bar : bars_) {
    if (bar.y > extent_.highest) extent_.highest = bar.y;
    if (bar.y < extent_.lowest) extent_.lowest = bar.y;
    if (bar.y != 0) extent_.allZero = false;
  }
}

std::shared_ptr<const BarList> BarList::builtIn() {
  struct Preset {
    double y;
    std::array<float, 3> color;
    const char* colorText;
  };
  static constexpr Preset kPresets[] = {{200, {255, 255, 0}, "[255,255,0]"},
                                        {100, {0, 100, 255}, "[0,100,255]"},
                                        {780, {0, 255, 0}, "[0,255,0]"},
                                        {500, {255, 255, 0}, "[255,255,0]"}};
  auto payload = std::make_shared<std::string>();
  std::vector<Bar> bars;
  for (int position = 1; position <= 12; ++position) {
    const Preset& preset = kPresets[(position - 1) % 4];
    const std::string source = "{\"xLabel\":" + std::to_string(position) +
                               ",\"y\":" + std::to_string(static_cast<int>(preset.y)) +
                               ",\"color1\":" + preset.colorText + "}";
    Bar bar;
    bar.y = preset.y;
    bar.xLabel = Scalar::ofNumber(static_cast<double>(position));
    bar.color1 = preset.color;
    bar.hasColor1 = true;
    bar.source = {static_cast<std::uint32_t>(payload->size()),
                  static_cast<std::uint32_t>(source.size())};
    *payload += source;
    bars.push_back(bar);
  }
  return std::make_shared<const BarList>(std::move(payload), std::string(), std::move(bars));
}

}  // namespace chartview
