#pragma once

// Which bar a point falls on. A chart may hold a million bars, and a finger sliding over it
// sends a touch event every frame, so the bars that can hold the point are found by bisection
// over their left-to-right layout rather than by visiting every bar.

#include <algorithm>
#include <cstddef>
#include <optional>

#include "barchart/bar_row.h"
#include "platform/display.h"

namespace chartview {

// The first bar, in order, whose box holds the point, edges included. `boxOf(i)` gives bar
// i's box in the point's frame; its x extent must be the row's left(i) to left(i) + width(). A row
// whose layout is degenerate (no zoom, no width) is scanned whole.
template <class BoxOf>
std::optional<std::size_t> firstBarHolding(const BarRow& row, const BoxOf& boxOf, Point p) {
  std::size_t first = 0, last = row.count;
  if (row.leftToRight()) {
    // The first index from which `holds` is true, `holds` being false then true along the row.
    // (A loop rather than ranges::partition_point over an iota view: clang 14 cannot compile
    // that view against libstdc++ 12.)
    const auto firstWhere = [&](const auto& holds) {
      std::size_t low = 0, high = row.count;
      while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (holds(middle)) {
          high = middle;
        } else {
          low = middle + 1;
        }
      }
      return low;
    };
    // Bars before `first` end left of the point; bars from `last` on begin right of it.
    // The comparisons are Box::contains's own, so nothing at an edge is lost.
    first = firstWhere([&](std::size_t i) { return p.x <= row.left(i) + row.width(); });
    last = firstWhere([&](std::size_t i) { return p.x < row.left(i); });
  }
  for (std::size_t i = first; i < last; ++i) {
    if (boxOf(i).contains(p)) return i;
  }
  return std::nullopt;
}

}  // namespace chartview
