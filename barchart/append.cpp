// Streaming: one more bar at the end of the chart shown, with a rebuild in place.

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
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

// The shown list with only the texts that its bars refer to: a list whose host text leaves
// no room in the offsets for the records of the bars made after it. None when even those
// texts would outgrow the offsets.
std::shared_ptr<BarList> compacted(const BarList& shown) {
  std::size_t payloadSize = 0;
  for (const Bar& bar : shown.bars()) payloadSize += bar.source.length;
  if (payloadSize > std::numeric_limits<std::uint32_t>::max()) return nullptr;

  std::string payload;
  payload.reserve(payloadSize);
  std::string pool;
  const auto copyText = [&](Scalar& field) {
    if (field.kind != Scalar::Kind::Text) return;
    const std::string_view text = shown.text(field);
    field.text = {static_cast<std::uint32_t>(pool.size()), static_cast<std::uint32_t>(text.size())};
    pool += text;
  };
  std::vector<Bar> bars;
  bars.reserve(shown.size() + 1);
  for (const Bar& bar : shown.bars()) {
    Bar copy = bar;
    const std::string_view source = shown.source(bar);
    copy.source = {static_cast<std::uint32_t>(payload.size()),
                   static_cast<std::uint32_t>(source.size())};
    payload += source;
    copyText(copy.xLabel);
    copyText(copy.time);
    bars.push_back(copy);
  }
  std::vector<BarColour> colours(shown.colours().begin(), shown.colours().end());
  return std::make_shared<BarList>(shareText(std::move(payload)), std::move(pool), std::move(bars),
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
  // A list is shared with the builds that show it and never changes under them: one that
  // only this chart holds grows in place, any other is copied first, once.
  const bool onlyHere =
      growingBars_ && state_.bars == growingBars_ &&
      growingBars_.use_count() == 2 + (lastRecord_ && lastRecord_->bars == growingBars_ ? 1 : 0);
  std::shared_ptr<BarList> bars = onlyHere ? growingBars_ : std::make_shared<BarList>(*state_.bars);
  const std::size_t position = bars->size() + 1;
  const BarColour color = continuedColor(position);
  const std::string source = BarList::madeBarRecord(position, value, color);
  Bar added;
  added.y = value;
  added.xLabel = Scalar::ofNumber(static_cast<double>(position));
  // The shown list's colours are kept in their places; the new bar's is one more.
  if (!bars->appendMade(added, source, color)) {
    std::shared_ptr<BarList> compact = compacted(*state_.bars);
    if (!compact || !compact->appendMade(added, source, color)) {
      log.write("appendData refused: the chart holds as many bars as it can");
      return;
    }
    bars = std::move(compact);
  }

  // Everything but the bars carries over, the chart type included: a build without a
  // record would make the chart a usual one.
  ChartParams record;
  record.bars = bars;
  record.chartType = state_.chartType;
  record.isColoredBackground = state_.isColoredBackground;
  const BarChartState settled = stateFromRecord(state_, &record, platform_.env.contentWidth,
                                                platform_.env.contentHeight, style_);
  if (const auto reason = nonFiniteLayout(settled)) {
    if (bars == state_.bars) bars->takeLastMade();
    log.write("appendData refused: " + *reason);
    return;
  }
  const BarChartState before = state_;
  state_ = settled;
  lastRecord_ = std::move(record);
  growingBars_ = std::move(bars);
  if (drawsAppendedInPlace(before)) {
    drawAppendedInPlace();
    return;
  }
  // The chart shown stands where it is: the build takes its place.
  (void)build();
}

}  // namespace chartview
