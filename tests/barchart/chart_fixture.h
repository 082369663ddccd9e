#pragma once

// A bar chart on its own platform, built straight from typed records, for tests that look
// at the display objects of one build.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/built_in_text.h"
#include "barchart/bar_chart.h"

namespace chartview::testing {

// A bar's `xLabel` or `time`: absent, a number or a text.
using Field = std::variant<std::monostate, double, std::string>;

struct TestBar {
  Field xLabel;
  double y = 1;
  Field time;
};

inline Scalar storeField(const Field& field, std::string& pool) {
  if (const double* number = std::get_if<double>(&field)) return Scalar::ofNumber(*number);
  if (const std::string* text = std::get_if<std::string>(&field)) {
    const TextRef ref{static_cast<std::uint32_t>(pool.size()),
                      static_cast<std::uint32_t>(text->size())};
    pool += *text;
    return Scalar::ofText(ref);
  }
  return {};
}

inline std::shared_ptr<const BarList> makeBars(const std::vector<TestBar>& specs) {
  std::string pool;
  std::vector<Bar> bars;
  for (const TestBar& spec : specs) {
    Bar bar;
    bar.y = spec.y;
    bar.xLabel = storeField(spec.xLabel, pool);
    bar.time = storeField(spec.time, pool);
    bar.color1 = 0;
    bars.push_back(bar);
  }
  return std::make_shared<const BarList>(shareText({}), std::move(pool), std::move(bars),
                                         std::vector<BarColour>{{0, 0, 255}});
}

// Bars with the given values, labelled 1, 2, 3, ...
inline std::shared_ptr<const BarList> valueBars(const std::vector<double>& values) {
  std::vector<TestBar> specs;
  for (std::size_t i = 0; i < values.size(); ++i) {
    specs.push_back({static_cast<double>(i + 1), values[i], {}});
  }
  return makeBars(specs);
}

// `count` bars ten minutes apart from `startMs`, all of value `y`.
inline std::shared_ptr<const BarList> nightBars(double startMs, std::size_t count, double y = 1) {
  std::vector<TestBar> specs;
  for (std::size_t i = 0; i < count; ++i) {
    specs.push_back({startMs + 600000.0 * static_cast<double>(i), y, {}});
  }
  return makeBars(specs);
}

// The zone of an IANA name, which the test machine's zone database must have.
inline TimeZone zoneNamed(std::string_view name) {
  const std::optional<TimeZone> zone = TimeZone::named(name);
  EXPECT_TRUE(zone) << "no time zone " << name;
  return zone.value_or(TimeZone());
}

class ChartFixture {
 public:
  explicit ChartFixture(double width = 720, double height = 600)
      : platform_(environment(width, height), fonts_), chart_(platform_) {
    platform_.log.setSink([this](std::string_view line) { log.emplace_back(line); });
  }

  Container& build(const ChartParams& params) {
    if (auto built = chart_.getBarChart(&params)) platform_.stage.insert(std::move(built));
    return *chart_.container();
  }
  // The zone of the builds from now on.
  void useTimeZone(std::string_view name) { platform_.env.timeZone = zoneNamed(name); }

  const Group& axis() const { return chart_.columnAxis(); }
  const Group& grid() const { return chart_.valueGrid(); }
  const BarChartState& state() const { return chart_.state(); }
  BarChart& chart() { return chart_; }
  const Stage& stage() const { return platform_.stage; }

  std::vector<std::string> log;

 private:
  static Environment environment(double width, double height) {
    Environment env;
    env.contentWidth = env.viewableContentWidth = width;
    env.contentHeight = env.viewableContentHeight = height;
    return env;
  }
  BuiltInText fonts_;
  Platform platform_;
  BarChart chart_;
};

template <class T>
T& childAs(const Group& group, std::size_t index) {
  return static_cast<T&>(group.at(index));
}

// The grey of every line of the value grid and the column axis.
inline constexpr Color kLineGrey = Color::grey(0.7f);

// A two-point line from `from` to `to` of that grey.
inline void expectLine(const DisplayObject& object, Point from, Point to, float width,
                       const std::string& what) {
  ASSERT_EQ(object.kind(), ObjectKind::Line) << what;
  const auto& line = static_cast<const Line&>(object);
  ASSERT_EQ(line.points().size(), 2u) << what;
  EXPECT_DOUBLE_EQ(line.points()[0].x, from.x) << what;
  EXPECT_DOUBLE_EQ(line.points()[0].y, from.y) << what;
  EXPECT_DOUBLE_EQ(line.points()[1].x, to.x) << what;
  EXPECT_DOUBLE_EQ(line.points()[1].y, to.y) << what;
  EXPECT_EQ(line.strokeWidth, width) << what;
  EXPECT_EQ(line.strokeColor, kLineGrey) << what;
}

}  // namespace chartview::testing
