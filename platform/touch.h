#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/display.h"

namespace chartview {

enum class TouchPhase { Began, Moved, Ended, Canceled };

std::optional<TouchPhase> touchPhaseFromName(std::string_view name);
std::string_view touchPhaseName(TouchPhase phase);

struct TouchEvent {
  TouchPhase phase = TouchPhase::Began;
  double x = 0, y = 0;            // content coordinates
  double xStart = 0, yStart = 0;  // where the touch began
  DisplayObject* target = nullptr;
};

// Offers each touch to the objects under it that have a touch listener, from the top-most
// down, until one reports it handled. Objects with alpha 0 and groups without children take
// no touches, and a container passes on nothing that lies outside its box. A touch at a
// point that is not finite is dropped whole.
class TouchInput {
 public:
  void dispatch(Group& stage, TouchPhase phase, Point at);
  // Runs `task` once, after the next "ended" or "canceled" touch has been offered to the
  // objects under it, whichever took it, if any, and wherever it lies: a listener that saw a
  // gesture begin learns of its end although the finger lifted elsewhere.
  void afterGestureEnds(std::function<void()> task);

 private:
  Point start_;
  std::vector<std::function<void()>> atGestureEnd_;
};

}  // namespace chartview
