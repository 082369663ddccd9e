// Here the layer is worked out afresh on each question, from the stage as it stands: nothing is
// kept that a screen taking the chart away could leave stale.

#include "app/chart_layer.h"

#include <algorithm>

namespace chartview {

std::optional<std::size_t> ChartLayer::chartIndex() const {
  // Compared, not followed: a screen that held the chart may have taken it away, and the
  // chart learns of that only at its next build.
  const DisplayObject* container = app_.barChart().container();
  const auto children = app_.platform().stage.children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (container && children[i].get() == container) return i;
  }
  return std::nullopt;
}

std::size_t ChartLayer::childCount() const {
  const auto index = chartIndex();
  return index ? *index + 1 : app_.platform().stage.size();
}

std::uint64_t ChartLayer::revision() const {
  // An object inserted counts as changed, and so does the one that takes a removed object's
  // place: whatever joins or leaves the layer moves its latest change on, or its end.
  const Stage& stage = app_.platform().stage;
  std::uint64_t latest = stage.ownChange();
  const auto children = stage.children();
  const std::size_t layerEnd = childCount();
  for (std::size_t i = 0; i < layerEnd; ++i) latest = std::max(latest, children[i]->lastChange());
  return latest;
}

}  // namespace chartview
