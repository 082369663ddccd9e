#pragma once

// The colours of the value grid and the column axis, the same in every chart type, and the
// grey line both draw their marks with.

#include <memory>

#include "platform/color.h"
#include "platform/display.h"

namespace chartview {

inline constexpr Color kLineGrey = Color::grey(0.7f);   // grid lines, axis and column lines
inline constexpr Color kBlack{0, 0, 0, 1};              // value, column and main clock labels
inline constexpr Color kLabelGrey = Color::grey(0.5f);  // the clock labels between those

// A line of `width` from `from` to `to` in `colour` (the grey of the light palette unless a
// style says otherwise), added to `group`; the anchor places the line's box about its
// position as for any display object.
inline Line& addGreyLine(Group& group, Point from, Point to, float width, float anchorX = 0.5f,
                         float anchorY = 0.5f, Color colour = kLineGrey) {
  auto line = std::make_unique<Line>(from, to);
  line->setStrokeWidth(width);
  line->setStrokeColor(colour);
  line->setAnchorX(anchorX);
  line->setAnchorY(anchorY);
  return group.insert(std::move(line));
}

}  // namespace chartview
