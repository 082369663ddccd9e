// Dragging the graph within its scroll limits, and telling listeners which marker a touch
// landed on.

#include <variant>

#include "linegraph/line_graph.h"

namespace chartview {

bool LineGraph::handleDrag(const TouchEvent& event) {
  if (!built()) return false;
  Group& all = *groups_.all;
  if (event.phase == TouchPhase::Began) {
    beginX_ = all.x;
    beginY_ = all.y;
  } else if (event.phase == TouchPhase::Moved) {
    const double newX = beginX_ + (event.x - event.xStart);
    const double newY = beginY_ + (event.y - event.yStart);
    const auto [left, top, right, bottom] = visibleBounds();
    if (settings_.scrollsHorizontally) {
      if (newX <= left && -newX <= right) {
        all.setX(newX);
      } else if (newX >= left) {
        all.setX(left);  // a drag to the right stops exactly on the bound
      }
    }
    if (settings_.scrollsVertically && -newY >= top && newY >= bottom) {
      // The grid moves vertically with the graph; horizontally it spans the container.
      all.setY(newY);
      groups_.gridLabels->setY(newY);
      groups_.gridLines->setY(newY);
      keepGridInView();
    }
  }
  return false;
}

bool LineGraph::handleMarkerTouch(const TouchEvent& event) {
  MarkerTouch touch;
  // A marker carries its point's value as its name.
  if (event.target) {
    if (const double* value = std::get_if<double>(&event.target->name())) touch.value = *value;
  }
  markerTouchListeners_.call(touch);
  return true;
}

void LineGraph::addMarkerTouchListener(MarkerTouchListener listener) {
  markerTouchListeners_.add(std::move(listener));
}

}  // namespace chartview
