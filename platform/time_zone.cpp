// A host's zone name is checked before cctz sees it: only what looks like a zone name is looked up
// in the database, and only a regular file is opened. TZ is the process's own and may name a path;
// its file, too, is opened only if it is a regular one.

#include "platform/time_zone.h"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "platform/magnitude_limit.h"
#include "platform/number_text.h"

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

// The file cctz would open for a zone name: an absolute path as it is, anything else under the
// zone database (TZDIR, or /usr/share/zoneinfo), "file:" dropped first.
std::string zoneFilePath(std::string_view name) {
  if (name.substr(0, 5) == "file:") name.remove_prefix(5);
  if (!name.empty() && name.front() == '/') return std::string(name);
  const char* databaseEnv = std::getenv("TZDIR");
  std::string path = databaseEnv && *databaseEnv ? databaseEnv : "/usr/share/zoneinfo";
  path += '/';
  path += name;
  return path;
}

// Whether a zone name may be handed to cctz: a file that is there must be a regular one (links
// followed). Opening a FIFO would wait for a writer for ever, a device read on without end, a
// folder fail late; names with no file (UTC, a fixed offset) are cctz's to weigh.
bool zoneFileIsSafe(std::string_view name) {
  struct stat info {};
  if (::stat(zoneFilePath(name).c_str(), &info) != 0) return true;
  return S_ISREG(info.st_mode);
}

// The name cctz's local zone reads: TZ without its leading ':', and for no TZ or "localtime"
// the system's own zone, /etc/localtime (or $LOCALTIME).
std::string processZoneName() {
  const char* tz = std::getenv("TZ");
  std::string_view name = tz ? tz : ":localtime";
  if (!name.empty() && name.front() == ':') name.remove_prefix(1);
  if (name == "localtime") {
    const char* localtimeEnv = std::getenv("LOCALTIME");
    return localtimeEnv ? localtimeEnv : "/etc/localtime";
  }
  return std::string(name);
}

}  // namespace

// A text that may be a POSIX rule rather than a file's name: only those that could be a name
// are looked up in the database first (where "EST5EDT" is a file).
std::optional<TimeZone::Rule> TimeZone::ruleOf(std::string_view text) {
  if (looksLikeZoneName(text)) {
    // A name whose file is no regular file (a FIFO would hang the read) names no zone.
    if (!zoneFileIsSafe(text)) return std::nullopt;
    cctz::time_zone zone;
    if (cctz::load_time_zone(std::string(text), &zone)) return zone;
  }
  if (std::optional<PosixZone> rule = PosixZone::parse(text)) return *rule;
  return std::nullopt;
}

TimeZone::TimeZone() : rule_(cctz::utc_time_zone()), name_("UTC") {}

TimeZone TimeZone::processDefault() {
  // A leading colon leaves the rest to the C library's own reading: cctz's.
  const char* tz = std::getenv("TZ");
  if (tz && *tz && *tz != ':' && !looksLikeZoneName(tz)) {
    if (std::optional<PosixZone> rule = PosixZone::parse(tz)) return TimeZone(*rule, tz);
  }
  if (!zoneFileIsSafe(processZoneName())) return TimeZone();
  const cctz::time_zone zone = cctz::local_time_zone();
  // A database without the name (none on a phone) leaves a rule such as "EST5EDT4,M3.2.0,
  // M11.1.0" to be worked out from the text.
  if (tz && *tz && *tz != ':' && zone == cctz::utc_time_zone()) {
    if (std::optional<PosixZone> rule = PosixZone::parse(tz)) return TimeZone(*rule, tz);
  }
  return TimeZone(zone, zone.name());
}

std::optional<TimeZone> TimeZone::named(std::string_view name) {
  std::optional<Rule> rule = ruleOf(name);
  if (!rule) return std::nullopt;
  return TimeZone(std::move(*rule), std::string(name));
}

TimeZone TimeZone::fromOffsets(OffsetSource source, FailureLog log) {
  return TimeZone(
      std::make_shared<const HostOffsets>(HostOffsets{std::move(source), std::move(log)}),
      "host offsets");
}

bool TimeZone::showsMomentsAlike(const TimeZone& other) const {
  if (const auto* zone = std::get_if<cctz::time_zone>(&rule_)) {
    const auto* otherZone = std::get_if<cctz::time_zone>(&other.rule_);
    return otherZone && *zone == *otherZone;
  }
  return std::holds_alternative<PosixZone>(rule_) &&
         std::holds_alternative<PosixZone>(other.rule_) && name_ == other.name_;
}

std::int64_t TimeZone::hostOffsetAt(const HostOffsets& host, double msSince1970) const {
  // The widest offsets in use are 12 hours west and 14 east; a day or more is no offset.
  constexpr double kSecondsPerDay = 86400;
  const std::optional<double> offset = host.source(msSince1970);
  if (offset && std::isfinite(*offset) && std::abs(*offset) < kSecondsPerDay) {
    return static_cast<std::int64_t>(std::llround(*offset));
  }
  if (host.log) {
    std::string line = "time zone offset ";
    if (!offset) {
      line += "unavailable";
    } else {
      line += "refused: ";
      appendNumberText(line, *offset);
      line += " s";
    }
    line += " at ";
    appendNumberText(line, msSince1970);
    line += " ms: the clock shows UTC";
    host.log(line);
  }
  return 0;
}

std::optional<ClockTime> TimeZone::clockTime(double msSince1970) const {
  if (!std::isfinite(msSince1970)) return std::nullopt;
  const double seconds = std::floor(msSince1970 / 1000);
  if (seconds < -kMaxMagnitude || seconds > kMaxMagnitude) return std::nullopt;
  const auto utcSeconds = static_cast<std::int64_t>(seconds);
  const auto breakDown = [](std::int64_t s, const cctz::time_zone& zone) {
    const cctz::civil_second clock =
        cctz::convert(cctz::time_point<cctz::seconds>{cctz::seconds(s)}, zone);
    return ClockTime{clock.hour(), clock.minute()};
  };
  if (const auto* zone = std::get_if<cctz::time_zone>(&rule_)) return breakDown(utcSeconds, *zone);
  std::int64_t offset = 0;
  if (const auto* rule = std::get_if<PosixZone>(&rule_)) {
    offset = rule->offsetAt(utcSeconds);
  } else {
    offset = hostOffsetAt(*std::get<std::shared_ptr<const HostOffsets>>(rule_), msSince1970);
  }
  return breakDown(utcSeconds + offset, cctz::utc_time_zone());
}

}  // namespace chartview
