#pragma once

// Where each bar stands in the bar group. The build that draws the bars, the hit test that
// finds the bar under a finger and a screen reader's bounds all place a bar with these
// expressions, so that what is found is what is drawn, to the last bit.

#include <cmath>
#include <cstddef>

#include "barchart/chart_state.h"
#include "platform/display.h"
#include "platform/rect_strip.h"

namespace chartview {

struct BarRow {
  std::size_t count = 0;
  double barWidth = 0, gap = 0, zoom = 1;
  double valueScale = 1;  // content units per value unit, before zoom

  static BarRow of(const BarChartState& s, std::size_t count) {
    return {count, s.barWidth, s.barGap, s.zoomCoeficient, s.valueScale};
  }

  // From the group's origin: bar i's left edge, every bar's width and a bar's height (its
  // bottom at the baseline; a negative value hangs below it).
  RowSpacing spacing() const { return {barWidth + gap, zoom}; }
  double left(std::size_t i) const { return spacing().left(i); }
  double width() const { return barWidth * zoom; }
  double height(double value) const { return value * zoom * valueScale; }
  // Left and right edges both grow with the index: what a bisection over the row relies on.
  // Rounding keeps that order, since multiplying by a positive number never reverses two
  // values.
  bool leftToRight() const {
    const double step = (barWidth + gap) * zoom;
    return std::isfinite(step) && std::isfinite(width()) && zoom > 0 && step > 0 && width() > 0;
  }
};

}  // namespace chartview
