#pragma once

// The screen a benchmark's view runs on: all of its content in view.

#include "platform/system.h"

namespace chartview::bench {

inline Environment screenOf(double width, double height, double epochSeconds = 0) {
  Environment env;
  env.contentWidth = env.viewableContentWidth = width;
  env.contentHeight = env.viewableContentHeight = height;
  env.epochSeconds = epochSeconds;
  return env;
}

}  // namespace chartview::bench
