// Labels fitted to the content: across phone and desktop sizes, bar counts from a few to a
// thousand and label fonts from 8 to 96, the tree dump's texts never overlap each other and
// never cross the content's edge, the column labels keep a whole multiple of their step, and
// the clock labels keep the first and the last.

#include "barchart/label_fit.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <cmath>
#include <string>
#include <vector>

#include "barchart/chart_fixture.h"
#include "barchart/clock_text.h"
#include "barchart/column_layout.h"
#include "platform/tree_dump.h"

namespace chartview {
namespace {

using testing::ChartFixture;

struct DumpedText {
  std::string text;
  double x0, y0, x1, y1;
};

// The texts of the dump that are seen, with their bounds on the stage.
std::vector<DumpedText> seenTexts(const std::string& dump) {
  std::vector<DumpedText> texts;
  simdjson::dom::parser parser;
  const simdjson::dom::element root = parser.parse(dump);
  const auto walk = [&](auto& self, simdjson::dom::element node) -> void {
    if (std::string_view(node["type"]) == "text" && double(node["alpha"]) > 0) {
      simdjson::dom::array b = node["bounds"];
      std::vector<double> v;
      for (simdjson::dom::element e : b) v.push_back(double(e));
      texts.push_back({std::string(std::string_view(node["text"])), v[0], v[1], v[2], v[3]});
    }
    simdjson::dom::array children;
    if (node["children"].get(children) == simdjson::SUCCESS) {
      for (simdjson::dom::element child : children) self(self, child);
    }
  };
  walk(walk, root);
  return texts;
}

bool overlap(const DumpedText& a, const DumpedText& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Thursday 22:40 UTC.
constexpr double kNightStartMs = 1710024000000.0;

ChartParams recordOf(ChartType type, std::size_t count, double fontSize) {
  ChartParams params;
  params.chartType = type;
  params.historyLabelFontSize = fontSize;
  if (type == ChartType::Sleep) {
    params.bars = testing::nightBars(kNightStartMs, count, 3);
    return params;
  }
  std::vector<double> values;
  for (std::size_t i = 0; i < count; ++i) {
    // Awkward values: percents up to 100, or distances that reach four digits.
    const double v = type == ChartType::Percent ? static_cast<double>((i * 37) % 101)
                                                : static_cast<double>((i * 389) % 1234) + 0.5;
    values.push_back(v);
  }
  params.bars = testing::valueBars(values);
  params.isColoredBackground = type == ChartType::Percent;
  return params;
}

struct Size {
  double width, height;
};

class LabelFit : public ::testing::Test {
 protected:
  FontSet fonts_;
};

TEST_F(LabelFit, NoTwoTextsMeetAndNoneCrossesTheEdgeAtAnySizeCountAndFont) {
  const Size sizes[] = {{240, 320},   {360, 640},   {720, 1280},
                        {1080, 1920}, {1440, 3200}, {1920, 1080}};
  const std::size_t counts[] = {3, 7, 12, 31, 52, 96, 1000};
  const ChartType types[] = {ChartType::Usual, ChartType::Percent, ChartType::Sleep};
  const double fonts[] = {8, 35, 48, 96};
  ChartStyle fit;
  fit.labels = LabelPlacement::Fit;
  for (const Size& size : sizes) {
    for (const ChartType type : types) {
      for (const std::size_t count : counts) {
        for (const double font : fonts) {
          SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + ", type " +
                       std::to_string(static_cast<int>(type)) + ", " + std::to_string(count) +
                       " bars, font " + std::to_string(font));
          ChartFixture chart(size.width, size.height);
          chart.useTimeZone("UTC");
          ASSERT_FALSE(chart.chart().setStyle(fit));
          chart.build(recordOf(type, count, font));
          const std::vector<DumpedText> texts = seenTexts(dumpTree(chart.stage(), 0));
          ASSERT_FALSE(texts.empty());
          for (std::size_t i = 0; i < texts.size(); ++i) {
            const DumpedText& t = texts[i];
            EXPECT_TRUE(t.x0 >= 0 && t.y0 >= 0 && t.x1 <= size.width && t.y1 <= size.height)
                << "\"" << t.text << "\" at [" << t.x0 << ", " << t.y0 << ", " << t.x1 << ", "
                << t.y1 << "]";
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
              EXPECT_FALSE(overlap(t, texts[j]))
                  << "\"" << t.text << "\" and \"" << texts[j].text << "\"";
            }
          }
          const BarChartState& s = chart.state();
          const double step = s.barWidth + s.barGap;
          if (type == ChartType::Sleep) {
            // The first and the last clock label stay.
            const TimeZone utc = testing::zoneNamed("UTC");
            EXPECT_EQ(texts.front().text, clockText(kNightStartMs, ClockLabel::HourMinute, utc));
            EXPECT_EQ(texts.back().text,
                      clockText(kNightStartMs + 600000.0 * static_cast<double>(count - 1),
                                ClockLabel::Closing, utc));
            EXPECT_EQ(s.labels.timeEvery % kBarsPerTimeLabel, 0u);
            continue;
          }
          std::size_t zeros = 0;
          for (const DumpedText& t : texts) zeros += t.text == "0";
          EXPECT_EQ(zeros, 1u) << "one \"0\" at the corner";
          // A whole multiple of four bars, the smallest whose labels keep apart: at one
          // multiple less, two neighbours would come too close.
          const std::size_t every = s.labels.columnEvery;
          EXPECT_EQ(every % kBarsPerColumnLabel, 0u);
          if (every > kBarsPerColumnLabel && every - kBarsPerColumnLabel <= count / 2) {
            const std::size_t closer = every - kBarsPerColumnLabel;
            bool tooClose = false;
            for (std::size_t bar = closer; bar + closer <= count; bar += closer) {
              const double a =
                  fonts_.measure(std::to_string(bar), FontKind::Regular, s.labelFontSize()).width;
              const double b =
                  fonts_.measure(std::to_string(bar + closer), FontKind::Regular, s.labelFontSize())
                      .width;
              tooClose = tooClose || static_cast<double>(closer) * step < (a + b) / 2 + kLabelGap;
            }
            EXPECT_TRUE(tooClose) << "every " << closer << " bars would have fitted";
          }
        }
      }
    }
  }
}

// A font the content cannot hold at all ("10:40pm" at 96 is wider than half of 240) is drawn
// smaller; one the content holds is kept as the record asks.
TEST_F(LabelFit, TheFontShrinksOnlyWhereTheLabelsCannotBeHeldOtherwise) {
  ChartStyle fit;
  fit.labels = LabelPlacement::Fit;
  struct Case {
    Size size;
    double font;
    bool kept;
  };
  const Case cases[] = {{{240, 320}, 96, false}, {{1080, 1920}, 48, true}, {{1080, 1920}, 8, true}};
  for (const Case& c : cases) {
    ChartFixture chart(c.size.width, c.size.height);
    chart.useTimeZone("UTC");
    ASSERT_FALSE(chart.chart().setStyle(fit));
    chart.build(recordOf(ChartType::Sleep, 96, c.font));
    EXPECT_EQ(chart.state().labelFontSize() == c.font, c.kept) << c.font;
    EXPECT_LE(chart.state().labelFontSize(), c.font);
  }
}

}  // namespace
}  // namespace chartview
