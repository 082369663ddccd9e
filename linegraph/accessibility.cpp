// Every node is worked out from the settings when it is asked for: nothing is kept that an append
// or a rebuild could leave stale.

#include "linegraph/accessibility.h"

#include "linegraph/coordinates.h"
#include "platform/number_text.h"

namespace chartview {

Box LineGraphAccessibility::bounds(std::size_t index) const {
  // Each marker is a square centred on its point, placed as a build or an append places it.
  const double z = settings_.zoom, side = settings_.markerSide;
  const Point at = relativeTo(markers_.firstPoint, settings_.points[2 * index] * z,
                              settings_.points[2 * index + 1] * z);
  return Box::spanning(at.x - side / 2, at.y - side / 2, side, side)
      .offset(markers_.origin.x, markers_.origin.y);
}

AccessibleSummary LineGraphAccessibility::summary() const {
  AccessibleSummary summary;
  summary.chartType = "line";
  summarizeValues(summary, markers_.count,
                  [&](std::size_t i) { return settings_.points[2 * i + 1]; });
  summary.label = "Line graph, ";
  appendValueRange(summary.label, summary, "point", "points");
  return summary;
}

AccessibleNode LineGraphAccessibility::node(std::size_t index) const {
  AccessibleNode node;
  node.index = index;
  node.role = "point";
  node.bounds = bounds(index);
  node.value = settings_.points[2 * index + 1];
  // The x value as its label beside the marker shows it, then the value: "160, 840, 2 of 6".
  node.label = numberText(settings_.points[2 * index]);
  node.label += ", ";
  appendNumberText(node.label, node.value);
  node.label += ", ";
  appendPosition(node.label, index, markers_.count);
  return node;
}

std::optional<std::size_t> LineGraphAccessibility::nodeAt(Point content) const {
  // A graph holds as many points as a person enters or a host appends: a pass over them is
  // cheap, and the points need not run left to right.
  for (std::size_t i = markers_.count; i-- > 0;) {
    if (bounds(i).contains(content)) return i;
  }
  return std::nullopt;
}

}  // namespace chartview
