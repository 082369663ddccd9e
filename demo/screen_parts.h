#pragma once

// What both demo screens are made of: the two zoom buttons, placed on the display itself,
// and the status text that their label-touch listeners write into.

#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace chartview::demo {

inline constexpr double kButtonFontSize = 32;
inline constexpr Point kZoomInAt{10, 930};
inline constexpr Point kZoomOutAt{500, 930};

// Acts on a button's touch while its screen lives; the buttons outlive a removed screen on
// the display, and a tap on one then only says so in the log.
using ButtonPress = std::function<bool(const TouchEvent&)>;
TouchListener whileScreenLives(std::weak_ptr<const void> screenAlive, const Log& log,
                               std::string label, ButtonPress press);

// A text in the system font, white, its top-left corner at `topLeft` on the stage.
Text& addTextButton(Platform& platform, std::string label, Point topLeft, TouchListener onTouch);

// Where a screen's status text goes and how big it is; the text hangs from `at` by its top
// edge, `anchorX` telling which point of that edge.
struct StatusPlace {
  Point at;
  float anchorX = 0.5f;
  double fontSize = 28;
};
// Between the two buttons, on their line.
StatusPlace betweenTheButtons(const TextMeasurer& measurer);

// The text a screen's touch listener writes into, empty at first, in the view group.
// Dark orange reads on the dark surround of the line graph and on the bar chart's white.
Text& addStatusText(Platform& platform, Group& view, const StatusPlace& place);

}  // namespace chartview::demo
