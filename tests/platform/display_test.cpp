#include "platform/display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/rect_strip.h"
#include "platform/touch.h"

namespace chartview {
namespace {

// The anchor defaults to the centre: a 100 by 100 rect at (50, 50) covers 0 to 100 on both axes.
// An anchor of 0 puts the position on the left or top edge, 1 on the right or bottom edge.
std::unique_ptr<Rect> rect(double x, double y, double w, double h, float ax = 0.5f,
                           float ay = 0.5f) {
  auto r = std::make_unique<Rect>(w, h);
  r->setX(x);
  r->setY(y);
  r->setAnchorX(ax);
  r->setAnchorY(ay);
  return r;
}

TEST(Display, ContainerPlacesChildrenFromItsCentreWhateverItsAnchor) {
  Group stage;
  auto box = std::make_unique<Container>(400, 200);
  box->setAnchorX(0);
  box->setAnchorY(0);
  box->setX(10);
  box->setY(20);
  Container& container = stage.insert(std::move(box));
  Group& inner = container.insert(std::make_unique<Group>());
  inner.setX(-200);
  inner.setY(50);
  // Container box (10,20)-(410,220): centre (210,120); the inner group's origin (10,170).
  const Point local = contentToLocal(inner, {30, 100});
  // The inner origin is subtracted: 30 - 10 = 20 and 100 - 170 = -70.
  EXPECT_DOUBLE_EQ(local.x, 20);
  EXPECT_DOUBLE_EQ(local.y, -70);
  const Point back = localToContent(inner, local);
  EXPECT_DOUBLE_EQ(back.x, 30);
  EXPECT_DOUBLE_EQ(back.y, 100);
  Rect& bar = inner.insert(rect(5, 0, 10, 40, 0, 1));
  // The bar's position is (15, 170) in content. Anchors 0 and 1 spread its 10 by 40 to the right
  // and upward from there.
  const Box bounds = contentBounds(bar);
  EXPECT_DOUBLE_EQ(bounds.xMin, 15);
  EXPECT_DOUBLE_EQ(bounds.yMin, 130);
  EXPECT_DOUBLE_EQ(bounds.xMax, 25);
  EXPECT_DOUBLE_EQ(bounds.yMax, 170);
}

TEST(Display, GroupSizeIsTheBoxOfItsChildrenAndNegativeHeightsSpanDownward) {
  Group group;
  group.insert(rect(0, 0, 10, 30, 0, 1));    // y -30..0
  group.insert(rect(20, 0, 10, -15, 0, 1));  // y 0..15
  // In x the children cover 0..10 and 20..30, and the gap between them counts, so the width is 30.
  // In y they span -30..15, which makes 45.
  EXPECT_DOUBLE_EQ(group.width(), 30);
  EXPECT_DOUBLE_EQ(group.height(), 45);
  Group empty;
  EXPECT_DOUBLE_EQ(empty.width(), 0);
}

TEST(Display, ReplaceKeepsTheDrawingOrderAndReleaseHandsOver) {
  Group stage;
  Rect& a = stage.insert(rect(0, 0, 1, 1));
  Rect& b = stage.insert(rect(0, 0, 2, 2));
  Rect& fresh = stage.replace(a, rect(0, 0, 3, 3));
  ASSERT_EQ(stage.size(), 2u);
  EXPECT_EQ(&stage.at(0), &fresh);
  EXPECT_EQ(&stage.at(1), &b);
  // The reference to b stays valid through the hand-over, because first the returned pointer and
  // then the other group owns the same object.
  auto released = stage.release(b);
  EXPECT_EQ(released.get(), &b);
  EXPECT_EQ(b.parent(), nullptr);
  Group other;
  other.insert(std::move(released));
  EXPECT_EQ(b.parent(), &other);
}

// Hands out listeners that append their tag to one string and answer with the given result. They
// capture this, so the recorder must live as long as touches are dispatched to them.
struct TouchRecorder {
  std::string calls;
  TouchListener listener(char tag, bool handled) {
    return [this, tag, handled](const TouchEvent&) {
      calls += tag;
      return handled;
    };
  }
};

TEST(Display, AStripGivesBackEachFillBitForBit) {
  // The paint's numbers as their bits, so that a NaN equals itself and a -0 differs from 0.
  const auto bits = [](const Paint& p) {
    const float numbers[] = {p.top.r,    p.top.g,    p.top.b,    p.top.a,
                             p.bottom.r, p.bottom.g, p.bottom.b, p.bottom.a};
    std::vector<std::uint32_t> out{static_cast<std::uint32_t>(p.kind)};
    for (float f : numbers) {
      std::uint32_t b;
      std::memcpy(&b, &f, sizeof b);
      out.push_back(b);
    }
    return out;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Color justAboveByte{std::nextafter(Color::rgb255(10, 0, 0).r, 1.0f), 0, 0, 1};
  // Fills held in place and fills held apart, in turns, neighbours alike and not.
  const std::vector<Paint> fills = {
      Paint::solid(Color::rgb255(255, 170, 60)),
      Paint::solid(Color::rgb255(255, 170, 60)),
      Paint::solid(Color::rgb255(0, 0, 0)),
      Paint::solid(Color::rgb255(255, 255, 255)),
      Paint::solid(Color::rgb255(10.5, 20, 30)),
      Paint::solid(Color::rgb255(-0.0, 20, 30)),
      Paint::solid(Color::rgb255(0, 20, 30)),
      Paint::solid(justAboveByte),
      Paint::solid(Color::rgb255(300, 20, 30)),
      Paint::solid({0.2f, 0.4f, 0.6f, 0.5f}),
      Paint::solid({nan, 0, 0, 1}),
      Paint{Paint::Kind::Solid, Color::rgb255(1, 2, 3), Color::rgb255(4, 5, 6)},
      Paint::gradient(Color::rgb255(1, 2, 3), Color::rgb255(4, 5, 6)),
      Paint::gradient(Color::rgb255(1, 2, 3), Color::rgb255(1, 2, 3)),
      Paint{},
      Paint::solid(Color::rgb255(1, 2, 3)),
  };
  RectStrip strip;
  for (std::size_t i = 0; i < fills.size(); ++i) {
    strip.append(static_cast<double>(i), 1, 2, fills[i]);
  }
  for (std::size_t i = 0; i < fills.size(); ++i) {
    EXPECT_EQ(bits(strip.at(i).fill), bits(fills[i])) << i;
    EXPECT_EQ(bits(strip.fill(i)), bits(fills[i])) << i;
  }
  // Equal keys only for equal fills.
  for (std::size_t i = 0; i < fills.size(); ++i) {
    for (std::size_t j = 0; j < fills.size(); ++j) {
      if (strip.fillKey(i) == strip.fillKey(j)) {
        EXPECT_EQ(bits(strip.fill(i)), bits(strip.fill(j))) << i << " " << j;
      }
    }
  }
  EXPECT_EQ(strip.fillKey(0), strip.fillKey(1));
  EXPECT_TRUE(RectStrip::holdsInPlace(fills[0]));
  EXPECT_FALSE(RectStrip::holdsInPlace(fills[4]));
  EXPECT_FALSE(RectStrip::holdsInPlace(fills[5]));
  EXPECT_FALSE(RectStrip::holdsInPlace(fills[7]));
}

TEST(TouchInput, OffersTopMostFirstUntilHandled) {
  Group stage;
  TouchRecorder rec;
  stage.insert(rect(50, 50, 100, 100)).setTouchListener(rec.listener('a', false));
  stage.insert(rect(50, 50, 100, 100)).setTouchListener(rec.listener('b', false));
  Rect& top = stage.insert(rect(50, 50, 20, 20));
  top.setTouchListener(rec.listener('c', true));
  TouchInput input;
  input.dispatch(stage, TouchPhase::Began, {50, 50});
  EXPECT_EQ(rec.calls, "c");
  // (90, 90) misses the small rect, which covers 40..60, but hits both large ones. They answer
  // false, so the event passes from the later inserted one down to the earlier.
  input.dispatch(stage, TouchPhase::Moved, {90, 90});  // outside the top one
  EXPECT_EQ(rec.calls, "cba");
}

TEST(TouchInput, TransparentObjectsEmptyGroupsAndClippedChildrenTakeNoTouch) {
  Group stage;
  TouchRecorder rec;
  Rect& hidden = stage.insert(rect(50, 50, 100, 100));
  hidden.setAlpha(0);
  // Answers false, so if it were wrongly reached it would leave its tag without stopping the event
  // on its way to the others.
  hidden.setTouchListener(rec.listener('h', false));
  stage.insert(std::make_unique<Group>()).setTouchListener(rec.listener('e', false));
  auto clip = std::make_unique<Container>(100, 100);
  clip->setAnchorX(0);
  clip->setAnchorY(0);
  Container& container = stage.insert(std::move(clip));
  // A child reaching beyond the container's box is not touchable out there.
  container.insert(rect(0, 0, 400, 400)).setTouchListener(rec.listener('x', false));
  TouchInput input;
  // The child reaches from -150 to 250 around the container's centre at (50, 50), so it covers
  // this point, but the container's own box ends at 100.
  input.dispatch(stage, TouchPhase::Began, {150, 150});
  EXPECT_EQ(rec.calls, "");
  // This point also lies in the hidden rect, so here it is the alpha of 0 alone that keeps its
  // listener silent.
  input.dispatch(stage, TouchPhase::Began, {60, 60});
  EXPECT_EQ(rec.calls, "x");
}

TEST(TouchInput, EventsCarryTheStartOfTheGestureAndTheTarget) {
  Group stage;
  std::vector<TouchEvent> events;
  Rect& r = stage.insert(rect(0, 0, 1000, 1000, 0, 0));
  r.setTouchListener([&](const TouchEvent& e) {
    events.push_back(e);
    return false;
  });
  TouchInput input;
  input.dispatch(stage, TouchPhase::Began, {10, 20});
  input.dispatch(stage, TouchPhase::Moved, {30, 50});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].xStart, 10);
  EXPECT_EQ(events[1].yStart, 20);
  EXPECT_EQ(events[1].x, 30);
  EXPECT_EQ(events[1].target, &r);
}

TEST(TouchInput, AListenerThatDestroysALaterCandidateDoesNotReachIt) {
  Group stage;
  TouchRecorder rec;
  Rect& below = stage.insert(rect(50, 50, 100, 100));
  below.setTouchListener(rec.listener('b', false));
  Rect& above = stage.insert(rect(50, 50, 100, 100));
  above.setTouchListener([&](const TouchEvent&) {
    rec.calls += 'a';
    // Destroys the next candidate before its turn. As this listener answers false, the dispatch
    // goes on and has to notice that the rect is gone instead of calling it.
    stage.remove(below);
    return false;
  });
  TouchInput input;
  input.dispatch(stage, TouchPhase::Began, {50, 50});
  EXPECT_EQ(rec.calls, "a");
}

}  // namespace
}  // namespace chartview

