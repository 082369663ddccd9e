/*
 * These tests settle chart states from small lists of values and compare the resulting scale,
 * paddings, grid step, bar width and gap with numbers worked out by hand. Most go through
 * settled(), which puts a type and bars into a record and calls settleChart() on a fresh 1080 x
 * 600 state. The tests about carry-over call settleChart() directly on an earlier result, because
 * what survives from one build to the next shows only there. nonFiniteLayout() is asked separately
 * whether a layout overflowed.
 */
#include "barchart/scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace chartview {
namespace {

// The bars carry a y and nothing else, over an empty text pool, so no expectation here can depend
// on labels or colours.
std::shared_ptr<const BarList> bars(const std::vector<double>& values) {
  std::vector<Bar> list;
  for (const double v : values) {
    Bar bar;
    bar.y = v;
    list.push_back(bar);
  }
  return std::make_shared<const BarList>(shareText({}), std::string(), list,
                                         std::vector<BarColour>{});
}

// The count must be at least 1, since the first element is written unconditionally. The other
// values are half the largest, so for a positive largest the maximum is known and no bar is zero.
std::vector<double> valuesUpTo(double largest, int count) {
  std::vector<double> values(static_cast<std::size_t>(count), largest / 2);
  values[0] = largest;
  return values;
}

// The type and bars given here overwrite those in params, so a test can use params only for the
// other settings. It is taken by value, and the caller's record stays as it was.
BarChartState settled(ChartType type, std::vector<double> values, ChartParams params = {}) {
  params.chartType = type;
  params.bars = bars(values);
  BarChartState initial;
  initial.containerWidth = 1080;
  initial.containerHeight = 600;
  return settleChart(initial, &params, 1080, 600);
}

struct ScalingCase {
  const char* name;
  ChartType type;
  std::vector<double> values;
  double topValue, leftPadding, coefficient, step, barWidth;
};

TEST(Scaling, TopValueLeftPaddingScaleStepAndBarWidthPerChartType) {
  // For the first row the plot is 600 - 25 - 50 = 525 high and 1080 - 50 - 50 = 980 wide, so the
  // scale is 525 / 12.5 = 42 and the width (980 - 7 * 2) / 7 = 138. Usual maxima of 0, 4 and 10
  // get a top value one higher, while 12.5 stays. Sleep bars have no gap and paddings of 75 on
  // both sides: 930 / 144.
  const ScalingCase cases[] = {
      {"usual 7 bars up to 12.5", ChartType::Usual, valuesUpTo(12.5, 7), 12.5, 50, 42, 2, 138},
      {"usual 5 bars up to 4", ChartType::Usual, valuesUpTo(4, 5), 5, 50, 105, 1, 194},
      {"usual all zero", ChartType::Usual, std::vector<double>(5, 0), 1, 50, 525, 1, 194},
      {"usual 4 bars up to 10", ChartType::Usual, valuesUpTo(10, 4), 11, 50, 525.0 / 11, 1, 243},
      {"usual 10 bars up to 12345", ChartType::Usual, valuesUpTo(12345, 10), 12345, 115,
       525.0 / 12345, 1235, 89.5},
      {"percent 30 bars", ChartType::Percent, valuesUpTo(40, 30), 100, 70, 5.25, 10, 30},
      {"sleep 144 bars", ChartType::Sleep, valuesUpTo(1, 144), 1, 75, 550, 100, 930.0 / 144},
  };
  for (const ScalingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const BarChartState s = settled(c.type, c.values);
    EXPECT_DOUBLE_EQ(s.topValue, c.topValue);
    EXPECT_DOUBLE_EQ(s.paddingLeft(), c.leftPadding);
    EXPECT_DOUBLE_EQ(s.valueScale, c.coefficient);
    EXPECT_DOUBLE_EQ(s.gridStep, c.step);
    EXPECT_DOUBLE_EQ(s.barWidth, c.barWidth);
  }
}

TEST(Scaling, MoreBarsThanThePlotHasRoomForShareEachSlotWithASmallerGap) {
  // The plot is 1080 - 50 - 50 = 980 wide on usual charts, 1080 - 70 - 50 = 960 on percent
  // charts; a gap of 2 per bar leaves bars of width 0 or less from 490 (480) bars on.
  const std::tuple<ChartType, int, double, double> cases[] = {
      // type, bars, bar width, gap
      {ChartType::Usual, 489, (980.0 - 489 * 2) / 489, 2},  // still a positive width: as it was
      {ChartType::Usual, 490, 1, 1},
      {ChartType::Usual, 1000, 0.49, 0.49},
      {ChartType::Usual, 1'000'000, 0.00049, 0.00049},
      {ChartType::Percent, 960, 0.5, 0.5},
      {ChartType::Sleep, 1'000'000, 930.0 / 1'000'000, 0},
  };
  for (const auto& [type, count, width, gap] : cases) {
    SCOPED_TRACE(count);
    const BarChartState s = settled(type, std::vector<double>(static_cast<std::size_t>(count), 1));
    EXPECT_DOUBLE_EQ(s.barWidth, width);
    EXPECT_DOUBLE_EQ(s.barGap, gap);
    const double plot = s.containerWidth - s.paddingLeft() - s.paddingRight();
    // Width and gap together must still fill the plot. The tolerance is for rounding, which a
    // count of a million multiplies.
    EXPECT_NEAR(count * (s.barWidth + s.barGap), plot, 1e-6);
    EXPECT_FALSE(nonFiniteLayout(s));
  }
}

TEST(Scaling, AGapNarrowedForOneBuildIsNotCarriedIntoTheNext) {
  // 1000 usual bars narrow their gap to 0.455; four bars of no type after them keep the usual
  // gap of 2 and the left padding of the three-digit maximum, 69.
  const BarChartState crowded = settled(ChartType::Usual, std::vector<double>(1000, 500));
  // These two conditions make the test meaningful: without a narrowed gap and a padding of 69 in
  // the earlier state, the checks below would prove nothing about carry-over.
  ASSERT_LT(crowded.barGap, 1);
  ASSERT_DOUBLE_EQ(crowded.paddingLeft(), 69);
  ChartParams untyped;
  untyped.chartType = ChartType::None;
  untyped.bars = bars({1, 2, 3, 4});
  const BarChartState s = settleChart(crowded, &untyped, 1080, 600);
  EXPECT_EQ(s.chartType, ChartType::None);
  EXPECT_DOUBLE_EQ(s.barGap, 2);
  EXPECT_DOUBLE_EQ(s.barWidth, (1080.0 - 4 * 2 - 69 - 50) / 4);
}

// A null record replaces the Sleep type set beforehand. The twelve bars reach 780, three digits,
// hence the left padding of 69 and a width of (1080 - 69 - 50 - 12 * 2) / 12 = 937 / 12.
TEST(Scaling, BuiltInBarsWithoutARecordGiveAUsualChart) {
  BarChartState initial;
  initial.containerWidth = 1080;
  initial.containerHeight = 600;
  initial.chartType = ChartType::Sleep;
  const BarChartState s = settleChart(initial, nullptr, 1080, 600);
  EXPECT_EQ(s.chartType, ChartType::Usual);
  EXPECT_EQ(s.bars->size(), 12u);
  EXPECT_DOUBLE_EQ(s.topValue, 780);
  EXPECT_DOUBLE_EQ(s.paddingLeft(), 69);
  EXPECT_DOUBLE_EQ(s.gridStep, 78);
  EXPECT_DOUBLE_EQ(s.barWidth, 937.0 / 12);
}

TEST(Scaling, LeftPaddingAndStepFollowTheDigitsOfTheMaximum) {
  // The steps fit a tenth of the maximum's whole part, rounded up: 10.5 counts as 10 and gives 1,
  // 11 gives 2, and 783.5 counts as 783 and gives 79. The padding changes with the digit count, so
  // 99.5 still has 50 and 100 has 69.
  const std::tuple<double, double, double, double> cases[] = {
      // largest value, topValue, left padding, step
      {10.5, 10.5, 50, 1},    {99.5, 99.5, 50, 10}, {100, 100, 69, 10}, {1000, 1000, 92, 100},
      {783.5, 783.5, 69, 79}, {11, 11, 50, 2},      {21, 21, 50, 3},
  };
  for (const auto& [largest, topValue, left, step] : cases) {
    SCOPED_TRACE(largest);
    const BarChartState s = settled(ChartType::Usual, valuesUpTo(largest, 3));
    EXPECT_DOUBLE_EQ(s.topValue, topValue);
    EXPECT_DOUBLE_EQ(s.paddingLeft(), left);
    EXPECT_DOUBLE_EQ(s.gridStep, step);
  }
}

TEST(Scaling, WholeDigitCountCountsTheDigitsOfTheWholePart) {
  // Zero, fractions below 1 and negative numbers count as one digit. 1e300 lies far beyond the
  // range of any built-in integer type, so the count must not depend on a conversion to one.
  const std::pair<double, int> cases[] = {{0, 1},    {0.5, 1},   {-7, 1},     {1, 1},
                                          {9.99, 1}, {10, 2},    {99.99, 2},  {100, 3},
                                          {1000, 4}, {12345, 5}, {1e300, 301}};
  for (const auto& [number, digits] : cases) EXPECT_EQ(wholeDigitCount(number), digits) << number;
}

TEST(Scaling, EmptinessAndNegativeValues) {
  // Negative zero compares equal to zero, so it must not make the chart count as having values.
  const BarChartState zeros = settled(ChartType::Usual, {0, -0.0, 0});
  EXPECT_TRUE(zeros.allZero);
  const BarChartState negative = settled(ChartType::Usual, {-5, -2});
  EXPECT_FALSE(negative.allZero);
  EXPECT_DOUBLE_EQ(negative.topValue, 1);  // the maximum starts at 0, then the usual rule
  const BarChartState percent = settled(ChartType::Percent, {150, 0});
  EXPECT_DOUBLE_EQ(percent.topValue, 100);
  EXPECT_FALSE(percent.allZero);
}

// A maximum of 0 would otherwise be a divisor and make the scale infinite or NaN, so a scale of
// exactly 0 is expected.
TEST(Scaling, SleepChartWithoutPositiveValuesHasAFiniteZeroScale) {
  for (const auto& values : {std::vector<double>{0, 0}, std::vector<double>{-3, 0}}) {
    const BarChartState s = settled(ChartType::Sleep, values);
    EXPECT_EQ(s.valueScale, 0);
    EXPECT_FALSE(nonFiniteLayout(s));
  }
}

// With zero bars there is no slot to divide the plot into, so the width has to be 0 and not the
// result of a division by zero.
TEST(Scaling, NoBarsGiveNoWidthAndNoFailure) {
  const BarChartState s = settled(ChartType::Sleep, {});
  EXPECT_EQ(s.barWidth, 0);
  EXPECT_FALSE(nonFiniteLayout(s));
}

TEST(Scaling, OnlyTheBottomPaddingOfARecordSurvivesTheChartTypes) {
  ChartParams params;
  params.visiblePadding = {10, 10, 10, 80};
  const BarChartState s = settled(ChartType::Usual, {20}, params);
  // The second entry is the top and the fourth the bottom, the two that reduce the height. Of the
  // record's four numbers the 80 alone remains, and the scale is 495 / 20 = 24.75.
  EXPECT_EQ(s.visiblePadding, (std::array<double, 4>{50, 25, 50, 80}));
  EXPECT_DOUBLE_EQ(s.valueScale, (600.0 - 25 - 80) / 20);
}

TEST(Scaling, ChartOfNoTypeKeepsThePreviousScaleAndPaddings) {
  const BarChartState sleep = settled(ChartType::Sleep, {4, 2});
  ChartParams params;
  params.chartType = chartTypeNamed("Sleep");  // names are matched exactly
  ASSERT_EQ(params.chartType, ChartType::None);
  const BarChartState s = settleChart(sleep, &params, 1080, 600);
  EXPECT_EQ(s.chartType, ChartType::None);
  EXPECT_DOUBLE_EQ(s.valueScale, sleep.valueScale);
  EXPECT_EQ(s.visiblePadding, sleep.visiblePadding);
  // The gap of 0 comes from the sleep chart before it. A chart of no type thus keeps a type's own
  // gap, though not one narrowed for crowding.
  EXPECT_DOUBLE_EQ(s.barGap, 0);
}

TEST(Scaling, RecordSettingsCarryOverAndZonesNeedTheRecord) {
  ChartParams first;
  first.isColoredBackground = true;
  first.xName = "h.";
  const BarChartState a = settled(ChartType::Usual, {3}, first);
  EXPECT_TRUE(a.isColoredBackground);
  ChartParams second;  // no bars, no names, no zone flag
  const BarChartState b = settleChart(a, &second, 1080, 600);
  EXPECT_FALSE(b.isColoredBackground);
  EXPECT_EQ(b.xName, "h.");
  // The shared pointers themselves are compared: a record without bars keeps the same list, not an
  // equal copy.
  EXPECT_EQ(b.bars, a.bars);
}

TEST(Scaling, LayoutsThatOverflowAreNamed) {
  ChartParams params;
  params.zoomCoeficient = 1e308;
  EXPECT_TRUE(nonFiniteLayout(settled(ChartType::Usual, {5, 3}, params)));
  // 550 / 1e-320 exceeds the largest double, about 1.8e308, so here the scale itself becomes
  // infinite without any zoom.
  EXPECT_TRUE(nonFiniteLayout(settled(ChartType::Sleep, {1e-320})));
  EXPECT_FALSE(nonFiniteLayout(settled(ChartType::Usual, {1e300})));
  params.zoomCoeficient = 1e10;  // only the lowest value overflows
  // The largest value, 5, stays finite at this zoom, but 1e300 * 1e10 does not. A check of the
  // maximum alone would miss it.
  EXPECT_TRUE(nonFiniteLayout(settled(ChartType::Usual, {5, -1e300, 2}, params)));
}

}  // namespace
}  // namespace chartview
