// A view's style through the C interface: {} draws what a view without one draws, a style
// set after a chart is shown rebuilds it at once, a refused one changes nothing, and the
// accessibility nodes read the clock the labels are drawn with.

#include <chartview/chartview.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "abi/host_fixture.h"
#include "support/night_chart.h"

namespace {

using abi_test::Host;
using abi_test::View;

std::vector<std::uint32_t> pixels(chartview_view* view) {
  std::vector<std::uint32_t> words(300 * 200);
  EXPECT_EQ(chartview_view_render(view, words.data(), 300, 200, 300 * 4, CHARTVIEW_PIXEL_RGBA8888),
            CHARTVIEW_OK);
  return words;
}

const std::string kWeek = R"({"otherKey":{"chartType":"usual","isColoredBackground":true,"bars":[)"
                          R"({"xLabel":"Mon","y":5},{"xLabel":"Tue","y":9},{"xLabel":"Wed","y":2},)"
                          R"({"xLabel":"Thu","y":7},{"xLabel":"Fri","y":4}]}})";

void show(chartview_view* view, const std::string& fields) {
  ASSERT_EQ(chartview_view_send_event(view, "barChartSetData", fields.c_str()), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_advance(view, 200), CHARTVIEW_OK);
}

std::string summaryOf(chartview_view* view) {
  std::string summary;
  EXPECT_EQ(chartview_view_accessible_summary(
                view,
                [](const char* text, size_t length, void* user) {
                  static_cast<std::string*>(user)->assign(text, length);
                },
                &summary),
            CHARTVIEW_OK);
  return summary;
}

TEST(ViewStyle, TheEmptyStyleDrawsWhatAViewWithoutOneDraws) {
  for (const std::string& fields : {kWeek, chartview::testing::nightChartFields()}) {
    Host plainHost, styledHost;
    View plain = abi_test::startedView(plainHost);
    View styled = abi_test::viewFor(styledHost);
    ASSERT_EQ(chartview_view_set_style(styled.get(), "{}"), CHARTVIEW_OK);
    ASSERT_EQ(chartview_view_start(styled.get()), CHARTVIEW_OK);
    EXPECT_EQ(pixels(plain.get()), pixels(styled.get())) << "the start-up screen";
    show(plain.get(), fields);
    show(styled.get(), fields);
    EXPECT_EQ(pixels(plain.get()), pixels(styled.get()));
    // After the chart, {} again rebuilds it as it was.
    ASSERT_EQ(chartview_view_set_style(styled.get(), "{}"), CHARTVIEW_OK);
    EXPECT_EQ(pixels(plain.get()), pixels(styled.get()));
  }
}

TEST(ViewStyle, AStyleSetAfterAChartIsShownRebuildsItAtOnce) {
  Host host;
  View view = abi_test::startedView(host);
  show(view.get(), kWeek);
  const std::vector<std::uint32_t> light = pixels(view.get());
  int needs = 0;
  ASSERT_EQ(chartview_view_set_style(view.get(), R"({"theme":"dark"})"), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_needs_render(view.get(), &needs), CHARTVIEW_OK);
  EXPECT_EQ(needs, 1);
  const std::vector<std::uint32_t> dark = pixels(view.get());
  // The top-left corner is background: white, then the dark theme's (20, 20, 20).
  EXPECT_EQ(light[0], 0xFFFFFFFFu);
  EXPECT_EQ(dark[0], 0xFF141414u);
  // And back: the light theme is the picture of before, byte for byte.
  ASSERT_EQ(chartview_view_set_style(view.get(), R"({"theme":"light"})"), CHARTVIEW_OK);
  EXPECT_EQ(pixels(view.get()), light);
}

TEST(ViewStyle, ARefusedStyleChangesNothingAndSaysWhy) {
  Host host;
  View view = abi_test::startedView(host);
  show(view.get(), kWeek);
  ASSERT_EQ(chartview_view_set_style(view.get(), R"({"theme":"dark","clock":"24h"})"),
            CHARTVIEW_OK);
  const std::vector<std::uint32_t> before = pixels(view.get());
  struct Case {
    const char* json;
    const char* line;
  };
  const Case cases[] = {
      {R"({"colour":{}})", "style refused: unknown key \"colour\""},
      {R"({"theme":"light","labels":"spec","colors":{"grid":[0,0,999]}})",
       "style refused: \"colors.grid\" has a component outside 0..255"},
      {R"({"clock":24})", "style refused: \"clock\" must be a string: \"12h\" or \"24h\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chartview_view_set_style(view.get(), c.json), CHARTVIEW_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(host.count(c.line), 1) << c.json;
    EXPECT_EQ(pixels(view.get()), before) << c.json;
  }
  EXPECT_EQ(chartview_view_set_style(view.get(), nullptr), CHARTVIEW_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(chartview_view_set_style(nullptr, "{}"), CHARTVIEW_ERROR_NULL_ARGUMENT);
}

TEST(ViewStyle, TheNodesReadTheClockTheLabelsAreDrawnWith) {
  Host host;
  View view = abi_test::startedView(host);
  ASSERT_EQ(chartview_view_set_time_zone(view.get(), "UTC"), CHARTVIEW_OK);
  show(view.get(), chartview::testing::nightChartFields());
  EXPECT_NE(summaryOf(view.get()).find(R"("timeSpan":["3:50pm","10:20pm"])"), std::string::npos)
      << summaryOf(view.get());
  ASSERT_EQ(chartview_view_set_style(view.get(), R"({"clock":"24h"})"), CHARTVIEW_OK);
  // The first time label as drawn (its log line), the summary and the first node.
  EXPECT_TRUE(host.logged("15:50\t")) << "the drawn label";
  EXPECT_NE(summaryOf(view.get()).find(R"("timeSpan":["15:50","22:20"])"), std::string::npos)
      << summaryOf(view.get());
  std::string node;
  ASSERT_EQ(chartview_view_accessible_node(
                view.get(), 0,
                [](const char* text, size_t length, void* user) {
                  static_cast<std::string*>(user)->assign(text, length);
                },
                &node),
            CHARTVIEW_OK);
  EXPECT_NE(node.find(R"("label":"15:50, )"), std::string::npos) << node;
}

}  // namespace
