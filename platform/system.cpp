// The environment a frontend starts a view with, the random numbers and the wall clock.

#include "platform/system.h"

#include <sys/stat.h>

#include <cmath>

namespace chartview {

int Random::between(int lo, int hi) {
  if (hi <= lo) return lo;
  const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
  // Rejection sampling keeps every value equally likely.
  const std::uint64_t range = static_cast<std::uint64_t>(std::mt19937::max()) + 1;
  // The largest multiple of span that fits: for a span of 6 it is 4294967292, so the top four
  // draws are thrown away.
  const std::uint64_t limit = range - range % span;
  std::uint64_t draw;
  do {
    draw = engine_();
  } while (draw >= limit);
  return lo + static_cast<int>(draw % span);
}

Environment frontendEnvironment(double contentWidth, double contentHeight, bool simulator,
                                double dpi, double epochSeconds) {
  Environment env;
  env.contentWidth = env.viewableContentWidth = contentWidth;
  env.contentHeight = env.viewableContentHeight = contentHeight;
  env.simulator = simulator;
  env.horizontalDpi = dpi;
  env.epochSeconds = epochSeconds;
  env.timeZone = TimeZone::processDefault();
  return env;
}

std::int64_t wallSeconds(const Environment& env, double clockMs) {
  // Floor, not a bare cast, which rounds towards zero: -0.5 gives -1, not 0.
  return static_cast<std::int64_t>(std::floor(env.epochSeconds + clockMs / 1000));
}

bool writesToNullDevice(int fd) {
  struct stat out {
  }, null{};
  // Device numbers are compared, not paths; a failed call counts as no.
  return fstat(fd, &out) == 0 && stat("/dev/null", &null) == 0 && S_ISCHR(out.st_mode) &&
         out.st_rdev == null.st_rdev;
}

}  // namespace chartview
