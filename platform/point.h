#pragma once

// A point in the plane, in whatever frame the caller uses: all that pure geometry needs of
// the display's types.

namespace chartview {

struct Point {
  double x = 0, y = 0;
};

}  // namespace chartview
