#pragma once

// The colours of the value grid and the column axis, the same in every chart type.

#include "platform/color.h"

namespace chartview {

inline constexpr Color kLineGrey = Color::grey(0.7f);   // grid lines, axis and column lines
inline constexpr Color kBlack{0, 0, 0, 1};              // value, column and main clock labels
inline constexpr Color kLabelGrey = Color::grey(0.5f);  // the clock labels between those

}  // namespace chartview
