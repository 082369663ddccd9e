// The touch pointer and the selection events.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "barchart/bar_chart.h"
#include "barchart/bar_hit.h"
#include "barchart/selection_text.h"
#include "platform/number_text.h"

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
  const BarRow row = BarRow::of(state, std::min(strip.size(), state.bars->size()));
  const auto boxOf = [&](std::size_t i) {
    const RectShape bar = strip.at(i);
    const double top = -bar.y, barHeight = height.wholeColumn ? height.columnHeight : bar.height;
    return Box{bar.x, top, bar.x + bar.width, top + barHeight};
  };
  return firstBarHolding(row, boxOf, {local.x, -local.y});
}

}  // namespace

void BarChart::removePointer() {
  if (pointer_ && !pointerAlive_.expired()) platform_.stage.remove(*pointer_);
  pointer_ = nullptr;
}

void BarChart::showPointer(double stageX) {
  // Over the chart and outside its clipping, so that a rebuild leaves it standing.
  const double top = container_->y;
  const double bottom = state_.containerHeight - state_.paddingBottom() + container_->y;
  if (!std::isfinite(stageX) || !std::isfinite(top) || !std::isfinite(bottom)) return;
  auto line = std::make_unique<Line>(Point{stageX, top}, Point{stageX, bottom});
  line->setStrokeWidth(5);
  line->setStrokeColor(style_.palette.pointer);
  line->setAnchorX(0);
  line->setAnchorY(1);
  pointer_ = &platform_.stage.insert(std::move(line));
  pointerAlive_ = pointer_->lifetimeToken();
}

double BarChart::barCentreOnStage(std::size_t index) const {
  const RectShape bar = groups_.bars->at(index);
  return localToContent(*groups_.bar, {bar.x + bar.width / 2, 0}).x;
}

void BarChart::announceSelection(std::size_t index) {
  pointerBarIndex_ = index;
  // Read before the listeners run: one of them may rebuild the chart.
  const double y = (*state_.bars)[index].y;
  raiseBarSelected(index);
  // A rebuild keeps the selection, but the bars it pointed into may be gone.
  if (pointerBarIndex_ && *pointerBarIndex_ >= state_.bars->size()) pointerBarIndex_.reset();
  platform_.log.write(y);
}

void BarChart::containerTouch(const TouchEvent& event) {
  removePointer();
  // A touch on the chart ends a selection the host made: the gesture's own end says
  // GestureEnded for both.
  hostSelection_ = false;
  if (!container_ || !state_.takesTouches()) return;
  if (pointerBarIndex_ && *pointerBarIndex_ >= state_.bars->size()) pointerBarIndex_.reset();

  const Point at{event.x, event.y};
  // The pointer stands at the finger.
  const auto showPointerAtFinger = [&] { showPointer(at.x + container_->x); };

  switch (event.phase) {
    case TouchPhase::Began:
      gestureOpen_ = true;
      if (!gestureEndWatched_) {
        gestureEndWatched_ = true;
        platform_.touchInput.afterGestureEnds(liveness_.guard([this] { endGesture(); }));
      }
      if (const auto hit = barAt(*groups_.bar, *groups_.bars, state_, at, {})) {
        showPointerAtFinger();
        announceSelection(*hit);
      }
      break;
    case TouchPhase::Moved: {
      pointerBarIndex_.reset();
      const auto hit =
          barAt(*groups_.bar, *groups_.bars, state_, at, {true, state_.containerHeight});
      showPointerAtFinger();
      if (hit) announceSelection(*hit);
      break;
    }
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      gestureOpen_ = false;
      pointer_ = nullptr;
      // Ended before it is told: a host reading the selection as it hears of the end finds
      // none.
      pointerBarIndex_.reset();
      raiseGestureEnded();
      break;
  }
}

void BarChart::endGesture() {
  gestureEndWatched_ = false;
  if (!gestureOpen_) return;  // the chart took the gesture's end itself
  gestureOpen_ = false;
  removePointer();
  pointerBarIndex_.reset();
  raiseGestureEnded();
}

BarChart::SelectionResult BarChart::selectBar(std::size_t index) {
  forgetRemovedContainer();
  if (!takesSelection()) return SelectionResult::NoSelection;
  if (index >= std::min(groups_.bars->size(), state_.bars->size())) {
    return SelectionResult::NoSuchBar;
  }
  removePointer();
  // Within a finger's gesture the selection is the gesture's, which ends it with its own
  // GestureEnded; otherwise it is the host's until the host or a rebuild ends it.
  hostSelection_ = !gestureOpen_;
  showPointer(barCentreOnStage(index));
  announceSelection(index);
  return SelectionResult::Done;
}

BarChart::SelectionResult BarChart::clearSelection() {
  forgetRemovedContainer();
  if (!takesSelection()) return SelectionResult::NoSelection;
  if (!pointerBarIndex_ && !hostSelection_) return SelectionResult::Done;
  removePointer();
  pointerBarIndex_.reset();
  // A finger still down ends its gesture, with its GestureEnded, when it lifts.
  if (hostSelection_) {
    hostSelection_ = false;
    raiseGestureEnded();
  }
  return SelectionResult::Done;
}

void BarChart::logRefusedSelection(std::string_view operation, SelectionResult result,
                                   double index) const {
  std::string line(operation);
  switch (result) {
    case SelectionResult::Done:
      return;
    case SelectionResult::NoSelection:
      line += ": this chart takes no selection";
      break;
    case SelectionResult::NoSuchBar:
      line += ": no bar ";
      appendNumberText(line, index);
      line += " on this chart";
      break;
  }
  platform_.log.writeText(line);
}

std::optional<std::size_t> BarChart::selectedBar() const {
  if (!takesSelection()) return std::nullopt;
  return pointerBarIndex_;
}

void BarChart::endHostSelection() {
  if (!hostSelection_) return;
  hostSelection_ = false;
  removePointer();
  pointerBarIndex_.reset();
  raiseGestureEnded();
}

BarChartAccessibility BarChart::accessibility() const {
  BarsOnScreen onScreen;
  if (container()) {
    onScreen.shown = true;
    const RectStrip& strip = *groups_.bars;
    onScreen.count = std::min(strip.size(), state_.bars->size());
    onScreen.baseline = localToContent(*groups_.bar, {strip.x, strip.y});
  }
  return BarChartAccessibility(state_, onScreen, builtZone_, selectedBar(), builtClock_);
}

void BarChart::raiseBarSelected(std::size_t barIndex) {
  // The index may come from before a rebuild; only a bar of the chart shown goes out.
  // Held here: the host, hearing of the bar, may have the chart built again.
  const std::shared_ptr<const BarList> shown = state_.bars;
  const BarList& bars = *shown;
  if (barIndex >= bars.size()) return;
  if (eventListener_) eventListener_(BarSelected{barIndex});
  if (labelTouchListeners_.empty()) return;
  labelTouchListeners_.call(selectionText(bars, bars[barIndex], state_.xName, state_.yName));
}

void BarChart::raiseGestureEnded() {
  if (eventListener_) eventListener_(GestureEnded{});
}

}  // namespace chartview
