#pragma once

// The time zone a view shows the time of day in: a zone of the IANA database, broken down by
// cctz, a POSIX TZ rule, or the host's own account of its offsets, so that each view has its
// own and none of them reads or changes the process's TZ.

#include <cctz/time_zone.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/posix_zone.h"

namespace chartview {

// A moment as a clock in the zone shows it.
struct ClockTime {
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
};

class TimeZone {
 public:
  // The host's offset east of UTC, in seconds, in force at a moment in ms since 1970 UTC;
  // none where the host cannot tell.
  using OffsetSource = std::function<std::optional<double>(double utcMs)>;
  // Takes the line to log when the host's offset cannot be used for a moment.
  using FailureLog = std::function<void(const std::string& line)>;

  // UTC.
  TimeZone();

  // The zone the process's TZ names as it is now, or the system's own zone (/etc/localtime)
  // when TZ is unset; a POSIX rule in TZ that the database has no file for is worked out
  // from the rule; UTC for a TZ that is neither, or whose file is not a regular file.
  static TimeZone processDefault();
  // The zone of an IANA name such as "Europe/Berlin", or of a POSIX rule such as
  // "CET-1CEST,M3.5.0,M10.5.0/3"; none for a text that is neither, that is a path rather
  // than a name, or whose file is not a regular file. A name the database has wins over the
  // rule of the same text.
  static std::optional<TimeZone> named(std::string_view name);
  // The host's offsets. A moment the host gives no offset for, or one that is not finite or
  // a day or more from UTC, shows UTC and writes one line to `log`.
  static TimeZone fromOffsets(OffsetSource source, FailureLog log);

  const std::string& name() const { return name_; }

  // Whether the two show every moment alike, known without asking anyone: the same database
  // zone, or a POSIX rule of the same text. Never for the host's offsets, which the host
  // answers afresh each time it is asked.
  bool showsMomentsAlike(const TimeZone& other) const;

  // The clock time at the moment, any fraction of a second dropped (towards the earlier
  // moment); none for a moment that is not finite or lies more than 1e15 s (kMaxMagnitude, some
  // 31 million years) from 1970.
  std::optional<ClockTime> clockTime(double msSince1970) const;

 private:
  struct HostOffsets {
    OffsetSource source;
    FailureLog log;
  };
  using Rule = std::variant<cctz::time_zone, PosixZone, std::shared_ptr<const HostOffsets>>;

  static std::optional<Rule> ruleOf(std::string_view text);
  TimeZone(Rule rule, std::string name) : rule_(std::move(rule)), name_(std::move(name)) {}
  // The offset east of UTC to show the moment with.
  std::int64_t hostOffsetAt(const HostOffsets& host, double msSince1970) const;

  Rule rule_;
  std::string name_;
};

}  // namespace chartview
