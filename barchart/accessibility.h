#pragma once

// The bar chart as a screen reader hears it: a summary and one node per bar, worked out from
// the chart state and where the bars stand, with the texts the chart itself draws. A node is
// found under a point by the hit test's bisection, so a million bars cost a few dozen steps.

#include <cstddef>
#include <optional>

#include "barchart/chart_state.h"
#include "barchart/chart_style.h"
#include "chart/accessible.h"
#include "platform/time_zone.h"

namespace chartview {

// Where the bars of the chart shown stand.
struct BarsOnScreen {
  bool shown = false;     // a chart has been built and is on screen
  std::size_t count = 0;  // the bars drawn
  // The first bar's left edge at the zero level, in content coordinates.
  Point baseline;
};

class BarChartAccessibility {
 public:
  BarChartAccessibility(const BarChartState& state, BarsOnScreen bars, const TimeZone& zone,
                        std::optional<std::size_t> selected,
                        ClockFormat clock = ClockFormat::TwelveHour)
      : state_(state), bars_(bars), zone_(zone), selected_(selected), clock_(clock) {}

  AccessibleSummary summary() const;
  std::size_t count() const { return bars_.count; }
  // `index` below count().
  AccessibleNode node(std::size_t index) const;
  // The first bar whose bounds hold the point, edges included; none over a gap or off the bars.
  std::optional<std::size_t> nodeAt(Point content) const;

 private:
  // Bar `index`'s rectangle with the baseline's left end as origin, y downward, as drawn.
  Box boundsFromBaseline(std::size_t index) const;

  const BarChartState& state_;
  BarsOnScreen bars_;
  const TimeZone& zone_;
  std::optional<std::size_t> selected_;
  ClockFormat clock_;  // the clock the chart's time labels were drawn with
};

}  // namespace chartview
