// A view's own settings through the C interface: its time zone and its fonts.

#include <chartview/chartview.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "abi/host_fixture.h"
#include "support/night_chart.h"
#include "support/test_files.h"

namespace {

using abi_test::View;

using chartview::testing::nightChartFields;

// Collects a view's log lines. The view's callback holds this object's address, so the tests
// declare it before the view and it is destroyed after it.
struct Log {
  std::vector<std::string> lines;
  static void line(const char* text, size_t length, void* user) {
    static_cast<Log*>(user)->lines.emplace_back(text, length);
  }
  // The first time label of the last sleep chart built: the log line "TEXT\tnil".
  std::string firstTimeLabel() const {
    // Goes from the newest line back, so once a second chart is built its label is found before
    // the earlier one's.
    for (auto l = lines.rbegin(); l != lines.rend(); ++l) {
      const std::size_t tab = l->find("\tnil");
      // The marker must end the line. In "9:20pm\tnil" the tab is at 6, and 6 + 4 is the line's
      // length, so the first 6 characters are the label.
      if (tab != std::string::npos && tab + 4 == l->size()) return l->substr(0, tab);
    }
    // No label logged: the empty text matches none of the expected times, and the test fails
    // there.
    return "";
  }
};

// Sets the log callback right after creation, so that lines logged before start, such as a refused
// font, are caught too.
View createdView(Log& log) {
  chartview_view* view = nullptr;
  EXPECT_EQ(chartview_view_create(300, 200, CHARTVIEW_ENVIRONMENT_DEVICE, 160, 0, &view),
            CHARTVIEW_OK);
  EXPECT_EQ(chartview_view_set_log_callback(view, &Log::line, &log), CHARTVIEW_OK);
  return View(view);
}

// Needs a started view. The advance covers the 200 ms between an event's arrival and its handling,
// so the labels are in the log on return.
void showNightChart(chartview_view* view) {
  EXPECT_EQ(chartview_view_send_event(view, "barChartSetData", nightChartFields().c_str()),
            CHARTVIEW_OK);
  EXPECT_EQ(chartview_view_advance(view, 200), CHARTVIEW_OK);
}

// The buffer has the size of the content given in createdView, so the chart is drawn pixel for
// pixel and two results can be compared directly.
std::vector<std::uint32_t> pixels(chartview_view* view) {
  std::vector<std::uint32_t> words(300 * 200);
  EXPECT_EQ(chartview_view_render(view, words.data(), 300, 200, 300 * 4, CHARTVIEW_PIXEL_RGBA8888),
            CHARTVIEW_OK);
  return words;
}

// Sets TZ for the life of the object and puts the previous setting back.
class ScopedTz {
 public:
  // Copies the old value into a string first, because setenv may invalidate the pointer that
  // getenv returned.
  explicit ScopedTz(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
  }
  // Objects in one scope are undone in reverse order, so the inner one restores the outer one's
  // zone before the outer restores the original.
  ~ScopedTz() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
  }
  // A copy would put the old setting back a second time, possibly over a newer one.
  ScopedTz(const ScopedTz&) = delete;
  ScopedTz& operator=(const ScopedTz&) = delete;

 private:
  // Empty when TZ was not set at all, which is different from being set to an empty text.
  std::optional<std::string> previous_;
};

