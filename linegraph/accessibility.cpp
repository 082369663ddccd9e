#include "linegraph/accessibility.h"

#include <algorithm>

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
  summary.count = markers_.count;
  for (std::size_t i = 0; i < markers_.count; ++i) {
    const double value = settings_.points[2 * i + 1];
    summary.lowest = i == 0 ? value : std::min(summary.lowest, value);
    summary.highest = i == 0 ? value : std::max(summary.highest, value);
  }
  summary.hasValues = markers_.count > 0;
  std::string& label = summary.label;
  label = "Line graph, ";
  if (markers_.count == 0) {
    label += "no points";
    return summary;
  }
  appendNumberText(label, static_cast<double>(markers_.count));
  label += markers_.count == 1 ? " point" : " points";
  label += ", values from ";
  appendNumberText(label, summary.lowest);
  label += " to ";
  appendNumberText(label, summary.highest);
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
  appendNumberText(node.label, static_cast<double>(index + 1));
  node.label += " of ";
  appendNumberText(node.label, static_cast<double>(markers_.count));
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
