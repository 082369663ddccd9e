// The spoken texts: the summary's chart name, value range and, for a sleep chart, its span
// of clock times; a bar's label, value and place among the bars.

#include "barchart/accessibility.h"

#include "barchart/bar_hit.h"
#include "barchart/clock_text.h"
#include "barchart/column_layout.h"
#include "platform/number_text.h"

namespace chartview {

namespace {

const char* chartTypeName(ChartType type) {
  switch (type) {
    case ChartType::Usual:
      return "usual";
    case ChartType::Sleep:
      return "sleep";
    case ChartType::Percent:
      return "percent";
    case ChartType::None:
      break;
  }
  return "none";
}

const char* spokenChartName(ChartType type) {
  switch (type) {
    case ChartType::Usual:
      return "Usual bar chart";
    case ChartType::Sleep:
      return "Sleep chart";
    case ChartType::Percent:
      return "Percent bar chart";
    case ChartType::None:
      break;
  }
  return "Bar chart";
}

// A number or text with its unit, when the chart has one: "780 km.".
void appendWithUnit(std::string& text, std::string_view unit) {
  if (unit.empty()) return;
  text += ' ';
  text += unit;
}

}  // namespace

Box BarChartAccessibility::boundsFromBaseline(std::size_t index) const {
  // Placed as the build places the bars, so that a node is the bar as drawn.
  const BarRow row = BarRow::of(state_, bars_.count);
  const double height = row.height((*state_.bars)[index].y);
  return Box::spanning(row.left(index), -height, row.width(), height);
}

AccessibleSummary BarChartAccessibility::summary() const {
  AccessibleSummary summary;
  if (!bars_.shown) {
    // The start-up screen: the data that makes a chart has not come yet.
    summary.label = "No chart is shown";
    return summary;
  }
  summary.chartType = chartTypeName(state_.chartType);
  summary.units = state_.yName;
  const BarList& bars = *state_.bars;
  summarizeValues(summary, bars_.count, [&](std::size_t i) { return bars[i].y; });

  std::string& label = summary.label;
  label = spokenChartName(state_.chartType);
  label += ", ";
  appendValueRange(label, summary, "bar", "bars");
  if (bars_.count == 0) return summary;
  appendWithUnit(label, state_.yName);
  if (state_.chartType == ChartType::Sleep) {
    // The first and the last time label, as the axis draws them.
    summary.timeSpan[0] = clockLabelText(bars[0].xLabel, ClockLabel::HourMinute, zone_, clock_);
    summary.timeSpan[1] =
        clockLabelText(bars[bars_.count - 1].xLabel, ClockLabel::Closing, zone_, clock_);
    label += ", from ";
    label += summary.timeSpan[0];
    label += " to ";
    label += summary.timeSpan[1];
  }
  return summary;
}

AccessibleNode BarChartAccessibility::node(std::size_t index) const {
  const BarList& bars = *state_.bars;
  const Bar& bar = bars[index];
  AccessibleNode node;
  node.index = index;
  node.role = "bar";
  node.bounds = boundsFromBaseline(index).offset(bars_.baseline.x, bars_.baseline.y);
  node.value = bar.y;
  node.selected = selected_ == index;

  // The bar's column label (or clock time) with its unit, its value with its unit, and where
  // it stands: "12 d., 780 km., 3 of 12".
  std::string& label = node.label;
  if (state_.chartType == ChartType::Sleep) {
    label = clockLabelText(bar.xLabel, ClockLabel::HourMinute, zone_, clock_);
    label += ", ";
  } else if (bar.xLabel.kind != Scalar::Kind::Absent) {
    label = columnLabelText(bars, bar.xLabel);
    appendWithUnit(label, state_.xName);
    label += ", ";
  }
  appendNumberText(label, bar.y);
  appendWithUnit(label, state_.yName);
  label += ", ";
  appendPosition(label, index, bars_.count);
  return node;
}

std::optional<std::size_t> BarChartAccessibility::nodeAt(Point content) const {
  const BarRow row = BarRow::of(state_, bars_.count);
  const auto boxOf = [&](std::size_t i) { return boundsFromBaseline(i); };
  return firstBarHolding(row, boxOf, {content.x - bars_.baseline.x, content.y - bars_.baseline.y});
}

}  // namespace chartview
