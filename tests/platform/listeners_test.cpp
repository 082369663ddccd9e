/*
 * Checks that callbacks may be added while others are running, first on the bare list and then on
 * the event bus, which picks listeners by name. Both call them in the order they were added, and
 * one added during a call waits for the next. The tests log into a string, so order and absence
 * both show.
 */
#include "platform/listeners.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/events.h"

namespace chartview {
namespace {

TEST(Listeners, OneAddedDuringACallHearsFromTheNextCallOn) {
  Listeners<int> listeners;
  // Appended, not prepended: a literal before a temporary trips GCC 12's -Wrestrict at -O3.
  std::string heard;
  listeners.add([&](int n) {
    heard.append("a").append(std::to_string(n));
    // Enough new ones to move the list while the first is still running.
    if (n == 1) {
      // Only the first of the 64 writes to the log, which keeps it short. They are added on the
      // first call alone, so the second call shows exactly one "new2".
      for (int i = 0; i < 64; ++i) {
        listeners.add([&, i](int m) {
          if (i == 0) heard.append("new").append(std::to_string(m));
        });
      }
    }
  });
  listeners.add([&](int n) { heard.append("b").append(std::to_string(n)); });
  listeners.call(1);
  EXPECT_EQ(heard, "a1b1");
  heard.clear();
  listeners.call(2);
  EXPECT_EQ(heard, "a2b2new2");
}

TEST(EventBus, DeliversByNameInOrderAndAListenerAddedDuringDispatchWaits) {
  EventBus bus;
  std::string heard;
  bus.addListener("data", [&](const RuntimeEvent& e) {
    heard += "first:" + std::string(e.fields->text()) + ";";
    if (std::string(e.fields->text()) == "1") {
      bus.addListener("data", [&](const RuntimeEvent& later) {
        heard += "late:" + std::string(later.fields->text()) + ";";
      });
      bus.addListener("other", [&](const RuntimeEvent&) { heard += "other;"; });
    }
  });
  bus.addListener("data", [&](const RuntimeEvent& e) {
    heard += "second:" + std::string(e.fields->text()) + ";";
  });
  const auto text = [](const char* t) { return shareText(t); };
  bus.dispatch({"data", text("1")});
  EXPECT_EQ(heard, "first:1;second:1;");
  heard.clear();
  bus.dispatch({"data", text("2")});
  bus.dispatch({"other", text("")});
  bus.dispatch({"nobody", text("")});
  EXPECT_EQ(heard, "first:2;second:2;late:2;other;");
}

}  // namespace
}  // namespace chartview
