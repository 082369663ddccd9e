#pragma once

// What both demo screens are made of: the two zoom buttons, placed on the display itself,
// and the status text that their listeners write into.

#include <functional>
#include <memory>

#include "platform/platform.h"

namespace chartview::demo {

inline constexpr double kButtonFontSize = 32;
inline constexpr Point kZoomInAt{10, 930};
inline constexpr Point kZoomOutAt{500, 930};

// The texts "ZoomIn" and "ZoomOut" on the stage, in the system font, white. Each calls its
// action when a touch on it ends, and lets the touch go on. The buttons outlive a removed
// screen on the display: a tap on one then only says so in the log.
void addZoomButtons(Platform& platform, std::weak_ptr<const void> screenAlive,
                    std::function<void()> zoomIn, std::function<void()> zoomOut);

// Where a screen's status text goes and how big it is; the text hangs from `at` by its top
// edge, `anchorX` telling which point of that edge.
struct StatusPlace {
  Point at;
  float anchorX = 0.5f;
  double fontSize = 28;
};
// Between the two buttons, on their line.
StatusPlace betweenTheButtons(const TextMeasurer& measurer);

// The text a screen's touch listener writes into, empty at first, in the view group. Dark
// orange reads on the dark surround of the line graph and on the bar chart's white.
Text& addStatusText(Platform& platform, Group& view, const StatusPlace& place);

}  // namespace chartview::demo
