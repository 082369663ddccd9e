#pragma once

// What the line graph accepts. Every limit here keeps the layout's arithmetic finite and its
// work bounded: with values of at most kMaxMagnitude and a factor within the zoom range, no
// coordinate, bound or grid label can overflow, whatever the data.

#include <optional>
#include <string>

#include "chart/zoom_range.h"
#include "linegraph/line_params.h"
#include "platform/magnitude_limit.h"

namespace chartview {

bool isUsableValue(double value);

// Why these settings cannot be drawn, as one log line; nothing when they can.
std::optional<std::string> settingsProblem(const LineSettings& settings);

}  // namespace chartview
