// A host's style: what its JSON text may say and how each refusal reads, and the dark
// theme's contrasts, computed from the colours the build gives its display objects.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "app/style_reader.h"
#include "barchart/chart_fixture.h"

namespace chartview {
namespace {

TEST(StyleReader, TakesEachKeyAndLaysTheColoursOverTheTheme) {
  const auto read = [](const char* json) {
    auto reading = readChartStyle(json);
    EXPECT_TRUE(std::holds_alternative<ChartStyle>(reading))
        << json << ": " << std::get<std::string>(reading);
    return std::holds_alternative<ChartStyle>(reading) ? std::get<ChartStyle>(reading)
                                                       : ChartStyle{};
  };
  const ChartStyle none = read("{}");
  EXPECT_EQ(none.palette.background, (Color{1, 1, 1, 1}));
  EXPECT_EQ(none.palette.text, (Color{0, 0, 0, 1}));
  EXPECT_EQ(none.palette.secondaryText(), Color::grey(0.5f));
  EXPECT_EQ(none.palette.grid, Color::grey(0.7f));
  EXPECT_EQ(none.palette.pointer, (Color{1, 0, 0, 1}));
  EXPECT_EQ(none.clock, ClockFormat::TwelveHour);
  EXPECT_EQ(none.labels, LabelPlacement::Spec);

  const ChartStyle dark = read(R"({"theme":"dark","clock":"24h","labels":"fit"})");
  EXPECT_EQ(dark.palette.background, darkPalette().background);
  EXPECT_EQ(dark.clock, ClockFormat::TwentyFourHour);
  EXPECT_EQ(dark.labels, LabelPlacement::Fit);

  // The colours lie over the theme wherever the theme stands; one without alpha is opaque.
  const ChartStyle custom = read(
      R"({"colors":{"text":[255,0,0],"zones":[[0,0,0,0],[1,2,3],[4,5,6],[7,8,9,255]]},"theme":"dark"})");
  EXPECT_EQ(custom.palette.text, (Color{1, 0, 0, 1}));
  EXPECT_EQ(custom.palette.background, darkPalette().background);
  EXPECT_EQ(custom.palette.zones[0], (Color{0, 0, 0, 0}));
  EXPECT_EQ(custom.palette.zones[1], Color::rgb255(1, 2, 3));
  EXPECT_EQ(custom.palette.zones[3], Color::rgb255(7, 8, 9));
}

TEST(StyleReader, RefusesWhatIsNotAStyleWithItsReason) {
  struct Case {
    const char* json;
    const char* reason;
  };
  const Case cases[] = {
      {"", "the style is not JSON"},
      {"{", "the style is not JSON"},
      {"[]", "the style must be a JSON object"},
      {R"({"themes":"dark"})", "unknown key \"themes\""},
      {R"({"theme":1})", "\"theme\" must be a string: \"light\" or \"dark\""},
      {R"({"theme":"blue"})", "\"theme\" must be \"light\" or \"dark\""},
      {R"({"clock":"12"})", "\"clock\" must be \"12h\" or \"24h\""},
      {R"({"labels":true})", "\"labels\" must be a string: \"spec\" or \"fit\""},
      {R"({"colors":[]})", "\"colors\" must be an object"},
      {R"({"colors":{"sky":[1,1,1]}})", "unknown key \"colors.sky\""},
      {R"({"colors":{"text":[0,0,256]}})", "\"colors.text\" has a component outside 0..255"},
      {R"({"colors":{"grid":[0,-1,0]}})", "\"colors.grid\" has a component outside 0..255"},
      {R"({"colors":{"axis":[0,0]}})", "\"colors.axis\" must be [r, g, b] or [r, g, b, a]"},
      {R"({"colors":{"pointer":[0,0,0,0,0]}})",
       "\"colors.pointer\" must be [r, g, b] or [r, g, b, a]"},
      {R"({"colors":{"background":"black"}})",
       "\"colors.background\" must be [r, g, b] or [r, g, b, a]"},
      {R"({"colors":{"text":[0,"0",0]}})", "\"colors.text\" must hold numbers 0..255"},
      {R"({"colors":{"zones":[[1,1,1]]}})", "\"colors.zones\" must be a list of four colours"},
      {R"({"colors":{"zones":[[1,1,1],[1,1,1],[1,1,1],[1,1,300]]}})",
       "\"colors.zones[3]\" has a component outside 0..255"},
  };
  for (const Case& c : cases) {
    const auto reading = readChartStyle(c.json);
    ASSERT_TRUE(std::holds_alternative<std::string>(reading)) << c.json;
    EXPECT_EQ(std::get<std::string>(reading), c.reason) << c.json;
  }
}

// The relative luminance and contrast ratio of the web's accessibility guidelines.
double luminance(const Color& c) {
  const auto linear = [](double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double contrast(const Color& a, const Color& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// A colour seen through its alpha over an opaque background.
Color over(const Color& c, const Color& background) {
  const auto mix = [&](float v, float under) { return v * c.a + under * (1 - c.a); };
  return {mix(c.r, background.r), mix(c.g, background.g), mix(c.b, background.b), 1};
}

void collect(const Group& group, std::vector<Color>& texts, std::vector<Color>& lines) {
  for (const auto& child : group.children()) {
    if (child->alpha == 0) continue;
    switch (child->kind()) {
      case ObjectKind::Text:
        texts.push_back(static_cast<const Text&>(*child).fill);
        break;
      case ObjectKind::Line:
        lines.push_back(static_cast<const Line&>(*child).strokeColor);
        break;
      case ObjectKind::Group:
      case ObjectKind::Container:
        collect(static_cast<const Group&>(*child), texts, lines);
        break;
      default:
        break;
    }
  }
}

TEST(DarkTheme, LabelsStandAtLeast45To1AndLinesAtLeast3To1AgainstTheBackground) {
  ChartStyle dark;
  dark.palette = darkPalette();
  // A sleep chart draws its frame lines and both colours of clock labels; a usual chart its
  // grid, axis and column labels.
  struct Case {
    ChartType type;
    std::shared_ptr<const BarList> bars;
  };
  const Case cases[] = {{ChartType::Usual, testing::valueBars({3, 14, 9, 7, 12, 1, 5, 8})},
                        {ChartType::Sleep, testing::nightBars(1710024000000.0, 80, 0)}};
  for (const Case& c : cases) {
    testing::ChartFixture chart(720, 1280);
    ASSERT_FALSE(chart.chart().setStyle(dark));
    ChartParams params;
    params.chartType = c.type;
    params.bars = c.bars;
    Container& container = chart.build(params);
    // The container's first child is its background.
    ASSERT_EQ(container.at(0).kind(), ObjectKind::Rect);
    const Paint& fill = static_cast<const Rect&>(container.at(0)).fill;
    ASSERT_EQ(fill.kind, Paint::Kind::Solid);
    const Color background = fill.top;
    EXPECT_LT(luminance(background), 0.05) << "a dark background";

    std::vector<Color> texts, lines;
    collect(container, texts, lines);
    ASSERT_FALSE(texts.empty());
    ASSERT_FALSE(lines.empty());
    for (const Color& text : texts) {
      EXPECT_GE(contrast(over(text, background), background), 4.5);
    }
    for (const Color& line : lines) {
      EXPECT_GE(contrast(over(line, background), background), 3.0);
    }
    // Both kinds of clock label are there to be measured.
    if (c.type == ChartType::Sleep) {
      EXPECT_NE(std::find(texts.begin(), texts.end(), darkPalette().secondaryText()), texts.end());
    }
  }
}

}  // namespace
}  // namespace chartview
