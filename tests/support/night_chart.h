#pragma once

// The fields of a "barChartSetData" event for the tests of time zones: a sleep chart of 40
// bars ten minutes apart from 5 December 2014, 15:50 UTC, whose time labels fall on bars 1,
// 37 and 40.

#include <string>

namespace chartview::testing {

inline std::string nightChartFields() {
  std::string bars;
  for (int i = 0; i < 40; ++i) {
    if (i) bars += ',';
    bars += R"({"xLabel":)" + std::to_string(1417794600000 + 600000LL * i) + R"(,"y":1})";
  }
  return R"({"otherKey":{"chartType":"sleep","bars":[)" + bars + "]}}";
}

}  // namespace chartview::testing
