// The simulator's own data: an empty sleep chart at once, a 0/1 sleep chart after 5 s and
// the same chart again after 8 s.

#include "app/app.h"

namespace chartview {

namespace {

// 144 bars at 5 December 2014, 15:50 UTC, yellow; `alternate` gives 0, 1, 0, 1, ...
std::string sleepBars(bool alternate) {
  std::string bars = "[";
  for (int position = 1; position <= 144; ++position) {
    if (position > 1) bars += ',';
    const int y = alternate && position % 2 == 0 ? 1 : 0;
    bars += R"({"xLabel":1417794600000,"y":)" + std::to_string(y) + R"(,"color1":[255,255,0]})";
  }
  return bars + "]";
}

}  // namespace

void App::runSelfTestFeed() {
  const std::string newBars = sleepBars(false);
  const std::string newBars2 = sleepBars(true);
  platform_.log.write("Runtime dispatch");
  platform_.events.dispatch({kBarChartSetData, makePayload(R"({"otherKey":{"bars":)" + newBars +
                                                           R"(,"chartType":"sleep"}})")});

  // Both delays count from start-up.
  auto later = [this](double delayMs, std::string fields) {
    platform_.timers.start(delayMs, 1, [this, payload = makePayload(fields)] {
      platform_.events.dispatch({kBarChartSetData, payload});
    });
  };
  later(5000,
        R"({"otherKey":{"bars":)" + newBars2 + R"(,"chartType":"sleep","containerHeight":300}})");
  later(8000, R"({"otherKey":{"bars":)" + newBars2 + R"(,"chartType":"sleep"}})");
}

}  // namespace chartview
