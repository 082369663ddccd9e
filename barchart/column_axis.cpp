// The column axis: axis line and column labels, or a sleep chart's time labels.

#include "barchart/bar_chart.h"

namespace chartview {

std::unique_ptr<Group> BarChart::xLinesHistory() { return std::make_unique<Group>(); }

}  // namespace chartview