namespace chartview {
namespace {

// A line keeps up to two points in itself and more apart: whatever path it takes between the
// two, its points and its box must be those of a plain list of the same points.
TEST(LinePoints, EveryWayBetweenTwoPointsAndManyKeepsThePointsAndTheirBox) {
  struct Step {
    enum { Append, SetEnds } kind;
    Point a, b;
  };
  const struct {
    const char* name;
    std::vector<Point> start;
    std::vector<Step> steps;
  } cases[] = {
      {"none, then one appended", {}, {{Step::Append, {5, -3}, {}}}},
      {"one, then a second", {{2, 2}}, {{Step::Append, {-4, 8}, {}}}},
      {"two, then a third", {{1, 1}, {3, -6}}, {{Step::Append, {-2, 4}, {}}}},
      {"many, then two ends", {{0, 0}, {9, 9}, {-9, 3}}, {{Step::SetEnds, {1, 2}, {3, 4}}}},
      {"two ends, then grown, then ends again",
       {{0, 0}, {1, 1}},
       {{Step::SetEnds, {7, -1}, {-7, 1}},
        {Step::Append, {100, 50}, {}},
        {Step::Append, {-100, -50}, {}},
        {Step::SetEnds, {2, 3}, {4, 5}},
        {Step::Append, {6, -7}, {}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Line line(c.start);
    std::vector<Point> expected = c.start;
    for (const Step& step : c.steps) {
      if (step.kind == Step::Append) {
        line.append(step.a);
        expected.push_back(step.a);
      } else {
        line.setEnds(step.a, step.b);
        expected = {step.a, step.b};
      }
    }
    const auto points = line.points();
    ASSERT_EQ(points.size(), expected.size());
    Box box;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(points[i].x, expected[i].x);
      EXPECT_EQ(points[i].y, expected[i].y);
      box.unite({expected[i].x, expected[i].y, expected[i].x, expected[i].y});
    }
    const Box got = line.localBox();
    EXPECT_EQ(got.xMin, box.xMin);
    EXPECT_EQ(got.yMin, box.yMin);
    EXPECT_EQ(got.xMax, box.xMax);
    EXPECT_EQ(got.yMax, box.yMax);
  }
}

}  // namespace
}  // namespace chartview
