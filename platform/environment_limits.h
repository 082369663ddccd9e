#pragma once

// What a view's environment and clock take, the same for every frontend: the runner's
// options and the C interface's arguments are held to these.

#include <cmath>

#include "platform/magnitude_limit.h"

namespace chartview {

// A content side in content units. Below 1 unit a frame is drawn at more magnification than
// the renderer's fixed-point coordinates hold.
inline constexpr double kMinContentSize = 1;
inline constexpr double kMaxContentSize = 16384;
inline bool isContentSize(double units) {
  return units >= kMinContentSize && units <= kMaxContentSize;
}

inline bool isDensityDpi(double dpi) {
  return std::isfinite(dpi) && dpi > 0;
}

// The wall-clock time at clock time 0, in seconds since 1970.
inline bool isEpochSeconds(double seconds) {
  return std::fabs(seconds) <= kMaxMagnitude;
}

// The latest time a view's clock reaches, in ms: up to it every whole millisecond is exact,
// so a repeating timer always moves on.
inline constexpr double kLatestClockMs = kLargestExactWhole;

}  // namespace chartview
