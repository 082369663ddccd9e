#pragma once

// What the app learns of the device and the world around it: the content's size, the density, the
// wall clock and its zone; with them a seedable source of random numbers and a test for the null
// device.

#include <cstdint>
#include <random>

#include "platform/time_zone.h"

namespace chartview {

// What the app learns of the device it runs on.
struct Environment {
  double contentWidth = 640, contentHeight = 960;
  double viewableContentWidth = 640, viewableContentHeight = 960;
  bool simulator = false;
  double horizontalDpi = 160;
  double epochSeconds = 0;  // wall-clock time, in seconds since 1970, at clock time 0
  // The zone whose clock the chart's time labels show; UTC unless the frontend says which.
  TimeZone timeZone;
};

// What a frontend (the runner, the window, the C interface) starts a view with: all of the
// content in view, the zone that TZ names now (read here and not again).
Environment frontendEnvironment(double contentWidth, double contentHeight, bool simulator,
                                double dpi, double epochSeconds);

// A seedable generator of whole numbers.
class Random {
 public:
  void seed(std::uint64_t seed) { engine_.seed(static_cast<std::mt19937::result_type>(seed)); }
  // A whole number drawn evenly from lo to hi, both included.
  int between(int lo, int hi);

 private:
  std::mt19937 engine_{0};
};

// The wall-clock time in whole seconds at clock time `clockMs`.
std::int64_t wallSeconds(const Environment& env, double clockMs);

// Whether the file descriptor writes to the null device, where nobody reads what goes.
bool writesToNullDevice(int fd);

}  // namespace chartview
