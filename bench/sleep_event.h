#pragma once

// A sleep chart's data event with a bar a minute in one colour, as a host sends it: about
// 52 bytes a bar.

#include <string>

namespace chartview {

inline std::string oneColourSleepEvent(int bars) {
  std::string json = R"({"otherKey":{"chartType":"sleep","bars":[)";
  const long long start = 1417794600000;
  for (int i = 0; i < bars; ++i) {
    if (i) json += ',';
    json += R"({"xLabel":)" + std::to_string(start + 60000LL * i) + R"(,"y":)" +
            std::to_string(i % 7) + R"(,"color1":[255,255,0]})";
  }
  return json + "]}}";
}

}  // namespace chartview
