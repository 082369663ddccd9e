// An append draws the new bar into the chart shown; what it gives must be what a whole
// build of the same bars gives: the tree, the log lines, the host's events and the picture.

#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/time_zone.h"
#include "platform/tree_dump.h"
#include "render/cairo/output.h"
#include "render/cairo/renderer.h"
#include "support/recording_app.h"

namespace chartview {
namespace {

using testing::RecordingApp;

std::string barsOf(int count, int every = 1) {
  std::string json = "[";
  for (int i = 0; i < count; ++i) {
    if (i) json += ',';
    json += R"({"xLabel":)" + std::to_string(1700000000000LL + 60000LL * i) + R"(,"y":)" +
            std::to_string(1 + (i * 7) % 40) + R"(,"color1":[)" + std::to_string(i % every) +
            ",90,200]}";
  }
  return json + "]";
}

std::vector<unsigned char> pixels(RecordingApp& f, const CairoRenderer& renderer) {
  const SurfaceHandle image =
      renderToImage(renderer, f.platform().stage, f.platform().timers.now(), 540, 300);
  cairo_surface_flush(image.get());
  const unsigned char* data = cairo_image_surface_get_data(image.get());
  return {data, data + cairo_image_surface_get_stride(image.get()) *
                           cairo_image_surface_get_height(image.get())};
}

struct Case {
  const char* what;
  std::string otherKey;
  std::vector<double> appended;
};

TEST(BarChartAppendInPlace, EachAppendGivesWhatAWholeBuildOfTheSameBarsGives) {
  const std::vector<Case> cases = {
      {"usual, under the top", R"({"bars":)" + barsOf(30) + "}", {5, 12, 39, 0, 1, 2, 3}},
      {"usual, a new top and a top of more digits",
       R"({"bars":)" + barsOf(30) + "}",
       {45, 3, 120, 7, 1000, -5}},
      {"usual, past the room for gaps", R"({"bars":)" + barsOf(500, 3) + "}", {8, 9, 10, 11, 70}},
      {"usual, below 10", R"({"bars":[{"y":2,"color1":[1,2,3]}]})", {3.5, 9.9, 10.5, 0}},
      {"percent with zones",
       R"({"chartType":"percent","isColoredBackground":true,"bars":)" + barsOf(40) + "}",
       {20, 140, 55, 1, 2}},
      {"sleep, labels past a loop",
       R"({"chartType":"sleep","bars":)" + barsOf(70) + "}",
       {3, 4, 5, 60, 2, 0}},
      {"sleep from nothing above zero",
       R"({"chartType":"sleep","bars":[{"y":0,"color1":[1,1,1]}]})",
       {0, 0, 4, 1}},
      {"no type", R"({"chartType":"other","bars":)" + barsOf(20) + "}", {3, 50}},
      {"usual at a zoom", R"({"zoomCoeficient":4,"bars":)" + barsOf(60) + "}", {2, 50, 3}},
      {"bars without colours", R"({"bars":[{"y":3},{"y":5}]})", {1, 2, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // `streamed` takes the appends alone; `rebuilt` builds its chart whole after each one.
    RecordingApp streamed, rebuilt;
    buildFromHost(streamed, c.otherKey);
    buildFromHost(rebuilt, c.otherKey);
    const CairoRenderer renderer(streamed.app.fonts());
    for (const double value : c.appended) {
      SCOPED_TRACE(value);
      const std::size_t logMark = streamed.log.size(), hostMark = streamed.host.size();
      streamed.app.barChart().appendData(value);
      const std::vector<std::string> appendLog = streamed.logSince(logMark);
      const std::vector<std::string> appendHost(
          streamed.host.begin() + static_cast<std::ptrdiff_t>(hostMark), streamed.host.end());

      rebuilt.app.barChart().appendData(value);
      const std::size_t rebuildMark = rebuilt.log.size(), rebuildHost = rebuilt.host.size();
      const BarChartState& state = rebuilt.app.barChart().state();
      ASSERT_EQ(rebuilt.app.barChart().resize(state.containerWidth, state.containerHeight),
                std::nullopt);
      EXPECT_EQ(appendLog, rebuilt.logSince(rebuildMark));
      EXPECT_EQ(appendHost, std::vector<std::string>(
                                rebuilt.host.begin() + static_cast<std::ptrdiff_t>(rebuildHost),
                                rebuilt.host.end()));
      ASSERT_EQ(dumpTree(streamed.platform().stage, 0), dumpTree(rebuilt.platform().stage, 0));
      EXPECT_TRUE(pixels(streamed, renderer) == pixels(rebuilt, renderer));
    }
  }
}

// Appends between zooms and a selection: the bars drawn in place move as a row, a zoom moves
// them one by one, and a finger or the host finds each where it is drawn.
TEST(BarChartAppendInPlace, AppendsAroundZoomsAndSelectionsGiveWhatAWholeBuildGives) {
  enum class Step { Append, ZoomIn, ZoomOut, Select, Clear };
  struct Action {
    Step step;
    double value;
  };
  const std::vector<Action> actions = {
      {Step::Append, 3},  {Step::Append, 17},   {Step::ZoomIn, 0},  {Step::Append, 5},
      {Step::Select, 2},  {Step::Select, 1003}, {Step::Clear, 0},   {Step::Append, 9},
      {Step::ZoomOut, 0}, {Step::ZoomOut, 0},   {Step::Append, 30}, {Step::Select, 1005},
      {Step::Clear, 0},   {Step::Append, 1},    {Step::Select, 0},  {Step::Clear, 0},
  };
  for (const char* type : {"usual", "percent"}) {
    SCOPED_TRACE(type);
    const std::string otherKey =
        std::string(R"({"chartType":")") + type + R"(","bars":)" + barsOf(1000, 7) + "}";
    RecordingApp streamed, rebuilt;
    buildFromHost(streamed, otherKey);
    buildFromHost(rebuilt, otherKey);
    const CairoRenderer renderer(streamed.app.fonts());
    for (std::size_t k = 0; k < actions.size(); ++k) {
      SCOPED_TRACE(k);
      const std::size_t logMark = streamed.log.size(), hostMark = streamed.host.size();
      const std::size_t rebuildMark = rebuilt.log.size(), rebuildHost = rebuilt.host.size();
      for (RecordingApp* f : {&streamed, &rebuilt}) {
        BarChart& chart = f->app.barChart();
        switch (actions[k].step) {
          case Step::Append:
            chart.appendData(actions[k].value);
            break;
          case Step::ZoomIn:
            chart.zoomIn();
            break;
          case Step::ZoomOut:
            chart.zoomOut();
            break;
          case Step::Select:
            (void)chart.selectBar(static_cast<std::size_t>(actions[k].value));
            break;
          case Step::Clear:
            (void)chart.clearSelection();
            break;
        }
      }
      const auto hostSince = [](const RecordingApp& f, std::size_t mark) {
        return std::vector<std::string>(f.host.begin() + static_cast<std::ptrdiff_t>(mark),
                                        f.host.end());
      };
      std::size_t rebuiltLog = rebuildMark, rebuiltHost = rebuildHost;
      if (actions[k].step == Step::Append) {
        // What the append writes is what a whole build of its bars writes.
        const BarChartState& state = rebuilt.app.barChart().state();
        rebuiltLog = rebuilt.log.size(), rebuiltHost = rebuilt.host.size();
        ASSERT_EQ(rebuilt.app.barChart().resize(state.containerWidth, state.containerHeight),
                  std::nullopt);
      }
      EXPECT_EQ(streamed.logSince(logMark), rebuilt.logSince(rebuiltLog));
      EXPECT_EQ(hostSince(streamed, hostMark), hostSince(rebuilt, rebuiltHost));
      EXPECT_EQ(streamed.app.barChart().selectedBar(), rebuilt.app.barChart().selectedBar());
      ASSERT_EQ(dumpTree(streamed.platform().stage, 0), dumpTree(rebuilt.platform().stage, 0));
      EXPECT_TRUE(pixels(streamed, renderer) == pixels(rebuilt, renderer));
    }
  }
}

// A sleep chart's labels are kept from append to append only while they would read the same:
// after the zone changes they show the new zone's clock, and the host's offsets are asked for
// as often as a whole build asks for them.
TEST(BarChartAppendInPlace, TheSleepChartsLabelsFollowTheZone) {
  struct ZoneCase {
    const char* what;
    std::function<TimeZone(int& asked)> zoneAfterBuild;
  };
  const ZoneCase cases[] = {
      {"another zone", [](int&) { return *TimeZone::named("America/New_York"); }},
      {"the same zone again", [](int&) { return *TimeZone::named("UTC"); }},
      {"the host's offsets",
       [](int& asked) {
         return TimeZone::fromOffsets(
             [&asked](double ms) -> std::optional<double> {
               ++asked;
               const bool known = static_cast<long long>(ms / 60000) % 5 != 0;
               return known ? std::optional<double>(3600.0 * 5.5) : std::nullopt;
             },
             nullptr);
       }},
  };
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingApp streamed, rebuilt;
    int askedStreamed = 0, askedRebuilt = 0;
    for (RecordingApp* f : {&streamed, &rebuilt}) {
      f->platform().env.timeZone = *TimeZone::named("UTC");
      buildFromHost(*f, R"({"chartType":"sleep","bars":)" + barsOf(100) + "}");
      f->platform().env.timeZone = c.zoneAfterBuild(f == &streamed ? askedStreamed : askedRebuilt);
    }
    for (const double value : {4.0, 9.0, 1.0, 7.0, 3.0, 2.0, 8.0, 5.0, 6.0}) {
      const std::size_t logMark = streamed.log.size();
      const int askedBefore = askedStreamed;
      streamed.app.barChart().appendData(value);
      rebuilt.app.barChart().appendData(value);
      const std::size_t rebuildMark = rebuilt.log.size();
      const int rebuildAsked = askedRebuilt;
      const BarChartState& state = rebuilt.app.barChart().state();
      ASSERT_EQ(rebuilt.app.barChart().resize(state.containerWidth, state.containerHeight),
                std::nullopt);
      EXPECT_EQ(streamed.logSince(logMark), rebuilt.logSince(rebuildMark));
      EXPECT_EQ(askedStreamed - askedBefore, askedRebuilt - rebuildAsked);
      ASSERT_EQ(dumpTree(streamed.platform().stage, 0), dumpTree(rebuilt.platform().stage, 0));
    }
  }
}

}  // namespace
}  // namespace chartview
