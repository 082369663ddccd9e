// The settling's steps in the order a build takes them (the record over the previous state,
// the type's preset, the top value, the scale and grid step, the bar width), and the checks
// that keep a layout finite.

#include "barchart/scaling.h"

#include <algorithm>
#include <cmath>

namespace chartview {

int wholeDigitCount(double number) {
  int count = 0;
  // Safe only because the largest value is always finite (the host bridge refuses numbers
  // that no double holds): a finite number ends the loop within 309 passes, while +inf
  // would never end it, inf / 10 being inf.
  do {
    ++count;
    number /= 10;
  } while (number >= 1);
  return count;
}

namespace {

void applyRecord(BarChartState& s, const ChartParams& record, double width, double height) {
  s.containerWidth = width;
  s.containerHeight = height;
  if (record.visiblePadding) s.visiblePadding = *record.visiblePadding;
  if (record.labelTextsize) s.labelTextsize = *record.labelTextsize;
  if (record.historyLabelFontSize) s.historyLabelFontSize = *record.historyLabelFontSize;
  if (record.bars) s.bars = record.bars;
  if (record.zoomCoeficient) s.zoomCoeficient = *record.zoomCoeficient;
  if (record.xName) s.xName = *record.xName;
  if (record.yName) s.yName = *record.yName;
  s.chartType = record.chartType;
  s.isColoredBackground = record.isColoredBackground;
}

void applyPreset(BarChartState& s) {
  switch (s.chartType) {
    case ChartType::Usual:
    case ChartType::Percent:
      s.typeGap = BarChartState::kDefaultBarGap;
      s.visiblePadding[0] = 50;
      s.visiblePadding[1] = 25;
      s.visiblePadding[2] = 50;
      break;
    case ChartType::Sleep:
      s.typeGap = 0;
      s.visiblePadding[0] = 75;
      s.visiblePadding[1] = 0;
      s.visiblePadding[2] = 75;
      break;
    case ChartType::None:
      break;
  }
  s.barGap = s.typeGap;
}

void findMaximum(BarChartState& s) {
  s.allZero = s.bars->extent().allZero;
  s.topValue = s.bars->extent().highest;
}

// Content units per value unit for the plot's height; a chart of no type keeps its scale.
double valueScaleOf(const BarChartState& s) {
  const double plot = s.plotHeight();
  switch (s.chartType) {
    case ChartType::Usual:
      return plot / s.topValue;
    case ChartType::Sleep:
      // With no value above 0 there is no scale; a zero scale keeps every bar at the
      // baseline, so the chart shows its empty frame.
      return s.topValue > 0 ? plot / s.topValue : 0;
    case ChartType::Percent:
      return plot / 100;
    case ChartType::None:
      break;
  }
  return s.valueScale;
}

void scale(BarChartState& s) {
  switch (s.chartType) {
    case ChartType::Usual:
      if (s.topValue <= 10) {
        s.topValue = std::floor(s.topValue) + 1;
        s.gridStep = 1;
        s.visiblePadding[0] = 50;
      } else {
        const int digits = wholeDigitCount(s.topValue);
        s.visiblePadding[0] = digits >= 3 ? digits * 23 : 50;
        s.gridStep = std::ceil(std::floor(s.topValue) / 10);
      }
      break;
    case ChartType::Percent:
      s.topValue = 100;
      s.visiblePadding[0] = 70;
      s.gridStep = 10;
      break;
    case ChartType::Sleep:
    case ChartType::None:
      break;
  }
  s.valueScale = valueScaleOf(s);
}

// Every bar carries its gap, so with more bars than about half the plot width the usual
// formula leaves no width for the bars. Only then do gap and bar share each bar's slot
// instead: the gap becomes min(gap, slot / 2) and the bar the rest of the slot, so that bars
// and gaps still fill the plot width. Wherever the formula gives a positive width, it stands.
void settleBarWidth(BarChartState& s) {
  const auto n = static_cast<double>(s.bars->size());
  // Without bars there is no bar width; nothing draws with it then.
  if (!(n > 0)) {
    s.barWidth = 0;
    return;
  }
  s.barWidth = (s.containerWidth - n * s.barGap - s.paddingLeft() - s.paddingRight()) / n;
  const double plot = s.containerWidth - s.paddingLeft() - s.paddingRight();
  if (s.barWidth > 0 || !(plot > 0)) return;
  const double slot = plot / n;
  s.barGap = std::min(s.barGap, slot / 2);
  s.barWidth = slot - s.barGap;
}

}  // namespace

BarChartState settleChart(const BarChartState& previous, const ChartParams* record,
                          double contentWidth, double contentHeight) {
  BarChartState s = previous;
  if (record) {
    applyRecord(s, *record, contentWidth, contentHeight);
  } else {
    s.chartType = ChartType::Usual;
  }
  applyPreset(s);
  findMaximum(s);
  scale(s);
  settleBarWidth(s);
  return s;
}

void settlePlot(BarChartState& s) {
  s.barGap = s.typeGap;
  s.valueScale = valueScaleOf(s);
  settleBarWidth(s);
}

std::optional<std::string> nonFiniteLayout(const BarChartState& s) {
  const auto finite = [](double v) { return std::isfinite(v); };
  if (!finite(s.valueScale)) return "the value scale is not finite";
  if (!finite(s.barWidth) || !finite(s.zoomCoeficient)) return "the bar width is not finite";
  const double highest = s.bars->extent().highest, lowest = s.bars->extent().lowest;
  const double z = s.zoomCoeficient, k = s.valueScale;
  const auto n = static_cast<double>(s.bars->size());
  if (!finite(highest * z * k) || !finite(lowest * z * k) || !finite(highest * z) ||
      !finite(lowest * z)) {
    return "the bar heights are not finite";
  }
  // Bars of finite heights can still span more than a double holds together, the tallest
  // above the zero level and the deepest below it: the group that holds them would not have
  // a finite extent.
  if (!finite(std::max(0.0, highest * z * k) - std::min(0.0, lowest * z * k))) {
    return "the bars' extent is not finite";
  }
  if (!finite(n * (s.barWidth + s.barGap) * z) || !finite(n * s.barWidth * z)) {
    return "the bar positions are not finite";
  }
  // Values and paddings of any size are drawn while what they lead to stays finite: the grid
  // reaches at most two steps past the highest value, and the zones fifty units below the
  // top of the plot.
  const bool grid = s.chartType == ChartType::Usual || s.chartType == ChartType::Percent;
  if (grid) {
    const double top = s.topValue + 2 * s.gridStep;
    if (!finite(top) || !finite(top * k)) return "the value grid is not finite";
  }
  if (grid && s.isColoredBackground &&
      (!finite(s.plotHeight()) || !finite(50 * k) || !finite(s.plotHeight() - 50 * k))) {
    return "the coloured zones are not finite";
  }
  return std::nullopt;
}

}  // namespace chartview
