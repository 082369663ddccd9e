#pragma once

// What a screen reader is told about one element of a chart: worked out from the chart's
// state, so that it describes what is drawn without reading any pixel.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/number_text.h"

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

// Both charts speak of their values and of a node's place alike, so that a screen reader
// user who moves between them hears one way of saying it.

// The count and the range of the values `valueAt(0)` to `valueAt(count - 1)`.
template <class ValueAt>
void summarizeValues(AccessibleSummary& summary, std::size_t count, ValueAt valueAt) {
  summary.count = count;
  for (std::size_t i = 0; i < count; ++i) {
    const double value = valueAt(i);
    summary.lowest = i == 0 ? value : std::min(summary.lowest, value);
    summary.highest = i == 0 ? value : std::max(summary.highest, value);
  }
  summary.hasValues = count > 0;
}

// The summarized values as a label goes on after the chart's name: "12 bars, values from 0
// to 14.2", or "no bars".
inline void appendValueRange(std::string& label, const AccessibleSummary& summary,
                             std::string_view one, std::string_view many) {
  if (summary.count == 0) {
    label += "no ";
    label += many;
    return;
  }
  appendNumberText(label, static_cast<double>(summary.count));
  label += ' ';
  label += summary.count == 1 ? one : many;
  label += ", values from ";
  appendNumberText(label, summary.lowest);
  label += " to ";
  appendNumberText(label, summary.highest);
}

// Where node `index` stands among `count`: "3 of 12".
inline void appendPosition(std::string& label, std::size_t index, std::size_t count) {
  appendNumberText(label, static_cast<double>(index + 1));
  label += " of ";
  appendNumberText(label, static_cast<double>(count));
}

}  // namespace chartview
