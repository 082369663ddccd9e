#include "platform/platform.h"

#include <algorithm>

namespace chartview {

namespace {

void earliestFrameChange(const DisplayObject& object, double nowMs,
                         std::optional<double>& soonest) {
  if (object.kind() == ObjectKind::Sprite) {
    if (const auto next = static_cast<const Sprite&>(object).nextFrameAfter(nowMs)) {
      soonest = soonest ? std::min(*soonest, *next) : *next;
    }
  } else if (object.kind() == ObjectKind::Group || object.kind() == ObjectKind::Container) {
    for (const auto& child : static_cast<const Group&>(object).children()) {
      earliestFrameChange(*child, nowMs, soonest);
    }
  }
}

}  // namespace

std::optional<double> Platform::nextDeadline() const {
  std::optional<double> soonest = timers.nextDue();
  earliestFrameChange(stage, timers.now(), soonest);
  return soonest;
}

}  // namespace chartview
