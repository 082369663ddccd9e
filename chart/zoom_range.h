#pragma once

// The zoom factors that the charts step through, and how a step is refused. Both charts
// double or halve their factor; twenty presses either way from 1 is as far as they go.

#include <string>
#include <string_view>

#include "platform/number_text.h"

namespace chartview {

inline constexpr double kMaxZoom = 1048576.0;        // 2^20
inline constexpr double kMinZoom = 1.0 / 1048576.0;  // 2^-20

inline bool isUsableZoom(double factor) {
  return factor >= kMinZoom && factor <= kMaxZoom;
}

// A step may not take the factor out of the range, nor further out of it: a factor a record
// set beyond the range can still be stepped back towards it.
inline bool isAllowedZoomStep(double from, double to) {
  if (to > kMaxZoom) return to < from;
  if (to < kMinZoom) return to > from;
  return true;
}

// The log line of a step that was not taken: "zoomIn refused: REASON".
inline std::string zoomRefusal(std::string_view operation, std::string_view reason) {
  std::string line(operation);
  line += " refused: ";
  line += reason;
  return line;
}

// The reason for a step past the range.
inline std::string zoomOutOfRange(double factor) {
  return "the zoom factor stays at " + numberText(factor) + ", within " + numberText(kMinZoom) +
         " to " + numberText(kMaxZoom);
}

}  // namespace chartview
