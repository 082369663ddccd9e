// A view's zone from a POSIX TZ rule, in TZ or set by the host, and from the host's offsets.

#include <chartview/chartview.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "abi/host_fixture.h"
#include "support/night_chart.h"

namespace {

using abi_test::Host;
using abi_test::View;
using chartview::testing::nightChartFields;

// The first time label of the last sleep chart built: the log line "TEXT\tnil".
std::string firstTimeLabel(const Host& host) {
  for (auto l = host.log.rbegin(); l != host.log.rend(); ++l) {
    const std::size_t tab = l->find("\tnil");
    if (tab != std::string::npos && tab + 4 == l->size()) return l->substr(0, tab);
  }
  return "";
}

void showNightChart(chartview_view* view) {
  ASSERT_EQ(chartview_view_send_event(view, "barChartSetData", nightChartFields().c_str()),
            CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_advance(view, 200), CHARTVIEW_OK);
}

// The night chart begins on 5 December 2014, 15:50 UTC.
TEST(ViewPosixZone, ARuleSetByTheHostOrInTZShowsItsOwnClock) {
  const struct {
    const char* zone;
    const char* firstLabel;
  } cases[] = {
      {"IST-5:30", "9:20pm"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", "4:50pm"},
      {"<-03>3", "12:50pm"},
      {"Europe/Berlin", "4:50pm"},
  };
  for (const auto& c : cases) {
    Host host;
    const View view = abi_test::viewFor(host);
    ASSERT_EQ(chartview_view_set_time_zone(view.get(), c.zone), CHARTVIEW_OK) << c.zone;
    ASSERT_EQ(chartview_view_start(view.get()), CHARTVIEW_OK);
    showNightChart(view.get());
    EXPECT_EQ(firstTimeLabel(host), c.firstLabel) << c.zone;

    const char* previous = std::getenv("TZ");
    const std::optional<std::string> saved =
        previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv("TZ", c.zone, 1);
    Host fromTz;
    const View tzView = abi_test::startedView(fromTz);
    if (saved) {
      setenv("TZ", saved->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    showNightChart(tzView.get());
    EXPECT_EQ(firstTimeLabel(fromTz), c.firstLabel) << "TZ=" << c.zone;
  }
  Host host;
  const View view = abi_test::startedView(host);
  for (const char* bad : {"IST", "CET-1CEST", "CET-1CEST,M3.5.0,M13.5.0", "IST-5:30/../x",
                          "/usr/share/zoneinfo/UTC", "../../etc/passwd"}) {
    EXPECT_EQ(chartview_view_set_time_zone(view.get(), bad), CHARTVIEW_ERROR_INVALID_ARGUMENT)
        << bad;
  }
}

struct Offsets {
  int result = 0;
  double seconds = 0;
  int calls = 0;
  static int give(double, double* out, void* user) {
    auto& self = *static_cast<Offsets*>(user);
    ++self.calls;
    *out = self.seconds;
    return self.result;
  }
};

TEST(ViewZoneOffsets, TheHostsOffsetsTakeTheNamedZonesPlaceUntilCleared) {
  Host host;
  const View view = abi_test::viewFor(host);
  chartview_view* v = view.get();
  ASSERT_EQ(chartview_view_set_time_zone(v, "Asia/Kolkata"), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_start(v), CHARTVIEW_OK);
  Offsets offsets;
  offsets.seconds = -5 * 3600;
  ASSERT_EQ(chartview_view_set_time_zone_offsets(v, &Offsets::give, &offsets), CHARTVIEW_OK);
  EXPECT_EQ(offsets.calls, 0) << "not before a build";
  showNightChart(v);
  EXPECT_EQ(firstTimeLabel(host), "10:50am");
  EXPECT_GT(offsets.calls, 0);

  // A name set meanwhile waits for the offsets to be cleared.
  ASSERT_EQ(chartview_view_set_time_zone(v, "Europe/Berlin"), CHARTVIEW_OK);
  showNightChart(v);
  EXPECT_EQ(firstTimeLabel(host), "10:50am");

  // Offsets that cannot be used show UTC, each with a log line.
  for (const auto& [result, seconds] : {std::pair{1, 0.0}, {0, 90000.0}, {0, NAN}}) {
    offsets.result = result;
    offsets.seconds = seconds;
    host.log.clear();
    showNightChart(v);
    EXPECT_EQ(firstTimeLabel(host), "3:50pm") << result << " " << seconds;
    EXPECT_TRUE(host.logged("time zone offset ")) << result << " " << seconds;
  }

  ASSERT_EQ(chartview_view_set_time_zone_offsets(v, nullptr, nullptr), CHARTVIEW_OK);
  const int calls = offsets.calls;
  showNightChart(v);
  EXPECT_EQ(firstTimeLabel(host), "4:50pm") << "back to the last name set";
  EXPECT_EQ(offsets.calls, calls);
  EXPECT_EQ(chartview_view_set_time_zone_offsets(nullptr, nullptr, nullptr),
            CHARTVIEW_ERROR_NULL_ARGUMENT);
}

}  // namespace
