#include "barchart/bar_data.h"

#include "platform/number_text.h"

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
  };
  static constexpr Preset kPresets[] = {
      {200, {255, 255, 0}}, {100, {0, 100, 255}}, {780, {0, 255, 0}}, {500, {255, 255, 0}}};
  auto payload = std::make_shared<std::string>();
  std::vector<Bar> bars;
  for (std::size_t position = 1; position <= 12; ++position) {
    const Preset& preset = kPresets[(position - 1) % 4];
    const std::string source = madeBarRecord(position, preset.y, preset.color);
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

std::string BarList::madeBarRecord(std::size_t position, double value,
                                   const std::array<float, 3>& color1) {
  std::string record = "{\"xLabel\":";
  appendNumberText(record, static_cast<double>(position));
  record += ",\"y\":";
  appendNumberText(record, value);
  record += ",\"color1\":[";
  for (std::size_t i = 0; i < color1.size(); ++i) {
    if (i) record += ',';
    appendNumberText(record, color1[i]);
  }
  return record + "]}";
}

}  // namespace chartview
