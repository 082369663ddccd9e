#pragma once

// The time zone a view shows the time of day in: a zone of the IANA database, broken down by
// cctz, so that each view has its own and none of them reads or changes the process's TZ.

#include <cctz/time_zone.h>

#include <optional>
#include <string>
#include <string_view>

namespace chartview {

// A moment as a clock in the zone shows it.
struct ClockTime {
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
};

class TimeZone {
 public:
  // UTC.
  TimeZone();

  // The zone the process's TZ names as it is now, or the system's own zone (/etc/localtime)
  // when TZ is unset; UTC for a TZ that names no zone.
  static TimeZone processDefault();
  // The zone of an IANA name such as "Europe/Berlin"; none for a name that the zone database
  // does not have, or that is a path rather than a name.
  static std::optional<TimeZone> named(std::string_view name);

  const std::string& name() const { return name_; }

  // The clock time at the moment, any fraction of a second dropped (towards the earlier
  // moment); none for a moment that is not finite or lies beyond a million millennia from 1970.
  std::optional<ClockTime> clockTime(double msSince1970) const;

 private:
  TimeZone(cctz::time_zone zone, std::string name) : zone_(zone), name_(std::move(name)) {}
  cctz::time_zone zone_;
  std::string name_;
};

}  // namespace chartview
