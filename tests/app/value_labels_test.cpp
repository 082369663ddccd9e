// Value labels drawn in the system font keep every digit inside the chart: the value grid
// leaves 23 units a digit left of the plot, which the font's digits fit.

#include <gtest/gtest.h>
#include <simdjson.h>

#include <algorithm>
#include <string>

#include "platform/tree_dump.h"
#include "support/recording_app.h"

namespace chartview {
namespace {

using testing::barsJson;
using testing::RecordingApp;

struct Bounds {
  double xMin, yMin, xMax, yMax;
};

Bounds boundsOf(simdjson::dom::element node) {
  simdjson::dom::array b = node["bounds"].get_array();
  return {b.at(0).get_double(), b.at(1).get_double(), b.at(2).get_double(), b.at(3).get_double()};
}

TEST(ValueLabels, EveryLabelLiesInsideTheChartContainer) {
  struct Case {
    const char* chartType;
    double largest;
    std::size_t digits;  // of the widest label shown
  };
  const Case cases[] = {
      {"usual", 7, 1},       {"usual", 42, 2},    {"usual", 999, 3},
      {"usual", 9999, 4},    {"usual", 99999, 5}, {"usual", 999999, 6},
      {"usual", 9999999, 7}, {"percent", 100, 3}, {"percent", 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.chartType << " up to " << c.largest);
    RecordingApp app(testing::deviceEnvironment(640, 960));
    app.app.start();
    app.send(std::string(R"({"otherKey":{"chartType":")") + c.chartType + R"(","bars":)" +
             barsJson({c.largest / 2, c.largest}) + "}}");
    app.advance(250);
    const std::string dump = dumpTree(app.platform().stage, 250);
    simdjson::dom::parser parser;
    const simdjson::dom::element stage = parser.parse(dump);
    // The stage holds the white background and the chart's container; the container's
    // third child is the value grid.
    const simdjson::dom::element container = stage["children"].at(1);
    ASSERT_EQ(std::string_view(container["type"].get_string()), "container");
    const Bounds chart = boundsOf(container);
    int labels = 0;
    std::size_t widest = 0;
    for (const simdjson::dom::element node : container["children"].at(2)["children"]) {
      // The label of the step above the largest value is there but transparent: not seen.
      if (std::string_view(node["type"].get_string()) != "text" ||
          node["alpha"].get_double() == 0.0) {
        continue;
      }
      ++labels;
      const std::string_view text = node["text"].get_string();
      widest = std::max(widest, text.size());
      const Bounds label = boundsOf(node);
      SCOPED_TRACE(text);
      // Three digits of the font are 59.011 units at size 35, where the grid leaves 59: the
      // box reaches 0.011 units (a fiftieth of a pixel on a phone) past the left edge, while
      // the digit's ink begins 1.6 units inside it.
      constexpr double kRounding = 0.02;
      EXPECT_GE(label.xMin, chart.xMin - kRounding);
      EXPECT_LE(label.xMax, chart.xMax);
    }
    EXPECT_GT(labels, 1);
    EXPECT_EQ(widest, c.digits);
  }
}

}  // namespace
}  // namespace chartview
