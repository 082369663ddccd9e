#include "platform/system.h"

#include <locale.h>
#include <sys/stat.h>
#include <time.h>

#include <cmath>
#include <limits>

namespace chartview {

int Random::between(int lo, int hi) {
  if (hi <= lo) return lo;
  const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
  // Rejection sampling keeps every value equally likely.
  const std::uint64_t range = static_cast<std::uint64_t>(std::mt19937::max()) + 1;
  const std::uint64_t limit = range - range % span;
  std::uint64_t draw;
  do {
    draw = engine_();
  } while (draw >= limit);
  return lo + static_cast<int>(draw % span);
}

std::int64_t wallSeconds(const Environment& env, double clockMs) {
  return static_cast<std::int64_t>(std::floor(env.epochSeconds + clockMs / 1000));
}

void refreshTimeZone() {
  tzset();
}

std::optional<std::string> formatLocalTime(double msSince1970, const char* format) {
  if (!std::isfinite(msSince1970)) return std::nullopt;
  const double seconds = std::floor(msSince1970 / 1000);
  // Years far outside any calendar the C library handles are refused before conversion.
  constexpr double kLimit = 1e15;
  if (seconds < -kLimit || seconds > kLimit) return std::nullopt;
  const auto moment = static_cast<time_t>(seconds);
  tm parts{};
  if (!localtime_r(&moment, &parts)) return std::nullopt;
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  char buffer[64];
  const std::size_t length = strftime_l(buffer, sizeof buffer, format, &parts, cLocale);
  if (length == 0) return std::nullopt;
  return std::string(buffer, length);
}

bool writesToNullDevice(int fd) {
  struct stat out {
  }, null{};
  return fstat(fd, &out) == 0 && stat("/dev/null", &null) == 0 && S_ISCHR(out.st_mode) &&
         out.st_rdev == null.st_rdev;
}

}  // namespace chartview
