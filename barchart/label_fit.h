#pragma once

// Fitting a settled chart's labels to the content: the paddings grow to hold the widest
// label, the labels thin out to a whole multiple of their step until no two meet, and where
// no layout could hold them at the record's font size they are drawn smaller.

#include "barchart/chart_state.h"
#include "barchart/chart_style.h"
#include "platform/display.h"
#include "platform/time_zone.h"

namespace chartview {

// Room kept between two texts, and between a text and the content's edge.
inline constexpr double kLabelGap = 4;
inline constexpr double kEdgeGap = 2;

// Lays the labels of `state`, settled for the fixed layout, out to fit; the scale and bar
// width follow the new paddings. A chart of no type draws no labels and stays as it is.
void fitLabels(BarChartState& state, const TextMeasurer& measurer, const TimeZone& zone,
               ClockFormat clock);

// The value labels the grid may draw, from the bottom: "0", then every grid step up to the
// top value.
std::vector<double> valueLabelValues(const BarChartState& state);

}  // namespace chartview
