// Streaming: one more bar at the end of the chart shown, with a rebuild in place.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "barchart/bar_chart.h"
#include "barchart/scaling.h"

namespace chartview {

namespace {

// Appended bars continue the built-in bars' colour sequence, so that a chart that streams
// onto the built-in bars keeps one look, and every bar keeps its colour from build to build.
BarColour continuedColor(std::size_t position) {
  static const std::shared_ptr<const BarList> kBuiltIn = BarList::builtIn();
  return kBuiltIn->colour((*kBuiltIn)[(position - 1) % kBuiltIn->size()].color1);
}

// A bar list is shared with the builds that show it and never changes: the longer list is a
// new one, holding only the texts that its bars refer to. None when those texts would
// outgrow the offsets that the bars keep.
std::optional<BarList> withBarAppended(const BarList& shown, double value) {
  const std::size_t position = shown.size() + 1;
  const BarColour color = continuedColor(position);
  const std::string source = BarList::madeBarRecord(position, value, color);

  std::size_t payloadSize = source.size();
  for (const Bar& bar : shown.bars()) payloadSize += bar.source.length;
  if (payloadSize > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;

  std::string payload;
  payload.reserve(payloadSize);
  std::string pool;
  const auto copyText = [&](Scalar& field) {
    if (field.kind != Scalar::Kind::Text) return;
    const std::string_view text = shown.text(field);
    field.text = {static_cast<std::uint32_t>(pool.size()), static_cast<std::uint32_t>(text.size())};
    pool += text;
  };
  const auto addSource = [&](Bar& bar, std::string_view text) {
    bar.source = {static_cast<std::uint32_t>(payload.size()),
                  static_cast<std::uint32_t>(text.size())};
    payload += text;
  };

  std::vector<Bar> bars;
  bars.reserve(position);
  for (const Bar& bar : shown.bars()) {
    Bar copy = bar;
    addSource(copy, shown.source(bar));
    copyText(copy.xLabel);
    copyText(copy.time);
    bars.push_back(copy);
  }
  Bar added;
  added.y = value;
  added.xLabel = Scalar::ofNumber(static_cast<double>(position));
  // The shown list's colours are kept in their places; the new bar's is one more.
  std::vector<BarColour> colours(shown.colours().begin(), shown.colours().end());
  added.color1 = static_cast<ColourIndex>(colours.size());
  colours.push_back(color);
  addSource(added, source);
  bars.push_back(added);
  return BarList(shareText(std::move(payload)), std::move(pool), std::move(bars),
                 std::move(colours));
}

}  // namespace

void BarChart::appendData(double value) {
  const Log& log = platform_.log;
  forgetRemovedContainer();
  if (!shown()) {
    log.write("appendData ignored: the bar chart is not built");
    return;
  }
  if (!std::isfinite(value)) {
    log.write("appendData refused: the value must be a finite number");
    return;
  }
  std::optional<BarList> longer = withBarAppended(*state_.bars, value);
  if (!longer) {
    log.write("appendData refused: the chart holds as many bars as it can");
    return;
  }

  // Everything but the bars carries over, the chart type included: a build without a
  // record would make the chart a usual one.
  ChartParams record;
  record.bars = std::make_shared<const BarList>(std::move(*longer));
  record.chartType = state_.chartType;
  record.isColoredBackground = state_.isColoredBackground;
  const BarChartState settled =
      settle(state_, &record, platform_.env.contentWidth, platform_.env.contentHeight, style_);
  if (const auto reason = nonFiniteLayout(settled)) {
    log.write("appendData refused: " + *reason);
    return;
  }
  state_ = settled;
  lastRecord_ = std::move(record);
  // The chart shown stands where it is: the build takes its place.
  (void)build();
}

}  // namespace chartview
