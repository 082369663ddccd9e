#include "platform/time_zone.h"

#include <chrono>
#include <cmath>

#include "platform/magnitude_limit.h"

namespace chartview {

namespace {

// What an IANA zone name is made of: parts such as "America", "Argentina", "Buenos_Aires",
// "Etc", "GMT+5" or "EST5EDT" joined by slashes. cctz opens a file under the zone database
// for a name and takes an absolute path as it is, so a host's text that is not a name (a
// path, "..", a "file:" prefix) is refused before it reaches the file system.
bool looksLikeZoneName(std::string_view name) {
  constexpr std::size_t kLongestName = 255;
  if (name.empty() || name.size() > kLongestName) return false;
  std::size_t partStart = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/') {
      const std::string_view part = name.substr(partStart, i - partStart);
      if (part.empty() || part == "." || part == "..") return false;
      partStart = i + 1;
      continue;
    }
    const char c = name[i];
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                         (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '+' || c == '.';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace

TimeZone::TimeZone() : zone_(cctz::utc_time_zone()), name_("UTC") {}

TimeZone TimeZone::processDefault() {
  const cctz::time_zone zone = cctz::local_time_zone();
  return TimeZone(zone, zone.name());
}

std::optional<TimeZone> TimeZone::named(std::string_view name) {
  if (!looksLikeZoneName(name)) return std::nullopt;
  std::string text(name);
  cctz::time_zone zone;
  if (!cctz::load_time_zone(text, &zone)) return std::nullopt;
  return TimeZone(zone, std::move(text));
}

std::optional<ClockTime> TimeZone::clockTime(double msSince1970) const {
  if (!std::isfinite(msSince1970)) return std::nullopt;
  const double seconds = std::floor(msSince1970 / 1000);
  if (seconds < -kMaxMagnitude || seconds > kMaxMagnitude) return std::nullopt;
  const cctz::time_point<cctz::seconds> moment{cctz::seconds(static_cast<std::int64_t>(seconds))};
  const cctz::civil_second clock = cctz::convert(moment, zone_);
  return ClockTime{clock.hour(), clock.minute()};
}

}  // namespace chartview
