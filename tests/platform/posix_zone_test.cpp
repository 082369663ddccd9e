// A zone given as a POSIX TZ rule keeps the clock that the zone database keeps for the zone
// that follows the same rule, and a text that is no rule is refused.

#include "platform/posix_zone.h"

#include <cctz/time_zone.h>
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/time_zone.h"

namespace chartview {
namespace {

struct SameRule {
  const char* rule;
  const char* zone;
  int fromYear, toYear;  // the years in which the database's zone follows the rule
};

std::int64_t utcSecondsOf(int year) {
  return std::chrono::duration_cast<std::chrono::seconds>(
             cctz::convert(cctz::civil_second(year, 1, 1, 0, 0, 0), cctz::utc_time_zone())
                 .time_since_epoch())
      .count();
}

// Every quarter of an hour of those years, through every change of the clock in them.
TEST(PosixZone, OffsetsAreTheDatabasesForTheZoneOfTheSameRule) {
  const std::vector<SameRule> cases = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", "Europe/Berlin", 1997, 2030},
      {"EST5EDT,M3.2.0,M11.1.0", "America/New_York", 2007, 2030},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", "Australia/Sydney", 2008, 2030},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", "Pacific/Auckland", 2008, 2030},
      {"IST-5:30", "Asia/Kolkata", 1946, 2030},
      {"<+0545>-5:45", "Asia/Kathmandu", 1987, 2030},
      {"<-03>3", "America/Sao_Paulo", 2020, 2030},
  };
  for (const SameRule& c : cases) {
    SCOPED_TRACE(c.rule);
    const std::optional<PosixZone> rule = PosixZone::parse(c.rule);
    ASSERT_TRUE(rule);
    cctz::time_zone zone;
    ASSERT_TRUE(cctz::load_time_zone(c.zone, &zone));
    int mismatches = 0;
    for (std::int64_t t = utcSecondsOf(c.fromYear); t < utcSecondsOf(c.toYear + 1); t += 900) {
      const auto offset = zone.lookup(cctz::time_point<cctz::seconds>{cctz::seconds(t)}).offset;
      if (rule->offsetAt(t) != offset && mismatches++ < 3) {
        ADD_FAILURE() << "at " << t << ": " << rule->offsetAt(t) << " against " << offset;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(PosixZone, DaysAndTimesOfTheRulesOwnForms) {
  struct Case {
    const char* rule;
    int year, month, day, hour;  // UTC
    std::int64_t east;
  };
  const std::vector<Case> cases = {
      // Jn never counts February 29th: J60 is March 1st, in a leap year too.
      {"AAA0BBB,J60/2,J300/2", 2024, 3, 1, 1, 0},
      {"AAA0BBB,J60/2,J300/2", 2024, 3, 1, 2, 3600},
      // n counts it: day 59 is February 29th in a leap year.
      {"AAA0BBB,59/2,300/2", 2024, 2, 29, 2, 3600},
      {"AAA0BBB,59/2,300/2", 2023, 2, 29, 2, 3600},  // March 1st in other years
      {"AAA0BBB,59/2,300/2", 2023, 2, 28, 23, 0},
      // Summer time all year: from January 1st 00:00 to December 31st 25:00.
      {"EST5EDT4,0/0,J365/25", 2021, 1, 1, 5, -4 * 3600},
      {"EST5EDT4,0/0,J365/25", 2021, 7, 1, 0, -4 * 3600},
      {"EST5EDT4,0/0,J365/25", 2021, 12, 31, 23, -4 * 3600},
      // A time before midnight: March 26th 2023 -1:00 at -02 is 01:00 UTC that day; and
      // week 5 as the last Sunday of a month of four.
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", 2023, 3, 26, 0, -7200},
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", 2023, 3, 26, 1, -3600},
      {"AAA0BBB,M2.5.0/0,M11.1.0/0", 2021, 2, 27, 23, 0},  // February 2021 has 4 Sundays
      {"AAA0BBB,M2.5.0/0,M11.1.0/0", 2021, 2, 28, 0, 3600},
      // Summer time given its own offset, whole seconds included.
      {"AAA-1BBB-2:30:15,M3.5.0,M10.5.0", 2021, 6, 1, 0, 9015},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " " + std::to_string(c.year) + "-" +
                 std::to_string(c.month) + "-" + std::to_string(c.day));
    const std::optional<PosixZone> rule = PosixZone::parse(c.rule);
    ASSERT_TRUE(rule);
    const auto at = cctz::convert(cctz::civil_second(c.year, c.month, c.day, c.hour, 0, 0),
                                  cctz::utc_time_zone());
    EXPECT_EQ(rule->offsetAt(at.time_since_epoch().count()), c.east);
  }
}

TEST(PosixZone, TextsThatAreNoRuleAreRefused) {
  for (const char* text : {"",
                           "IST",
                           "IS-5",
                           "<IS>-5",
                           "IST-5:30x",
                           "IST-25",
                           "IST-5:60",
                           "IST-5:30:60",
                           "IST+",
                           "CET-1CEST",
                           "CET-1CEST,M3.5.0",
                           "CET-1CEST,M13.5.0,M10.5.0",
                           "CET-1CEST,M3.6.0,M10.5.0",
                           "CET-1CEST,M3.5.7,M10.5.0",
                           "CET-1CEST,J0,J365",
                           "CET-1CEST,366,1",
                           "CET-1CEST,M3.5.0/168,M10.5.0",
                           "CET-1CEST-2",
                           "CET-1CEST,M3.5.0,M10.5.0,",
                           "/etc/localtime",
                           "../zoneinfo/UTC",
                           "file:UTC",
                           "CET-1 CEST,M3.5.0,M10.5.0",
                           "IST-0005:30"}) {
    EXPECT_FALSE(PosixZone::parse(text)) << text;
    EXPECT_FALSE(TimeZone::named(text)) << text;
  }
}

TEST(TimeZone, APosixRuleShowsItsOwnClock) {
  const double moment = 1417794600000;  // 5 December 2014, 15:50 UTC
  for (const auto& [rule, hour, minute] : {std::tuple{"IST-5:30", 21, 20},
                                           {"CET-1CEST,M3.5.0,M10.5.0/3", 16, 50},
                                           {"<-03>3", 12, 50},
                                           {"EST5", 10, 50}}) {
    const std::optional<TimeZone> zone = TimeZone::named(rule);
    ASSERT_TRUE(zone) << rule;
    const std::optional<ClockTime> clock = zone->clockTime(moment);
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->hour, hour) << rule;
    EXPECT_EQ(clock->minute, minute) << rule;
  }
}

TEST(TimeZone, TheHostsOffsetsAndWhatIsDoneWithOnesThatCannotBeUsed) {
  struct Case {
    std::optional<double> offset;
    int hour, minute;
    bool logged;
  };
  const double moment = 1417794600000;  // 15:50 UTC
  const std::vector<Case> cases = {
      {-18000, 10, 50, false},
      {19800.4, 21, 20, false},  // rounded to whole seconds
      {-86399, 15, 50, false},   // one second short of a day west: 15:50:01 the day before
      {std::nullopt, 15, 50, true},
      {86400, 15, 50, true},
      {-1e300, 15, 50, true},
      {std::numeric_limits<double>::quiet_NaN(), 15, 50, true},
      {std::numeric_limits<double>::infinity(), 15, 50, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    std::vector<double> asked;
    const TimeZone zone = TimeZone::fromOffsets(
        [&](double utcMs) {
          asked.push_back(utcMs);
          return c.offset;
        },
        [&](const std::string& line) { lines.push_back(line); });
    const std::optional<ClockTime> clock = zone.clockTime(moment);
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->hour, c.hour);
    EXPECT_EQ(clock->minute, c.minute);
    EXPECT_EQ(asked, std::vector<double>{moment});
    ASSERT_EQ(lines.size(), c.logged ? 1u : 0u);
    if (c.logged) {
      EXPECT_NE(lines[0].find("the clock shows UTC"), std::string::npos) << lines[0];
    }
  }
}

}  // namespace
}  // namespace chartview
