// The touch pointer and the selection events.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "barchart/bar_chart.h"
#include "barchart/bar_hit.h"
#include "barchart/selection_text.h"

namespace chartview {

namespace {

// What the hit test measures a bar against: the bar as drawn ("began"), or its whole
// column, from the baseline up to the chart's height ("moved").
struct HitHeight {
  bool wholeColumn = false;
  double columnHeight = 0;
};

// The first bar whose rectangle holds the touch, in the bar group's frame with y counted
// upwards from the baseline.
std::optional<std::size_t> barAt(const Group& barGroup, const RectStrip& strip,
                                 const BarChartState& state, Point content, HitHeight height) {
  const Point local = contentToLocal(barGroup, content);
  const BarRow row{std::min(strip.size(), state.bars->size()), state.barSize, state.barDiferent,
                   state.zoomCoeficient};
  const auto rectangleOf = [&](std::size_t i) {
    const RectShape bar = strip.at(i);
    return vector::RectangleRecord{bar.x, -bar.y, bar.width,
                                   height.wholeColumn ? height.columnHeight : bar.height};
  };
  return firstBarHolding(row, rectangleOf, {local.x, -local.y});
}

}  // namespace

void BarChart::containerTouch(const TouchEvent& event) {
  if (pointer_ && !pointerAlive_.expired()) platform_.stage.remove(*pointer_);
  pointer_ = nullptr;
  if (!container_ || !state_.takesTouches()) return;
  // A rebuild keeps the selection, but the bars it pointed into may be gone.
  const auto dropStaleSelection = [&] {
    if (pointerBarIndex_ && *pointerBarIndex_ >= state_.bars->size()) pointerBarIndex_.reset();
  };
  dropStaleSelection();

  const Point at{event.x, event.y};
  // The pointer stands at the finger, from the chart's top down to its baseline, over the
  // chart and outside its clipping, so that a rebuild leaves it standing.
  const auto showPointer = [&] {
    const double x = at.x + container_->x;
    const double top = container_->y;
    const double bottom = state_.containerHeight - state_.paddingBottom() + container_->y;
    if (!std::isfinite(x) || !std::isfinite(top) || !std::isfinite(bottom)) return;
    auto line = std::make_unique<Line>(Point{x, top}, Point{x, bottom});
    line->setStrokeWidth(5);
    line->setStrokeColor({1, 0, 0, 1});
    line->setAnchorX(0);
    line->setAnchorY(1);
    pointer_ = &platform_.stage.insert(std::move(line));
    pointerAlive_ = pointer_->lifetimeToken();
  };
  const auto select = [&](std::size_t index) {
    pointerBarIndex_ = index;
    // Read before the listeners run: one of them may rebuild the chart.
    const double y = (*state_.bars)[index].y;
    sendEventToJava(index);
    dropStaleSelection();
    platform_.log.write(y);
  };

  switch (event.phase) {
    case TouchPhase::Began:
      gestureOpen_ = true;
      if (!gestureEndWatched_) {
        gestureEndWatched_ = true;
        platform_.touchInput.afterGestureEnds([this, alive = std::weak_ptr<char>(alive_)] {
          if (!alive.expired()) endGesture();
        });
      }
      if (const auto hit = barAt(*groups_.bar, *groups_.bars, state_, at, {})) {
        showPointer();
        select(*hit);
      }
      break;
    case TouchPhase::Moved: {
      pointerBarIndex_.reset();
      const auto hit =
          barAt(*groups_.bar, *groups_.bars, state_, at, {true, state_.containerHeight});
      showPointer();
      if (hit) select(*hit);
      break;
    }
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      gestureOpen_ = false;
      platform_.host.send(R"({"message":"touch-up"})");
      pointer_ = nullptr;
      pointerBarIndex_.reset();
      break;
  }
}

void BarChart::endGesture() {
  gestureEndWatched_ = false;
  if (!gestureOpen_) return;  // the chart took the gesture's end itself
  gestureOpen_ = false;
  if (pointer_ && !pointerAlive_.expired()) platform_.stage.remove(*pointer_);
  pointer_ = nullptr;
  pointerBarIndex_.reset();
  platform_.host.send(R"({"message":"touch-up"})");
}

void BarChart::sendEventToJava(std::size_t barIndex) {
  // The index may come from before a rebuild; only a bar of the chart shown goes out.
  const BarList& bars = *state_.bars;
  if (barIndex >= bars.size()) return;
  const Bar& bar = bars[barIndex];
  const std::string_view source = bars.source(bar);
  std::string event;
  event.reserve(source.size() + 9);
  event += R"({"data":)";
  event += source;
  event += '}';
  platform_.host.send(event);
  if (labelTouchListeners_.empty()) return;
  labelTouchListenersInvoke(selectionText(bars, bar, state_.xName, state_.yName));
}

void BarChart::labelTouchListenersInvoke(const std::string& selectionText) {
  // By index and by copy, and only those registered before the call: a listener may
  // register another, which may move the list.
  const std::size_t count = labelTouchListeners_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const LabelTouchListener listener = labelTouchListeners_[i];
    listener(selectionText);
  }
}

}  // namespace chartview
