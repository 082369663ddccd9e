// The fit, and its inverse for the window's touches.

#include "platform/letterbox.h"

#include <algorithm>

namespace chartview {

Letterbox fitLetterbox(double contentWidth, double contentHeight, double windowWidth,
                       double windowHeight) {
  // Scale stays 1 here, so windowToContent never divides by zero for such sides.
  if (contentWidth <= 0 || contentHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return {};
  // Content 100x100 in a 300x200 window: min(3, 2) = 2, offsets 50 and 0.
  const double scale = std::min(windowWidth / contentWidth, windowHeight / contentHeight);
  return {scale, (windowWidth - contentWidth * scale) / 2,
          (windowHeight - contentHeight * scale) / 2};
}

Point windowToContent(const Letterbox& fit, Point window) {
  return {(window.x - fit.offsetX) / fit.scale, (window.y - fit.offsetY) / fit.scale};
}

}  // namespace chartview
