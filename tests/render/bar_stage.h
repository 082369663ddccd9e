#pragma once

// The stage the renderer's bar tests draw on, laid out as the bar chart lays out its own: a
// container that fills the content from its top-left corner, holding a group whose origin is
// the left end of the baseline, for bars anchored at their bottom-left corner.

#include <memory>

#include "platform/display.h"

namespace chartview::testing {

// Puts a container of `width` x `height` on `stage`, and in it the group that the bars go
// into, its origin `baseline` below the content's top.
inline Group& barGroupOn(Group& stage, double width, double height, double baseline) {
  auto& container = stage.insert(std::make_unique<Container>(width, height));
  container.setAnchorX(0);
  container.setAnchorY(0);
  auto& bars = container.insert(std::make_unique<Group>());
  bars.setX(-width / 2);
  bars.setY(baseline - height / 2);
  return bars;
}

}  // namespace chartview::testing
