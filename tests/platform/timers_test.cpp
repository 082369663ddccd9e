#include "platform/timers.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace chartview
