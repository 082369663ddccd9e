// The host's text measuring through the C interface, and what a library built without its
// renderer answers. Nothing here draws.

#include <chartview/chartview.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host_fixture.h"

namespace abi_test {
namespace {

constexpr const char* kChart =
    R"({"otherKey":{"chartType":"usual","bars":[{"xLabel":1,"y":120,"color1":[0,0,255]},)"
    R"({"xLabel":2,"y":780,"color1":[0,0,255]}]}})";

constexpr const char* kSleepChart =
    R"({"otherKey":{"chartType":"sleep","bars":[{"xLabel":1700000000000,"y":1},)"
    R"({"xLabel":1700000900000,"y":2}]}})";

struct Measured {
  std::string text;
  double size;
  int bold;
};

// A host's font: every character 0.6 em wide, 0.9 em above the baseline and 0.3 below.
struct HostFont {
  std::vector<Measured> calls;
  int result = 0;
  chartview_view* view = nullptr;  // when set, the measurer calls the view from inside
  std::vector<chartview_result> inside;

  static int measure(const char* utf8, size_t length, double size, int bold, double* width,
                     double* ascent, double* descent, void* user) {
    auto& self = *static_cast<HostFont*>(user);
    EXPECT_EQ(std::strlen(utf8), length);
    self.calls.push_back({std::string(utf8, length), size, bold});
    if (self.view) {
      int needs = 0;
      self.inside.push_back(chartview_view_needs_render(self.view, &needs));
    }
    *width = 0.6 * size * static_cast<double>(length);
    *ascent = 0.9 * size;
    *descent = 0.3 * size;
    return self.result;
  }
};

void showChart(chartview_view* view) {
  ASSERT_EQ(chartview_view_start(view), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_send_event(view, "barChartSetData", kChart), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_advance(view, 250), CHARTVIEW_OK);
}

TEST(TextMeasurer, MeasuresEveryTextOfTheChart) {
  Host host;
  HostFont font;
  const View view = viewFor(host);
  ASSERT_EQ(chartview_view_set_text_measurer(view.get(), &HostFont::measure, &font), CHARTVIEW_OK);
  showChart(view.get());
  ASSERT_FALSE(font.calls.empty());
  for (const char* label : {"0", "390", "780"}) {
    EXPECT_TRUE(std::any_of(font.calls.begin(), font.calls.end(),
                            [&](const Measured& m) { return m.text == label; }))
        << label << " was not measured";
  }
  for (const Measured& m : font.calls) {
    EXPECT_EQ(m.size, 35) << m.text;
    EXPECT_EQ(m.bold, 0) << m.text;
  }
  // A sleep chart's first time label is in the bold system font.
  font.calls.clear();
  ASSERT_EQ(chartview_view_send_event(view.get(), "barChartSetData", kSleepChart), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_advance(view.get(), 250), CHARTVIEW_OK);
  EXPECT_TRUE(std::any_of(font.calls.begin(), font.calls.end(),
                          [](const Measured& m) { return m.bold == 1; }));
  EXPECT_FALSE(host.logged("text measurer")) << "a measurer that answers logs nothing";
}

TEST(TextMeasurer, AFailingMeasurerLogsOneLinePerText) {
  Host host;
  HostFont font;
  font.result = 1;
  const View view = viewFor(host);
  ASSERT_EQ(chartview_view_set_text_measurer(view.get(), &HostFont::measure, &font), CHARTVIEW_OK);
  showChart(view.get());
  const long failures = std::count_if(host.log.begin(), host.log.end(), [](const std::string& l) {
    return l.starts_with("text measurer failed, measured built in:\t\"");
  });
  EXPECT_EQ(failures, static_cast<long>(font.calls.size()));
  EXPECT_EQ(host.count("text measurer failed, measured built in:\t\"780\""),
            std::count_if(font.calls.begin(), font.calls.end(),
                          [](const Measured& m) { return m.text == "780"; }));
  EXPECT_TRUE(host.logged("sent chart-initialized event")) << "the view goes on";
}

TEST(TextMeasurer, IsSetBeforeStartAndMayNotCallTheView) {
  Host host;
  HostFont font;
  const View view = viewFor(host);
  EXPECT_EQ(chartview_view_set_text_measurer(nullptr, &HostFont::measure, &font),
            CHARTVIEW_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(chartview_view_set_text_measurer(view.get(), nullptr, nullptr), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_set_text_measurer(view.get(), &HostFont::measure, &font), CHARTVIEW_OK);
  font.view = view.get();
  showChart(view.get());
  ASSERT_FALSE(font.inside.empty());
  for (const chartview_result r : font.inside) EXPECT_EQ(r, CHARTVIEW_ERROR_INVALID_STATE);
  EXPECT_EQ(chartview_view_set_text_measurer(view.get(), &HostFont::measure, &font),
            CHARTVIEW_ERROR_INVALID_STATE);
  EXPECT_EQ(chartview_view_set_text_measurer(view.get(), nullptr, nullptr),
            CHARTVIEW_ERROR_INVALID_STATE);
}

TEST(TextMeasurer, NullReturnsToTheBuiltInMeasuring) {
  Host host;
  HostFont font;
  const View view = viewFor(host);
  ASSERT_EQ(chartview_view_set_text_measurer(view.get(), &HostFont::measure, &font), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_set_text_measurer(view.get(), nullptr, &font), CHARTVIEW_OK);
  showChart(view.get());
  EXPECT_TRUE(font.calls.empty());
}

#if !CHARTVIEW_HAS_RENDERER
TEST(WithoutRenderer, DrawingAndFontFilesAreUnsupported) {
  Host host;
  const View view = viewFor(host);
  EXPECT_EQ(chartview_view_set_fonts(view.get(), nullptr, nullptr), CHARTVIEW_ERROR_UNSUPPORTED);
  EXPECT_EQ(chartview_view_add_fallback_font(view.get(), "/nonexistent/face.ttf"),
            CHARTVIEW_ERROR_UNSUPPORTED);
  showChart(view.get());
  unsigned pixels[4] = {7, 7, 7, 7};
  EXPECT_EQ(chartview_view_render(view.get(), pixels, 2, 2, 8, CHARTVIEW_PIXEL_RGBA8888),
            CHARTVIEW_ERROR_UNSUPPORTED);
  EXPECT_EQ(std::count(pixels, pixels + 4, 7u), 4) << "nothing written";
  EXPECT_EQ(chartview_view_render(nullptr, pixels, 2, 2, 8, 0), CHARTVIEW_ERROR_NULL_ARGUMENT);
  EXPECT_STRNE(chartview_result_text(CHARTVIEW_ERROR_UNSUPPORTED), "unknown result code");
  // The rest of the view works: its screen reader sees the bars.
  size_t count = 0;
  EXPECT_EQ(chartview_view_accessible_count(view.get(), &count), CHARTVIEW_OK);
  EXPECT_EQ(count, 2u);
}
#endif

}  // namespace
}  // namespace abi_test
