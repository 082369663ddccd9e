// The host's text measuring lays the chart out; where it fails, the built-in one does, with
// a log line per text.

#include <gtest/gtest.h>
#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/tree_dump.h"
#include "support/recording_app.h"

namespace chartview {
namespace {

using testing::barsJson;
using testing::RecordingApp;

struct ShownText {
  std::string text;
  double x, y, anchorX, anchorY, width, height;
  double xMin, yMin, xMax, yMax;  // on the stage
};

void collectTexts(simdjson::dom::element node, std::vector<ShownText>& out) {
  if (std::string_view(node["type"].get_string()) == "text") {
    simdjson::dom::array b = node["bounds"].get_array();
    out.push_back({std::string(node["text"].get_string().value()), node["x"].get_double(),
                   node["y"].get_double(), node["anchorX"].get_double(),
                   node["anchorY"].get_double(), node["width"].get_double(),
                   node["height"].get_double(), b.at(0).get_double(), b.at(1).get_double(),
                   b.at(2).get_double(), b.at(3).get_double()});
  }
  simdjson::dom::array children;
  if (node["children"].get(children) == simdjson::SUCCESS) {
    for (const simdjson::dom::element child : children) collectTexts(child, out);
  }
}

constexpr const char* kUsualChart = R"({"otherKey":{"chartType":"usual","bars":)";

// The texts on the stage once a usual chart of three bars is built, on an app whose host
// measuring is `measure` (none: the built-in one).
std::vector<ShownText> textsOfChart(RecordingApp& app, HostTextMeasure measure) {
  app.app.setHostTextMeasure(std::move(measure));
  app.app.start();
  app.send(std::string(kUsualChart) + barsJson({120, 45, 780}) + "}}");
  app.advance(250);
  simdjson::dom::parser parser;
  std::vector<ShownText> texts;
  collectTexts(parser.parse(dumpTree(app.platform().stage, 250)), texts);
  return texts;
}

TEST(HostTextMeasuring, TheHostsWidthsLayTheTextsOutAtTheirAnchors) {
  RecordingApp plain;
  const std::vector<ShownText> builtIn = textsOfChart(plain, nullptr);
  RecordingApp hosted;
  const BuiltInText& fonts = hosted.app.fonts();
  const std::vector<ShownText> wide = textsOfChart(hosted, [&](std::string_view text, FontKind font,
                                                               double size) {
    return HostTextMetrics{fonts.measure(text, font, size).width * 2 + 1, 0.9 * size, 0.3 * size};
  });
  ASSERT_GT(builtIn.size(), 4u) << "value and column labels";
  ASSERT_EQ(wide.size(), builtIn.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const ShownText& was = builtIn[i];
    const ShownText& now = wide[i];
    SCOPED_TRACE(now.text);
    EXPECT_EQ(now.text, was.text);
    EXPECT_DOUBLE_EQ(now.width, was.width * 2 + 1);
    EXPECT_DOUBLE_EQ(now.height, 1.2 * (was.height / 1.171875)) << "ascent plus descent";
    // Placed at the same anchor point, so the box grows away from the anchored edge.
    EXPECT_EQ(now.x, was.x);
    EXPECT_EQ(now.y, was.y);
    EXPECT_NEAR(now.xMax - now.xMin, now.width, 1e-9);
    EXPECT_NEAR(now.yMax - now.yMin, now.height, 1e-9);
    EXPECT_NEAR(now.xMin + now.anchorX * now.width, was.xMin + was.anchorX * was.width, 1e-9);
    EXPECT_NEAR(now.yMin + now.anchorY * now.height, was.yMin + was.anchorY * was.height, 1e-9);
  }
}

TEST(HostTextMeasuring, AFailedOrUnusableSizeIsMeasuredBuiltInWithALogLinePerText) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::optional<HostTextMetrics> answer;
    const char* line;  // for the text "0"
  };
  const Case cases[] = {
      {"failed", std::nullopt, "text measurer failed, measured built in:\t\"0\""},
      {"width not a number", HostTextMetrics{kNaN, 10, 3},
       "text measurer gave no usable size, measured built in:\t\"0\"\twidth:nan\tascent:10\t"
       "descent:3"},
      {"negative width", HostTextMetrics{-1, 10, 3},
       "text measurer gave no usable size, measured built in:\t\"0\"\twidth:-1\tascent:10\t"
       "descent:3"},
      {"infinite ascent", HostTextMetrics{5, kInf, 3}, nullptr},
      {"negative descent", HostTextMetrics{5, 10, -0.5}, nullptr},
      {"sum beyond a double", HostTextMetrics{5, 1.7e308, 1.7e308}, nullptr},
  };
  RecordingApp plain;
  const std::vector<ShownText> builtIn = textsOfChart(plain, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingApp app;
    std::vector<std::string> measured;
    const std::vector<ShownText> texts =
        textsOfChart(app, [&](std::string_view text, FontKind, double) {
          measured.emplace_back(text);
          return c.answer;
        });
    ASSERT_EQ(texts.size(), builtIn.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].width, builtIn[i].width) << texts[i].text;
      EXPECT_EQ(texts[i].height, builtIn[i].height) << texts[i].text;
    }
    std::vector<std::string> failures;
    for (const std::string& line : app.log) {
      if (line.starts_with("text measurer")) failures.push_back(line);
    }
    ASSERT_EQ(failures.size(), measured.size()) << "one line for each text measured";
    for (std::size_t i = 0; i < failures.size(); ++i) {
      std::string quoted;
      appendJsonString(quoted, measured[i]);
      EXPECT_NE(failures[i].find('\t' + quoted), std::string::npos) << failures[i];
    }
    if (c.line) {
      EXPECT_NE(std::find(failures.begin(), failures.end(), c.line), failures.end());
    }
  }
}

TEST(HostTextMeasuring, TheLogLineKeepsTheHostTextOnOneLineInItsField) {
  RecordingApp app;
  app.app.setHostTextMeasure(
      [](std::string_view, FontKind, double) { return std::optional<HostTextMetrics>(); });
  const TextSize size = app.platform().measurer.measure("a\tb\n\"c\"", FontKind::Bold, 20);
  EXPECT_EQ(size.width, app.app.fonts().measure("a\tb\n\"c\"", FontKind::Bold, 20).width);
  ASSERT_EQ(app.log.size(), 1u);
  EXPECT_EQ(app.log[0], "text measurer failed, measured built in:\t\"a\\u0009b\\u000a\\\"c\\\"\"");
}

TEST(HostTextMeasuring, AnEmptyMeasureReturnsToTheBuiltInOne) {
  RecordingApp app;
  app.app.setHostTextMeasure([](std::string_view, FontKind, double size) {
    return std::optional<HostTextMetrics>({size, size, 0});
  });
  EXPECT_EQ(app.platform().measurer.measure("12", FontKind::Regular, 10).width, 10);
  app.app.setHostTextMeasure(nullptr);
  EXPECT_EQ(app.platform().measurer.measure("12", FontKind::Regular, 10).width,
            app.app.fonts().measure("12", FontKind::Regular, 10).width);
  EXPECT_TRUE(app.log.empty());
}

}  // namespace
}  // namespace chartview
