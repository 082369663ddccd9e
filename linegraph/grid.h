#pragma once

// The levels of the horizontal grid lines and the data values their labels show.

#include <cstddef>
#include <vector>

namespace chartview {

// Each run of lines away from the zero line stops here even when it has not yet passed its
// level: a run that followed the extent alone would double with every zoom step. 4096 lines
// of the default spacing span 204 800 content units, some two hundred screens, so the grid
// is whole for any graph that a person still reads by dragging; beyond that only the lines
// near the first point are drawn.
inline constexpr std::size_t kMaxGridLinesPerRun = 4096;

struct GridLevel {
  double level;  // relative to the first point, screen y downward
  double value;  // the data value its label shows
};

// The zero line, then the upward lines from the lowest to the highest, then the downward
// lines from the highest to the lowest. Each run makes lines `spacing` apart until one lies
// strictly beyond its level (`maxForH` above, `minForH` below), at most
// kMaxGridLinesPerRun. The labels step by spacing / zoom from `firstValue`. A spacing or
// zoom that is not a positive finite number gives no lines.
std::vector<GridLevel> gridLevels(double maxForH, double minForH, double spacing, double zoom,
                                  double firstValue);

}  // namespace chartview
