#pragma once

// What a screen reader is told about one element of a chart: worked out from the chart's
// state, so that it describes what is drawn without reading any pixel.

#include <cstddef>
#include <string>

#include "platform/display.h"

namespace chartview {

struct AccessibleNode {
  std::size_t index = 0;
  const char* role = "bar";  // "bar" or "point"
  Box bounds;                // in content coordinates
  std::string label;         // as a person would hear it
  double value = 0;
  bool selected = false;
};

// What a chart says about itself as a whole.
struct AccessibleSummary {
  const char* chartType = "none";  // "usual", "sleep", "percent", "none" or "line"
  std::size_t count = 0;
  bool hasValues = false;  // the range below means something only with a bar or point
  double lowest = 0, highest = 0;
  std::string units;        // of the values, as the chart writes them
  std::string timeSpan[2];  // a sleep chart's first and last clock times, else empty
  std::string label;
};

}  // namespace chartview
