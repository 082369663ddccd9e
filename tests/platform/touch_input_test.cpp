#include <gtest/gtest.h>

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
