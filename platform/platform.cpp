// The two calls where the clock and the stage's animations meet; the rest of the platform is its
// members'.

#include "platform/platform.h"

#include <algorithm>

namespace chartview {

std::optional<double> Platform::nextDeadline() const {
  const std::optional<double> timer = timers.nextDue();
  const std::optional<double> frame = stage.nextFrameAfter(timers.now());
  if (timer && frame) return std::min(*timer, *frame);
  return timer ? timer : frame;
}

std::size_t Platform::advanceTo(double timeMs) {
  // Read before the timers run: afterwards now() has moved and the span's start is lost.
  const double from = timers.now();
  const std::size_t ran = timers.advanceTo(timeMs);
  stage.frameChanges(from, timers.now());
  return ran;
}

}  // namespace chartview
