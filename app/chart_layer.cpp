#include "app/chart_layer.h"

namespace chartview {

namespace {

std::size_t listenersIn(const DisplayObject& object) {
  std::size_t count = object.hasTouchListener() ? 1 : 0;
  if (object.kind() == ObjectKind::Group || object.kind() == ObjectKind::Container) {
    count += static_cast<const Group&>(object).listenersBelow();
  }
  return count;
}

bool isEmptyGroup(const DisplayObject& object) {
  return (object.kind() == ObjectKind::Group || object.kind() == ObjectKind::Container) &&
         static_cast<const Group&>(object).size() == 0;
}

}  // namespace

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

std::size_t ChartLayer::end() const {
  const auto index = chartIndex();
  return index ? *index + 1 : app_.platform().stage.size();
}

bool ChartLayer::touchesReachOnlyTheBarChart() const {
  const auto index = chartIndex();
  const auto children = app_.platform().stage.children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    const DisplayObject& child = *children[i];
    const std::size_t listeners = listenersIn(child);
    // A group without children takes no touches, whatever listens on it.
    if (listeners == 0 || isEmptyGroup(child)) continue;
    // The chart's own handler only moves the pointer line.
    if (i == index && listeners == 1 && child.hasTouchListener()) continue;
    return false;
  }
  return true;
}

void ChartLayer::touch(TouchPhase phase, Point at) {
  // Decided before the touch: a listener it reaches may change what listens.
  const bool pointerOnly = touchesReachOnlyTheBarChart();
  app_.platform().touch(phase, at);
  if (!pointerOnly) changed();
}

}  // namespace chartview
