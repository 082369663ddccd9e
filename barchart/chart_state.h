#pragma once

// The settled state of the bar chart: what the last build read and worked out. The display
// objects of a build live with the chart component, not here.

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "barchart/bar_data.h"

namespace chartview {

// Where the labels go: the fixed layout's places, or what fitting them worked out.
struct LabelLayout {
  bool fitted = false;
  double fontSize = 0;  // of every label, when fitted
  // Column labels under every `columnEvery`th bar, value labels on every `valueEvery`th grid
  // line, clock labels between the first and last on every `timeEvery`th bar, up to bar
  // `lastLoopBar` (counted from 1; 0 for none).
  std::size_t columnEvery = 4, valueEvery = 1, timeEvery = 36, lastLoopBar = 0;
  // The paddings before fitting grew them, which the next settling starts from.
  std::array<double, 4> unfittedPadding{};
};

struct BarChartState {
  double containerWidth = 0, containerHeight = 0;
  std::array<double, 4> visiblePadding{50, 20, 50, 50};  // left, top, right, bottom
  double labelTextsize = 35;
  double gridStep = 100;  // the value grid's step, in value units
  double historyLabelFontSize = 35;
  std::shared_ptr<const BarList> bars = BarList::builtIn();
  double zoomCoeficient = 1;
  double barWidth = 50;  // each bar's width before zoom
  static constexpr double kDefaultBarGap = 2;
  double barGap = 2;  // the gap after each bar in this build
  // The gap the chart type set, which a build of no type carries on: a build with more bars
  // than room narrows its own gap only.
  double typeGap = 2;
  double valueScale = 1;  // content units per value unit, before zoom
  double topValue = 0;    // the value at the top of the plot area
  bool allZero = false;   // every value is 0, or there are none
  ChartType chartType = ChartType::Usual;
  bool isColoredBackground = false;
  std::string xName = "d.", yName = "km.";
  LabelLayout labels;
  // The baseline's height above the container's bottom edge: fixed, or, with fitted labels,
  // the bottom padding that holds them.
  double baselineRise = 50;

  double paddingLeft() const { return visiblePadding[0]; }
  double paddingTop() const { return visiblePadding[1]; }
  double paddingRight() const { return visiblePadding[2]; }
  double paddingBottom() const { return visiblePadding[3]; }
  double labelFontSize() const { return labels.fitted ? labels.fontSize : historyLabelFontSize; }
  double plotHeight() const { return containerHeight - paddingTop() - paddingBottom(); }
  bool takesTouches() const {
    return chartType == ChartType::Usual || chartType == ChartType::Percent;
  }
};

}  // namespace chartview
