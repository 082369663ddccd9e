#pragma once

// The line graph as a screen reader hears it: a summary and one node per marker, worked out
// from the graph's settings and where its points stand.

#include <cstddef>
#include <optional>

#include "chart/accessible.h"
#include "linegraph/line_params.h"

namespace chartview {

// Where the graph's markers stand: relative to the first point (y flipped), from an origin
// in content coordinates.
struct MarkersOnScreen {
  std::size_t count = 0;  // the markers drawn
  Point firstPoint;       // the first point, zoomed, that the others are placed from
  Point origin;           // where the group that holds the markers has its origin
};

class LineGraphAccessibility {
 public:
  LineGraphAccessibility(const LineSettings& settings, MarkersOnScreen markers)
      : settings_(settings), markers_(markers) {}

  AccessibleSummary summary() const;
  std::size_t count() const { return markers_.count; }
  // `index` below count().
  AccessibleNode node(std::size_t index) const;
  // The marker drawn on top of the point (the later of two that overlap), edges included.
  std::optional<std::size_t> nodeAt(Point content) const;

 private:
  Box bounds(std::size_t index) const;

  const LineSettings& settings_;
  MarkersOnScreen markers_;
};

}  // namespace chartview
