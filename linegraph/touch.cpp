// Dragging the graph within its scroll limits, and telling listeners which marker a touch
// landed on.

#include <variant>

#include "linegraph/curvalo.h"

namespace chartview {

bool Curvalo::container_touchH(const TouchEvent& event) {
  if (!built()) return false;
  Group& all = *groups_.all;
  if (event.phase == TouchPhase::Began) {
    beginX_ = all.x;
    beginY_ = all.y;
  } else if (event.phase == TouchPhase::Moved) {
    const double newX = beginX_ + (event.x - event.xStart);
    const double newY = beginY_ + (event.y - event.yStart);
    const auto [left, top, right, bottom] = visibleBounds();
    if (settings_.isHorizontalScroll) {
      if (newX <= left && -newX <= right) {
        all.setX(newX);
      } else if (newX >= left) {
        all.setX(left);  // a drag to the right stops exactly on the bound
      }
    }
    if (settings_.isVeticalScroll && -newY >= top && newY >= bottom) {
      // The grid moves vertically with the graph; horizontally it spans the container.
      all.setY(newY);
      groups_.historyLabel->setY(newY);
      groups_.historyline->setY(newY);
      keepGridInView();
    }
  }
  return false;
}

bool Curvalo::labelTouch(const TouchEvent& event) {
  MarkerTouch touch;
  if (event.target) {
    if (const double* name = std::get_if<double>(&event.target->name())) touch.name = *name;
  }
  labelTouchListenersInvoke(touch);
  return true;
}

void Curvalo::addLabelTouchListener(LabelTouchListener listener) {
  labelTouchListeners_.push_back(std::move(listener));
}

void Curvalo::labelTouchListenersInvoke(const MarkerTouch& touch) const {
  // By index over the count at the start: a listener may register another one.
  const std::size_t count = labelTouchListeners_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const LabelTouchListener listener = labelTouchListeners_[i];
    if (listener) listener(touch);
  }
}

}  // namespace chartview