TEST(ViewTimeZone, TakesEffectFromTheNextBuildAndRefusesUnknownNames) {
  Log log;
  const View view = createdView(log);
  ASSERT_EQ(chartview_view_set_time_zone(view.get(), "Asia/Kolkata"), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_start(view.get()), CHARTVIEW_OK);
  showNightChart(view.get());
  // The chart's first time is 3:50pm in UTC; Kolkata is 5:30 ahead, which gives 9:20pm.
  EXPECT_EQ(log.firstTimeLabel(), "9:20pm");

  const std::vector<std::uint32_t> before = pixels(view.get());
  EXPECT_EQ(chartview_view_set_time_zone(view.get(), "America/New_York"), CHARTVIEW_OK);
  EXPECT_EQ(pixels(view.get()), before) << "the chart on screen keeps its labels";
  // An unknown zone, an empty name, an absolute path and a path that climbs out of the zone
  // directory. The paths are refused even where they would lead to an existing file.
  for (const char* bad : {"Nowhere/Atlantis", "", "/etc/localtime", "../zoneinfo/UTC"}) {
    EXPECT_EQ(chartview_view_set_time_zone(view.get(), bad), CHARTVIEW_ERROR_INVALID_ARGUMENT)
        << bad;
  }
  EXPECT_EQ(chartview_view_set_time_zone(view.get(), nullptr), CHARTVIEW_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(chartview_view_set_time_zone(nullptr, "UTC"), CHARTVIEW_ERROR_NULL_ARGUMENT);
  showNightChart(view.get());
  // New York, five hours behind UTC, turns 3:50pm into 10:50am. The refused names in between have
  // not displaced it.
  EXPECT_EQ(log.firstTimeLabel(), "10:50am") << "the last zone set that exists";
}

TEST(ViewTimeZone, AViewTakesTZAsItIsWhenTheViewIsCreated) {
  const ScopedTz utc("UTC");
  Log earlyLog, lateLog;
  const View early = createdView(earlyLog);
  ASSERT_EQ(chartview_view_start(early.get()), CHARTVIEW_OK);

  const ScopedTz kolkata("Asia/Kolkata");
  const View late = createdView(lateLog);
  ASSERT_EQ(chartview_view_start(late.get()), CHARTVIEW_OK);
  // Both charts are built while TZ is Kolkata, so the difference in labels can come just from when
  // each view was created.
  showNightChart(early.get());
  showNightChart(late.get());
  EXPECT_EQ(earlyLog.firstTimeLabel(), "3:50pm") << "TZ changed after the view was created";
  EXPECT_EQ(lateLog.firstTimeLabel(), "9:20pm");
}

constexpr const char* kUsualChart =
    R"({"otherKey":{"chartType":"usual","bars":[{"xLabel":1,"y":3},{"xLabel":2,"y":8},)"
    R"({"xLabel":3,"y":5},{"xLabel":4,"y":2}]}})";

// The pixels of the usual chart on a view whose fonts were set, or NULL for the built-in ones.
std::vector<std::uint32_t> usualChartPixels(Log& log, const char* regular, const char* bold,
                                            chartview_result expected) {
  const View view = createdView(log);
  // Fonts have to be set before start. When they are refused the function still draws the chart,
  // so the pixels show which faces the view kept.
  EXPECT_EQ(chartview_view_set_fonts(view.get(), regular, bold), expected);
  EXPECT_EQ(chartview_view_start(view.get()), CHARTVIEW_OK);
  EXPECT_EQ(chartview_view_send_event(view.get(), "barChartSetData", kUsualChart), CHARTVIEW_OK);
  EXPECT_EQ(chartview_view_advance(view.get(), 200), CHARTVIEW_OK);
  return pixels(view.get());
}

TEST(ViewFonts, FilesReplaceBothFacesOrNeither) {
  const std::filesystem::path folder = chartview::testing::freshTestFolder("chartview-view-fonts");
  const std::filesystem::path garbage = folder / "garbage.ttf";
  std::ofstream(garbage, std::ios::binary) << std::string(1000, 'x');
  const std::string bad = garbage.string();
  const char* good = CHARTVIEW_BUILT_IN_BOLD_FONT;

  Log log;
  const std::vector<std::uint32_t> builtIn = usualChartPixels(log, nullptr, nullptr, CHARTVIEW_OK);
  EXPECT_NE(usualChartPixels(log, good, nullptr, CHARTVIEW_OK), builtIn)
      << "the labels in the bold file's face";

  for (const auto& [regular, bold] :
       {std::pair{bad.c_str(), static_cast<const char*>(nullptr)}, std::pair{good, bad.c_str()}}) {
    Log refused;
    EXPECT_EQ(usualChartPixels(refused, regular, bold, CHARTVIEW_ERROR_INVALID_ARGUMENT), builtIn)
        << "both built-in faces stay";
    ASSERT_FALSE(refused.lines.empty());
    EXPECT_EQ(refused.lines.front(), "cannot use font " + bad + ": not a font file");
  }
  std::filesystem::remove_all(folder);
}

TEST(ViewFonts, OnlyBeforeStart) {
  Log log;
  const View view = createdView(log);
  EXPECT_EQ(chartview_view_set_fonts(nullptr, nullptr, nullptr), CHARTVIEW_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(chartview_view_set_fonts(view.get(), nullptr, nullptr), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_start(view.get()), CHARTVIEW_OK);
  // The same good file is accepted before start in the test above, so it is the state that is
  // refused here and not the font.
  EXPECT_EQ(chartview_view_set_fonts(view.get(), CHARTVIEW_BUILT_IN_BOLD_FONT, nullptr),
            CHARTVIEW_ERROR_INVALID_STATE);
}

TEST(ViewSettings, NeitherIsTakenFromInsideACallbackOfTheView) {
  struct Inside {
    chartview_view* view = nullptr;
    std::vector<chartview_result> results;
    static void line(const char*, size_t, void* user) {
      auto& self = *static_cast<Inside*>(user);
      // The zone is valid and may be set on a started view, so INVALID_STATE here comes from being
      // inside the callback.
      self.results.push_back(chartview_view_set_time_zone(self.view, "Asia/Kolkata"));
      self.results.push_back(chartview_view_set_fonts(self.view, nullptr, nullptr));
    }
  } inside;
  ASSERT_EQ(chartview_view_create(300, 200, CHARTVIEW_ENVIRONMENT_DEVICE, 160, 0, &inside.view),
            CHARTVIEW_OK);
  // Takes over destruction from here on. The raw pointer stays in the struct for the callback, and
  // the struct, declared first, outlives the view.
  const View view(inside.view);
  ASSERT_EQ(chartview_view_set_log_callback(view.get(), &Inside::line, &inside), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_start(view.get()), CHARTVIEW_OK);
  // Without a log line during start the loop below would check nothing and pass.
  ASSERT_FALSE(inside.results.empty());
  for (const chartview_result r : inside.results) EXPECT_EQ(r, CHARTVIEW_ERROR_INVALID_STATE);
}

}  // namespace
