#pragma once

// A host's style text, read once where it enters: {"theme", "colors", "clock", "labels"},
// every key optional, the theme first and the colours over it. {} is the default style.

#include <string>
#include <string_view>
#include <variant>

#include "barchart/chart_style.h"

namespace chartview {

// The style, or why the text is not one: not JSON, an unknown key, a value of the wrong type
// or a colour component outside 0..255.
std::variant<ChartStyle, std::string> readChartStyle(std::string_view json);

}  // namespace chartview
