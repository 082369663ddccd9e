#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "chart_fixture.h"
#include "platform/number_text.h"
#include "support/recording_app.h"
#include "testing/finite_tree.h"

namespace chartview {
namespace {

using testing::ChartFixture;
using testing::childAs;
using testing::expectLine;
using testing::kLineGrey;
using testing::valueBars;

void expectValueLabel(const DisplayObject& object, const std::string& text, Point at,
                      const std::string& what) {
  // The cast below is valid only for a Text object, so this has to be an ASSERT. It leaves just
  // this helper; the calling test goes on with its next check.
  ASSERT_EQ(object.kind(), ObjectKind::Text) << what;
  const auto& label = static_cast<const Text&>(object);
  EXPECT_EQ(label.text(), text) << what;
  EXPECT_DOUBLE_EQ(label.x, at.x) << what;
  EXPECT_DOUBLE_EQ(label.y, at.y) << what;
  EXPECT_EQ(label.anchorX, 1) << what;
  EXPECT_EQ(label.anchorY, 0.5f) << what;
  EXPECT_EQ(label.font(), FontKind::Regular) << what;
  EXPECT_EQ(label.fontSize(), 35) << what;
  EXPECT_EQ(label.fill, (Color{0, 0, 0, 1})) << what;
}

// Multiplies for each entry instead of adding the step repeatedly, so rounding errors do not build
// up: multiples(78, 10) gives 78, 156 and so on up to 780.
std::vector<double> multiples(double step, int count) {
  std::vector<double> values;
  for (int n = 1; n <= count; ++n) values.push_back(step * n);
  return values;
}

// A chart of `type` over bars of `values`; the rest as a record without those keys leaves it.
ChartParams chartOf(ChartType type, const std::vector<double>& values) {
  ChartParams params;
  params.chartType = type;
  params.bars = valueBars(values);
  return params;
}

// One scale and the grid expected from it. `transparent` is a multiple above the top value: its
// line and label must still exist, after the visible ones, but with alpha 0.
struct GridCase {
  const char* name;
  ChartType type;
  std::vector<double> values;
  double zoom;
  double top;  // the value at the top of the plot area
  std::vector<double> visible;
  std::optional<double> transparent;
};

// With a 720 x 600 content area the plot is 525 high and the lines run from L - 10 to 670.
TEST(ValueGrid, LinesAndLabelsForUsualPercentAndZoomedScales) {
  // The step and the top depend on the largest value. With 10 the top is 11 and there are eleven
  // lines; with 783.5 the step is 79, so nine lines end at 711 and the tenth, 790, lies above the
  // top and is transparent. Percent keeps its top at 100 even with a bar of 120, and values below
  // 1 still get one line at 1. Zoom 2 must give the same grid as zoom 1.
  const std::vector<GridCase> cases = {
      {"largest 10", ChartType::Usual, {10, 3, 5}, 1, 11, multiples(1, 11), std::nullopt},
      {"largest 780",
       ChartType::Usual,
       {200, 100, 780, 500},
       1,
       780,
       multiples(78, 10),
       std::nullopt},
      {"largest 780 zoomed",
       ChartType::Usual,
       {200, 100, 780, 500},
       2,
       780,
       multiples(78, 10),
       std::nullopt},
      {"largest 783.5", ChartType::Usual, {783.5, 20}, 1, 783.5, multiples(79, 9), 790},
      {"percent", ChartType::Percent, {30, 120}, 1, 100, multiples(10, 10), std::nullopt},
      {"all zero", ChartType::Usual, {0, 0, 0}, 1, 1, {1}, std::nullopt},
      {"largest below 1", ChartType::Usual, {0.4, 0.2}, 1, 1, {1}, std::nullopt},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChartFixture fixture;
    ChartParams params = chartOf(c.type, c.values);
    params.zoomCoeficient = c.zoom;
    fixture.build(params);
    const Group& grid = fixture.grid();
    const double left = fixture.state().paddingLeft() - 10;

    // Each multiple adds two children to the baseline and zero label. For 783.5 that is 9 + 1
    // passes and 22 children. The exact size is asserted first because the loop reads children by
    // index.
    const std::size_t passes = c.visible.size() + (c.transparent ? 1 : 0);
    ASSERT_EQ(grid.size(), 2 + 2 * passes);
    expectLine(grid.at(0), {left, 2}, {670, 2}, 4, "baseline");
    expectValueLabel(grid.at(1), "0", {left, 2}, "zero label");
    for (std::size_t n = 0; n < passes; ++n) {
      // The index can reach visible.size() only when `transparent` is set, since only then is
      // there an extra pass; that makes the dereference on the next line valid.
      const bool hidden = n == c.visible.size();
      const double value = hidden ? *c.transparent : c.visible[n];
      // With a top of 11, the value 11 lands at -525 and the value 1 at about -47.7. The baseline
      // and zero label do not follow this formula: they sit at 2, not 0.
      const double y = -value * 525 / c.top;
      const std::string what = "line " + numberText(value);
      expectLine(grid.at(2 + 2 * n), {left, y}, {670, y}, 2, what);
      expectValueLabel(grid.at(3 + 2 * n), numberText(value), {left, y}, what);
      EXPECT_EQ(grid.at(2 + 2 * n).alpha, hidden ? 0 : 1) << what;
      EXPECT_EQ(grid.at(3 + 2 * n).alpha, hidden ? 0 : 1) << what;
    }
  }
}

TEST(ValueGrid, TheMultipleBeyondTheLargestDoubleIsLeftOut) {
  ChartFixture fixture;
  // Any multiple above this value overflows to infinity, and so would a coordinate computed from
  // it. The extra transparent line that 783.5 gets therefore cannot be made here.
  fixture.build(chartOf(ChartType::Usual, {std::numeric_limits<double>::max()}));
  const Group& grid = fixture.grid();
  EXPECT_EQ(firstNonFinite(grid), std::nullopt);
  // The baseline and its label, then the ten multiples up to the top.
  EXPECT_EQ(grid.size(), 2 + 2 * 10u);
}

TEST(ValueGrid, PercentZonesHangFromTheTopOfThePlot) {
  ChartFixture fixture;
  ChartParams params = chartOf(ChartType::Percent, {50, 90});
  params.isColoredBackground = true;
  fixture.build(params);
  const Group& grid = fixture.grid();
  ASSERT_EQ(grid.size(), 2u + 20u + 4u);  // the zones come after every grid line

  struct Zone {
    double y, height, r, g, b;
  };
  // Each zone starts where the one above ends: -525 + 78.75 is -446.25. The heights are 15, 10, 15
  // and 10 percent of 525, so together they cover the values from 100 down to 50 and end at
  // -262.5.
  const Zone zones[] = {{-525, 78.75, 255, 158, 158},
                        {-446.25, 52.5, 218, 255, 220},
                        {-393.75, 78.75, 255, 245, 180},
                        {-315, 52.5, 205, 238, 243}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(grid.at(22 + i).kind(), ObjectKind::Rect);
    const auto& rect = childAs<Rect>(grid, 22 + i);
    EXPECT_EQ(rect.anchorX, 0);
    EXPECT_EQ(rect.anchorY, 0);
    EXPECT_DOUBLE_EQ(rect.x, 65);
    // 65 + 605 is 670, the x at which the grid lines end.
    EXPECT_DOUBLE_EQ(rect.width, 605);
    EXPECT_DOUBLE_EQ(rect.y, zones[i].y);
    EXPECT_DOUBLE_EQ(rect.height, zones[i].height);
    // Channels are listed from 0 to 255 and scaled to 0 to 1, so 158 becomes about 0.62. Every
    // zone has the same alpha.
    const Color expected{static_cast<float>(zones[i].r / 255), static_cast<float>(zones[i].g / 255),
                         static_cast<float>(zones[i].b / 255), 0.6f};
    EXPECT_EQ(rect.fill, Paint::solid(expected));
  }
}

// Recognises zones by their Rect kind and looks at direct children only, adding 0 or 1 for each.
std::size_t zoneCount(const Group& grid) {
  std::size_t count = 0;
  for (const auto& child : grid.children()) count += child->kind() == ObjectKind::Rect;
  return count;
}

// A bool in ChartParams could not express the string "true", the number 1 or an absent key, so
// these cases have to go through the JSON record. Sleep charts draw no zones even when the flag is
// true.
TEST(ValueGrid, OnlyTheBooleanTrueDrawsZones) {
  struct Case {
    const char* chartType;
    const char* flag;  // the key's JSON value, or none for an absent key
    std::size_t zones;
  };
  const Case cases[] = {{"usual", "true", 4},       {"percent", "true", 4}, {"percent", "false", 0},
                        {"percent", "\"true\"", 0}, {"percent", "1", 0},    {"percent", nullptr, 0},
                        {"sleep", "true", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chartType) + " " + (c.flag ? c.flag : "absent"));
    testing::RecordingApp app;
    app.app.start();
    // The record stays open here so that the flag can be appended; the two braces added on sending
    // close the record and the object around it.
    std::string record = std::string(R"({"chartType":")") + c.chartType + R"(","bars":)" +
                         testing::barsJson({30, 60});
    if (c.flag) record += std::string(R"(,"isColoredBackground":)") + c.flag;
    app.send(R"({"otherKey":)" + record + "}}");
    app.advance(200);
    const Container* container = app.app.barChart().container();
    ASSERT_NE(container, nullptr);
    // The grid is expected as the container's third child, and the cast does not check that, so a
    // change in the order of the container's children must be carried over here.
    EXPECT_EQ(zoneCount(static_cast<const Group&>(container->at(2))), c.zones);
  }
}

// The flag is on throughout, so the exact sizes also show that neither kind of chart gets zones. A
// sleep chart has a baseline across the full 720 and no labels; the top line appears only when no
// bar is above zero, which includes having no bars.
TEST(ValueGrid, SleepChartsGetTheirLinesAndUntypedChartsNothing) {
  struct Case {
    const char* name;
    ChartType type;
    std::vector<double> values;
    bool topLine;
  };
  const Case cases[] = {{"sleep with values", ChartType::Sleep, {1, 0, 3}, false},
                        {"sleep all zero", ChartType::Sleep, {0, 0}, true},
                        {"sleep without bars", ChartType::Sleep, {}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChartFixture fixture;
    ChartParams params = chartOf(c.type, c.values);
    params.isColoredBackground = true;
    fixture.build(params);
    const Group& grid = fixture.grid();
    ASSERT_EQ(grid.size(), c.topLine ? 2u : 1u);
    expectLine(grid.at(0), {0, 2}, {720, 2}, 4, "baseline");
    if (c.topLine) expectLine(grid.at(1), {70, -550}, {645, -550}, 4, "top line");
  }

  ChartFixture fixture;
  ChartParams untyped = chartOf(ChartType::None, {5, 50});
  untyped.isColoredBackground = true;
  fixture.build(untyped);
  EXPECT_EQ(fixture.grid().size(), 0u);
}

}  // namespace
}  // namespace chartview
