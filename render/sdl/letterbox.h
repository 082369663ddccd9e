#pragma once

// Fitting the content into a window letterBox-style: the whole content visible, its aspect
// kept, the spare room split evenly on both sides.

#include "platform/display.h"

namespace chartview {

struct Letterbox {
  double scale = 1;
  double offsetX = 0, offsetY = 0;  // where the content's origin lies in the window
};

Letterbox fitLetterbox(double contentWidth, double contentHeight, double windowWidth,
                       double windowHeight);
Point windowToContent(const Letterbox& fit, Point window);

}  // namespace chartview
