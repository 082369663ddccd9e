#pragma once

// Which bar a point falls on. A chart may hold a million bars, and a finger sliding over it
// sends a touch event every frame, so the bars that can hold the point are found by bisection
// over their left-to-right layout rather than by visiting every bar.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <ranges>

#include "platform/display.h"

namespace chartview {

// The horizontal layout of the row of bars. The edges are computed with the very expression
// that places the bars, so the search agrees with the drawn bars to the last bit.
struct BarRow {
  std::size_t count = 0;
  double barWidth = 0, gap = 0, zoom = 1;

  double left(std::size_t i) const { return static_cast<double>(i) * (barWidth + gap) * zoom; }
  double width() const { return barWidth * zoom; }
  // Left and right edges both grow with the index: what the bisection relies on. Rounding
  // keeps that order, since multiplying by a positive number never reverses two values.
  bool leftToRight() const {
    const double step = (barWidth + gap) * zoom;
    return std::isfinite(step) && std::isfinite(width()) && zoom > 0 && step > 0 && width() > 0;
  }
};

// The first bar, in order, whose box holds the point, edges included. `boxOf(i)` gives bar
// i's box in the point's frame; its x extent must be the row's left(i) to left(i) + width(). A row
// whose layout is degenerate (no zoom, no width) is scanned whole.
template <class BoxOf>
std::optional<std::size_t> firstBarHolding(const BarRow& row, const BoxOf& boxOf, Point p) {
  std::size_t first = 0, last = row.count;
  if (row.leftToRight()) {
    const auto indices = std::views::iota(std::size_t{0}, row.count);
    const auto indexOf = [&](auto it) { return static_cast<std::size_t>(it - indices.begin()); };
    // Bars before `first` end left of the point; bars from `last` on begin right of it.
    // The comparisons are Box::contains's own, so nothing at an edge is lost.
    first = indexOf(std::ranges::partition_point(
        indices, [&](std::size_t i) { return !(p.x <= row.left(i) + row.width()); }));
    last = indexOf(
        std::ranges::partition_point(indices, [&](std::size_t i) { return p.x >= row.left(i); }));
  }
  for (std::size_t i = first; i < last; ++i) {
    if (boxOf(i).contains(p)) return i;
  }
  return std::nullopt;
}

}  // namespace chartview
