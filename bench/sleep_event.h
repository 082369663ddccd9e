#pragma once

// Sleep charts' data events as a host sends them, a bar a minute: in one colour (about 52
// bytes a bar), in the colours of the stages of a night, or in a colour of its own per bar;
// and a usual or percent chart's of numbered bars, which draws a column line every few bars.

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

// Nights of sleep, a bar a minute: stages of 10 to 49 minutes, deep stages darker.
inline std::string sleepStagesEvent(int bars) {
  static constexpr const char* kStageColours[] = {"[255,170,60]", "[120,170,255]", "[60,90,220]",
                                                  "[30,30,140]"};
  std::string json = R"({"otherKey":{"chartType":"sleep","bars":[)";
  unsigned seed = 7;
  int stage = 0, left = 0;
  for (int i = 0; i < bars; ++i) {
    if (left-- == 0) {
      seed = seed * 1103515245 + 12345;
      stage = static_cast<int>((seed >> 16) % 4);
      left = 10 + static_cast<int>((seed >> 8) % 40);
    }
    if (i) json += ',';
    json += R"({"xLabel":)" + std::to_string(1417794600000LL + 60000LL * i) + R"(,"y":)" +
            std::to_string(stage + 1) + R"(,"color1":)" + kStageColours[stage] + "}";
  }
  return json + "]}}";
}

// `type` "usual" or "percent": bars labelled 1, 2, ... of heights 1 to 100 in one colour.
inline std::string numberedBarsEvent(const char* type, int bars) {
  std::string json = std::string(R"({"otherKey":{"chartType":")") + type + R"(","bars":[)";
  for (int i = 0; i < bars; ++i) {
    if (i) json += ',';
    json += R"({"xLabel":)" + std::to_string(i + 1) + R"(,"y":)" +
            std::to_string(1 + i * 37 % 100) + R"(,"color1":[30,120,200]})";
  }
  return json + "]}}";
}

// A host that colours each bar by its value: values up to 65536, each with a colour of its
// own, so that neighbours all but never share one.
inline std::string colourPerBarSleepEvent(int bars) {
  std::string json = R"({"otherKey":{"chartType":"sleep","bars":[)";
  unsigned seed = 12345;
  for (int i = 0; i < bars; ++i) {
    seed = seed * 1103515245 + 12345;
    const unsigned value = (seed >> 8) % 65536;
    if (i) json += ',';
    json += R"({"xLabel":)" + std::to_string(1417794600000LL + 60000LL * i) + R"(,"y":)" +
            std::to_string(1 + value) + R"(,"color1":[)" + std::to_string(value >> 8) + ',' +
            std::to_string(value & 255) + ',' + std::to_string(255 - (value >> 8)) + "]}";
  }
  return json + "]}}";
}

}  // namespace chartview
