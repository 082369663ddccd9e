#pragma once

// What a frontend may keep drawn from frame to frame.
//
// From the bottom, the stage holds the start-up background, the bar chart's container and,
// over it, the pointer line that follows the finger. The chart layer is everything up to the
// chart's container. The stage counts every change made on it; the layer has changed when
// one of its objects has, or the stage itself moved. A finger on the bar chart moves only
// the pointer line above the layer, so the layer stays as it was drawn.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/app.h"

namespace chartview {

class ChartLayer {
 public:
  explicit ChartLayer(App& app) : app_(app) {}

  // The same number as long as nothing in the layer changed (with the same childCount()).
  std::uint64_t revision() const;
  // How many of the stage's top-level children make up the layer: all of them while no bar
  // chart is shown.
  std::size_t childCount() const;

 private:
  // Where the bar chart's container stands on the stage, when it stands there itself (a
  // chart inside a demo screen counts as no chart: all of that screen is the layer).
  std::optional<std::size_t> chartIndex() const;

  App& app_;
};

}  // namespace chartview
