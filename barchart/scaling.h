#pragma once

// Reading a chart parameter record into the chart state and working out the scale: pure
// functions of the previous state, the record and the content size.

#include <optional>
#include <string>

#include "barchart/chart_state.h"

namespace chartview {

// The count of decimal digits of the number's whole part; 1 for anything below 1. The number
// must be finite.
int wholeDigitCount(double number);

// Reads the record (or none) into a copy of `previous`, applies the chart type's preset and
// works out the maximum, emptiness, scale, grid step, left padding and bar width.
BarChartState settleChart(const BarChartState& previous, const ChartParams* record,
                          double contentWidth, double contentHeight);

// Works the scale and the bar width out again for paddings changed since the settling.
void settlePlot(BarChartState& s);

// Why a settled state cannot be drawn in finite coordinates, if it cannot.
std::optional<std::string> nonFiniteLayout(const BarChartState& state);

}  // namespace chartview
