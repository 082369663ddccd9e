#pragma once

// What a frontend may keep drawn from frame to frame, and when it must draw it again.
//
// From the bottom, the stage holds the start-up background, the bar chart's container and,
// over it, the pointer line that follows the finger. The chart layer is everything up to the
// chart's container. It changes with every build, zoom or appended bar and may change with
// any timer (a build runs in one), so the frontend reports each of those; a touch that can
// reach nothing but the bar chart moves only the pointer line above the layer, while a touch
// that can reach anything else (a line graph being dragged, a button) may change it all.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/app.h"

namespace chartview {

class ChartLayer {
 public:
  explicit ChartLayer(App& app) : app_(app) {}

  // Counts a change of the chart layer: after a host event, a call into a component, a
  // timer that ran.
  void changed() { ++revision_; }
  // Hands the touch to the app, counting a change unless it can reach only the bar chart.
  void touch(TouchPhase phase, Point at);

  // Changes whenever the layer may have changed.
  std::uint64_t revision() const { return revision_; }
  // How many of the stage's top-level children make up the layer: all of them while no bar
  // chart is shown.
  std::size_t end() const;

 private:
  bool touchesReachOnlyTheBarChart() const;
  // Where the bar chart's container stands on the stage, when it stands there itself (a
  // chart inside a demo screen counts as no chart: all of that screen is the layer).
  std::optional<std::size_t> chartIndex() const;

  App& app_;
  std::uint64_t revision_ = 0;
};

}  // namespace chartview
