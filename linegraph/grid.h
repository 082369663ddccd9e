#pragma once

// The levels of the horizontal grid lines and the data values their labels show.

#include <cstddef>
#include <vector>

namespace chartview {

// How far the grid reaches, in lines, from the zero line and from the middle of what the
// container shows. A graph whose runs end within this many lines of the zero line has its
// whole grid at any scroll; a taller one (a large zoom, far-flung values) has the lines
// around the zero line and those around the part in view, and a drag that leaves them gets
// the grid made anew around it. 4096 lines of the default spacing span 204 800 content units,
// some two hundred screens: far more than a container shows.
inline constexpr std::size_t kMaxGridLinesPerRun = 4096;

struct GridLevel {
  double level;  // relative to the first point, screen y downward
  double value;  // the data value its label shows
};

// The zero line, then the upward lines from the lowest to the highest, then the downward
// lines from the highest to the lowest. Each run makes lines `spacing` apart until one lies
// strictly beyond its level (`gridTop` above, `gridBottom` below), of which it keeps those within
// kMaxGridLinesPerRun lines of the zero line or of `viewMiddle`, the level at the middle of
// the container. The labels step by spacing / zoom from `firstValue`. A spacing or zoom that
// is not a positive finite number gives no lines.
std::vector<GridLevel> gridLevels(double gridTop, double gridBottom, double spacing, double zoom,
                                  double firstValue, double viewMiddle = 0);

// Whether the grid made for `madeAround` (its viewMiddle) holds every line between the levels
// `top` and `bottom`.
bool gridCovers(double madeAround, double spacing, double top, double bottom);

}  // namespace chartview
