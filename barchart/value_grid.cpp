// The value grid: baseline, labelled grid lines and coloured zones.

#include "barchart/bar_chart.h"

namespace chartview {

void BarChart::historyLinesBurchart() {}

}  // namespace chartview
