#pragma once

// Touch input: the phases of a touch, and how each is offered to the display objects under it.

#include <cstdint>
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
// point that is not finite is offered to no object and is no gesture's start, but it still
// counts in which finger owns the gesture, and an end still ends it.
//
// Each touch comes from a finger with an id. The first finger down owns the gesture until
// it lifts or is cancelled; a finger that comes down while another owns it is passed over
// whole, down to its lifting, so that a second finger neither moves the selection nor ends
// the gesture. Outside a gesture, a move or an end is offered only from pointer 0, as hosts
// of one pointer have always had it: they may send a move with no touch down before it.
class TouchInput {
 public:
  using PointerId = std::int64_t;

  void dispatch(Group& stage, TouchPhase phase, Point at) { dispatch(stage, 0, phase, at); }
  void dispatch(Group& stage, PointerId pointer, TouchPhase phase, Point at);
  // Runs `task` once, after the next "ended" or "canceled" touch has been offered to the
  // objects under it, whichever took it, if any, and wherever it lies: a listener that saw a
  // gesture begin learns of its end although the finger lifted elsewhere.
  void afterGestureEnds(std::function<void()> task);

  // Passes over a large group's children a block at a time where the point lies outside the
  // block's box (see Group::childBlocks); off, each child is asked. The same objects take the
  // touch either way.
  bool skipUntouchedBlocks = true;

 private:
  // Whether the touch belongs to the gesture, keeping track of who owns it.
  bool takeTouch(PointerId pointer, TouchPhase phase);

  Point start_;
  std::optional<PointerId> owner_;
  // Fingers down that are not the owner, oldest first; a host that never lifts them cannot
  // make this grow past a hand's worth of fingers several times over.
  std::vector<PointerId> passedOver_;
  std::vector<std::function<void()>> atGestureEnd_;
};

}  // namespace chartview
