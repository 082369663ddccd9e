#pragma once

// Fitting the content into a window or a host's buffer letterBox-style: the whole content
// visible, its aspect kept, the spare room split evenly on both sides.

#include "platform/box.h"

namespace chartview {

struct Letterbox {
  double scale = 1;
  double offsetX = 0, offsetY = 0;  // where the content's origin lies in the window
};

// One scale for both axes, the content centred. Any side that is not above 0 gives the
// identity.
Letterbox fitLetterbox(double contentWidth, double contentHeight, double windowWidth,
                       double windowHeight);
// Where a point of the window lies on the content; outside the content where it falls on a
// bar at the side.
Point windowToContent(const Letterbox& fit, Point window);

}  // namespace chartview
