#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/display.h"
#include "platform/touch.h"

namespace chartview {
namespace {

// A touch point that is not finite lies nowhere on the screen. Without a guard it still
// became the start of the gesture, and every later event of that gesture carried NaN to
// the listeners as its start position.
TEST(TouchInput, APointThatIsNotFiniteTouchesNothingAndStartsNoGesture) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  Group stage;
  auto area = std::make_unique<Rect>(1000, 1000);
  area->setAnchorX(0);
  area->setAnchorY(0);
  std::vector<TouchEvent> events;
  stage.insert(std::move(area)).setTouchListener([&](const TouchEvent& e) {
    events.push_back(e);
    return false;
  });
  TouchInput input;
  input.dispatch(stage, TouchPhase::Began, {10, 20});
  for (const Point bad : {Point{kNaN, 5}, Point{5, kNaN}, Point{kInf, 5}, Point{-kInf, -kInf}}) {
    for (const TouchPhase phase :
         {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Canceled}) {
      input.dispatch(stage, phase, bad);
    }
  }
  input.dispatch(stage, TouchPhase::Moved, {30, 50});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].x, 30);
  EXPECT_EQ(events[1].xStart, 10);
  EXPECT_EQ(events[1].yStart, 20);
}

}  // namespace
}  // namespace chartview

namespace chartview {
namespace {

struct PointerTouch {
  TouchInput::PointerId pointer;
  TouchPhase phase;
  double x;
};

struct OwnershipCase {
  const char* name;
  std::vector<PointerTouch> touches;
  std::vector<double> offeredX;  // where the offered touches were, in order
  int gestureEnds;               // how often the end-of-gesture task ran
};

// The first finger down owns the gesture; a second finger, down while it is held, is
// passed over down to its lifting.
TEST(TouchInput, TheFirstFingerDownOwnsTheGesture) {
  using P = TouchPhase;
  const std::vector<OwnershipCase> cases = {
      {"a second finger down, up, then the first moves and lifts",
       {{1, P::Began, 10},
        {2, P::Began, 20},
        {2, P::Ended, 21},
        {1, P::Moved, 11},
        {1, P::Ended, 12}},
       {10, 11, 12},
       1},
      {"the second finger outlives the first, then comes down again",
       {{1, P::Began, 10},
        {2, P::Began, 20},
        {1, P::Ended, 11},
        {2, P::Moved, 22},
        {2, P::Ended, 23},
        {2, P::Began, 24},
        {2, P::Canceled, 25}},
       {10, 11, 24, 25},
       2},
      {"a cancelled second finger ends nothing",
       {{5, P::Began, 10}, {6, P::Began, 20}, {6, P::Canceled, 20}, {5, P::Moved, 11}},
       {10, 11},
       0},
      {"outside a gesture pointer 0 is taken, another is not",
       {{0, P::Moved, 1}, {7, P::Moved, 2}, {7, P::Ended, 3}, {0, P::Ended, 4}},
       {1, 4},
       1},
      {"the same finger coming down twice stays the owner",
       {{3, P::Began, 10}, {3, P::Began, 12}, {4, P::Moved, 30}, {3, P::Ended, 13}},
       {10, 12, 13},
       1},
  };
  for (const OwnershipCase& c : cases) {
    Group stage;
    auto area = std::make_unique<Rect>(1000, 1000);
    area->setAnchorX(0);
    area->setAnchorY(0);
    std::vector<double> offered;
    stage.insert(std::move(area)).setTouchListener([&](const TouchEvent& e) {
      offered.push_back(e.x);
      return false;
    });
    TouchInput input;
    int ends = 0;
    std::function<void()> watch = [&] {
      ++ends;
      input.afterGestureEnds(watch);
    };
    input.afterGestureEnds(watch);
    for (const PointerTouch& t : c.touches) input.dispatch(stage, t.pointer, t.phase, {t.x, 5});
    EXPECT_EQ(offered, c.offeredX) << c.name;
    EXPECT_EQ(ends, c.gestureEnds) << c.name;
  }
}

}  // namespace
}  // namespace chartview
