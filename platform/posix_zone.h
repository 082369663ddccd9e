#pragma once

// A zone written as a POSIX TZ rule, such as "IST-5:30" or "CET-1CEST,M3.5.0,M10.5.0/3":
// standard time, and optionally a summer time with the rule of its start and end. Such a
// text names no file of the zone database (embedded systems set TZ so), so its offsets are
// worked out from the rule itself.

#include <cstdint>
#include <optional>
#include <string_view>

namespace chartview {

class PosixZone {
 public:
  // None for a text that is not a whole, valid rule. A summer time must come with the rule
  // of its dates: what a bare "EST5EDT" means is left to each C library, so it is not guessed.
  static std::optional<PosixZone> parse(std::string_view text);

  // The offset east of UTC, in seconds, in force at the moment (seconds since 1970 UTC, of
  // magnitude at most a million millennia).
  std::int64_t offsetAt(std::int64_t utcSeconds) const;

  // A day of the year and a time on it, as a rule gives the start or end of summer time.
  struct Transition {
    enum class Day { JulianNoLeap, ZeroBased, MonthWeekDay };
    Day day = Day::MonthWeekDay;
    int number = 0;                        // Jn: 1 to 365; n: 0 to 365
    int month = 0, week = 0, weekday = 0;  // Mm.w.d: 1 to 12, 1 to 5, 0 (Sunday) to 6
    std::int64_t time = 7200;              // seconds after local midnight, -167 to 167 hours
  };

 private:
  std::int64_t standardEast_ = 0;
  bool hasSummer_ = false;
  std::int64_t summerEast_ = 0;
  Transition start_, end_;
};

}  // namespace chartview
