#include "platform/timers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace chartview {
namespace {

TEST(Timers, RunInDueOrderThenStartOrder) {
  Timers timers;
  std::string order;
  timers.start(200, 1, [&] { order += 'b'; });
  timers.start(100, 1, [&] { order += 'a'; });
  timers.start(200, 1, [&] { order += 'c'; });
  timers.advanceTo(199);
  EXPECT_EQ(order, "a");
  timers.advanceTo(200);
  EXPECT_EQ(order, "abc");
  EXPECT_EQ(timers.now(), 200);
}

TEST(Timers, RepeatCountsAndCancelFromInsideATask) {
  Timers timers;
  int forever = 0, thrice = 0;
  TimerId id = 0;
  id = timers.start(10, 0, [&] {
    if (++forever == 5) timers.cancel(id);
  });
  timers.start(10, 3, [&] { ++thrice; });
  timers.advanceTo(1000);
  EXPECT_EQ(forever, 5);
  EXPECT_EQ(thrice, 3);
  EXPECT_FALSE(timers.nextDue());
}

TEST(Timers, RepeatsKeepTheirCadenceAndAZeroDelayStillMovesTheClockOn) {
  Timers timers;
  timers.advanceTo(10);
  std::vector<double> every40;
  // Due at 50, 90, 130 and 170, however the clock is moved in between.
  timers.start(40, 4, [&] { every40.push_back(timers.now()); });
  timers.advanceTo(75);
  timers.advanceTo(200);
  EXPECT_EQ(every40, (std::vector<double>{50, 90, 130, 170}));

  // Without a delay a repeating timer runs once a millisecond, so that a step of the clock
  // to any time ends.
  std::vector<double> zero;
  const TimerId id = timers.start(0, -1, [&] { zero.push_back(timers.now()); });
  EXPECT_EQ(timers.advanceTo(203), 4u);
  EXPECT_EQ(zero, (std::vector<double>{200, 201, 202, 203}));
  EXPECT_EQ(timers.nextDue(), 204);
  timers.cancel(id);
  EXPECT_FALSE(timers.nextDue());
  // A negative delay is none.
  timers.start(-50, 1, [&] { zero.push_back(timers.now()); });
  EXPECT_EQ(timers.advanceTo(203), 1u);
  EXPECT_EQ(zero.back(), 203);
}

TEST(Timers, TaskSeesItsOwnDueTimeAndTimersItStartsRunInTheSameStep) {
  Timers timers;
  std::vector<double> seen;
  timers.start(50, 1, [&] {
    seen.push_back(timers.now());
    timers.start(25, 1, [&] { seen.push_back(timers.now()); });
  });
  timers.advanceTo(100);
  EXPECT_EQ(seen, (std::vector<double>{50, 75}));
}

TEST(Timers, WhatATaskHoldsGoesAfterItsLastRun) {
  // A data event's task holds the event's text and parse, which may be large.
  Timers timers;
  auto once = std::make_shared<int>(1), twice = std::make_shared<int>(2);
  const std::weak_ptr<int> onceSeen = once, twiceSeen = twice;
  timers.start(10, 1, [held = std::move(once)] { EXPECT_EQ(*held, 1); });
  timers.start(10, 2, [held = std::move(twice)] { EXPECT_EQ(*held, 2); });
  timers.advanceTo(10);
  EXPECT_TRUE(onceSeen.expired());
  EXPECT_FALSE(twiceSeen.expired());
  timers.advanceTo(20);
  EXPECT_TRUE(twiceSeen.expired());
}

}  // namespace
}  // namespace chartview
