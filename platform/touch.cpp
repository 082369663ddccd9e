// A touch is offered in two passes: the listening objects under it are collected first, top-most
// first, then each is offered it while it still lives, so that a listener that rebuilds the tree
// does not pull the walk from under it.

#include "platform/touch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/rect_strip.h"

namespace chartview {

std::optional<TouchPhase> touchPhaseFromName(std::string_view name) {
  if (name == "began") return TouchPhase::Began;
  if (name == "moved") return TouchPhase::Moved;
  if (name == "ended") return TouchPhase::Ended;
  if (name == "canceled") return TouchPhase::Canceled;
  return std::nullopt;
}

std::string_view touchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      return "began";
    case TouchPhase::Moved:
      return "moved";
    case TouchPhase::Ended:
      return "ended";
    case TouchPhase::Canceled:
      return "canceled";
  }
  return "";
}

namespace {

struct Candidate {
  DisplayObject* object;
  std::weak_ptr<const void> alive;
};

// Collects the listening objects under the point, top-most first. `origin` is where the
// object's parent has its origin on the stage. Returns whether anything of `object` is hit;
// that is worked out only where `needHit` says a listening group above depends on it.
bool collect(DisplayObject& object, Point origin, Point at, bool needHit, bool skipBlocks,
             std::vector<Candidate>& out) {
  if (object.alpha <= 0) return false;
  bool hit = false;
  if (object.kind() == ObjectKind::Group || object.kind() == ObjectKind::Container) {
    auto& group = static_cast<Group&>(object);
    if (group.size() == 0) return false;
    if (object.kind() == ObjectKind::Container) {
      if (!group.localBox().offset(origin.x, origin.y).contains(at)) return false;
      hit = true;  // the whole box of a container with children takes touches
    }
    // A container is hit by its box; a plain group by its children.
    const bool childNeedHit =
        object.kind() == ObjectKind::Group && (needHit || object.hasTouchListener());
    if (!childNeedHit && group.listenersBelow() == 0) {
      if (hit && object.hasTouchListener()) out.push_back({&object, object.lifetimeToken()});
      return hit;
    }
    const Point o = group.childOrigin();
    const Point inner{origin.x + o.x, origin.y + o.y};
    const auto children = group.children();
    const auto collectFrom = [&](std::size_t first, std::size_t last) {
      for (std::size_t i = last; i-- > first;) {
        if (collect(*children[i], inner, at, childNeedHit, skipBlocks, out)) hit = true;
      }
    };
    if (!skipBlocks || children.size() < Group::kSummarisedChildren) {
      collectFrom(0, children.size());
    } else {
      // A child is hit only inside its box (a leaf's, or a container's); a block whose
      // union of boxes misses the point holds none that is hit or takes the touch.
      const auto blocks = group.childBlocks();
      for (std::size_t b = blocks.size(); b-- > 0;) {
        const Group::ChildBlock& block = blocks[b];
        if (!block.holdsGroup && !block.box.offset(inner.x, inner.y).contains(at)) continue;
        const std::size_t first = b * Group::kChildBlock;
        collectFrom(first, std::min(first + Group::kChildBlock, children.size()));
      }
    }
  } else if (object.kind() == ObjectKind::RectStrip && (needHit || object.hasTouchListener())) {
    // Each of the strip's rectangles counts, not the box around them all.
    hit = static_cast<const RectStrip&>(object).holds({at.x - origin.x, at.y - origin.y});
  } else if (needHit || object.hasTouchListener()) {
    hit = object.localBox().offset(origin.x, origin.y).contains(at);
  }
  if (hit && object.hasTouchListener()) out.push_back({&object, object.lifetimeToken()});
  return hit;
}

}  // namespace

namespace {

void offer(Group& stage, TouchPhase phase, Point at, Point start, bool skipBlocks) {
  std::vector<Candidate> candidates;
  collect(stage, {0, 0}, at, false, skipBlocks, candidates);
  for (const Candidate& c : candidates) {
    // An earlier listener may have rebuilt the tree; skip what it destroyed.
    const auto keepAlive = c.alive.lock();
    if (!keepAlive) continue;
    TouchEvent event{phase, at.x, at.y, start.x, start.y, c.object};
    // Copy: the listener may replace itself on the object it serves.
    const TouchListener listener = c.object->touchListener();
    if (listener && listener(event)) return;
  }
}

}  // namespace

bool TouchInput::takeTouch(PointerId pointer, TouchPhase phase) {
  constexpr std::size_t kMostPassedOver = 32;
  const auto passed = std::find(passedOver_.begin(), passedOver_.end(), pointer);
  const bool ends = phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
  if (phase == TouchPhase::Began) {
    // A finger that comes down again is a new touch of it.
    if (passed != passedOver_.end()) passedOver_.erase(passed);
    if (owner_ && *owner_ != pointer) {
      if (passedOver_.size() == kMostPassedOver) passedOver_.erase(passedOver_.begin());
      passedOver_.push_back(pointer);
      return false;
    }
    owner_ = pointer;
    return true;
  }
  if (passed != passedOver_.end()) {
    if (ends) passedOver_.erase(passed);
    return false;
  }
  if (!owner_) {
    // Outside a gesture only the single pointer of hosts without ids is taken, as it always
    // was; another finger that did not come down has nothing to move or end.
    return pointer == 0;
  }
  if (*owner_ != pointer) return false;
  if (ends) owner_.reset();
  return true;
}

void TouchInput::dispatch(Group& stage, PointerId pointer, TouchPhase phase, Point at) {
  if (!takeTouch(pointer, phase)) return;
  // A point that is not finite lies nowhere on the screen: it touches nothing, and it must
  // not become the start that the gesture's later events report. It still ends a gesture.
  if (std::isfinite(at.x) && std::isfinite(at.y)) {
    if (phase == TouchPhase::Began) start_ = at;
    offer(stage, phase, at, start_, skipUntouchedBlocks);
  }
  if (phase != TouchPhase::Ended && phase != TouchPhase::Canceled) return;
  // Taken first: a task may ask to hear of the next gesture's end.
  const std::vector<std::function<void()>> tasks = std::move(atGestureEnd_);
  atGestureEnd_.clear();
  for (const auto& task : tasks) task();
}

void TouchInput::afterGestureEnds(std::function<void()> task) {
  atGestureEnd_.push_back(std::move(task));
}

}  // namespace chartview
