// The touch pointer and the selection events.

#include "barchart/bar_chart.h"

namespace chartview {

void BarChart::containerTouch(const TouchEvent&) {}

}  // namespace chartview
