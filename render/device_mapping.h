#pragma once

// How a canvas's user space lies on the device's pixels, where drawing works pixel column
// by pixel column: a scale and a shift on each axis, and the current clip in device pixels.

#include <algorithm>
#include <utility>

#include "platform/box.h"

namespace chartview {

struct DeviceMapping {
  double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;  // user to device
  Box clip;                                                 // device pixels

  // The pixels of the user-space rectangle with its top-left corner at (x0, y0): edges in
  // order, top and bottom cut to the clip. Kept in the header, so that the thin-bar merge,
  // which maps a million bars a frame with it, has it inlined.
  struct Span {
    double left, right, top, bottom;
    // False for nothing left, and for a NaN edge.
    bool covers() const { return right > left && bottom > top; }
  };
  Span spanOf(double x0, double y0, double width, double height) const {
    double left = x0 * scaleX + offsetX, right = (x0 + width) * scaleX + offsetX;
    double top = y0 * scaleY + offsetY, bottom = (y0 + height) * scaleY + offsetY;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    return {left, right, std::max(top, clip.yMin), std::min(bottom, clip.yMax)};
  }
};

}  // namespace chartview
