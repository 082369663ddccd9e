#pragma once

// What the view sends its host, and the one place that knows the records' envelope:
// {"message":TEXT} when something happens, {"data":BAR} with a selected bar's JSON text as
// the host sent it. The charts raise typed events; only this turns them into records.

#include <string>
#include <string_view>

#include "barchart/bar_chart.h"

namespace chartview {

inline constexpr std::string_view kChartInitialized = "chart-initialized";
inline constexpr std::string_view kTouchUp = "touch-up";

// `message` is one of the texts above: nothing in it needs escaping.
std::string hostMessage(std::string_view message);
// `barJson` is a bar's record as the host sent it, whole.
std::string hostData(std::string_view barJson);

// What the host hears of one of the bar chart's events; `bars` are the chart's bars.
std::string hostRecordOf(const BarChartEvent& event, const BarList& bars);

}  // namespace chartview
