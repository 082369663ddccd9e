/*
 * Checks the axis under the bars in three layers: how a moment becomes a clock text, which bars of
 * a sleep chart get a time label and in which style, and which lines and labels a built chart
 * holds. The first two call the functions directly. The last builds charts with ChartFixture on
 * its default 720 x 600 content and reads the axis group by index, so the order of the children is
 * checked too. Expected positions are worked out here from the bar count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "barchart/clock_text.h"
#include "barchart/column_layout.h"
#include "chart_fixture.h"
#include "platform/number_text.h"

namespace chartview {
namespace {

using testing::ChartFixture;
using testing::childAs;
using testing::expectLine;
using testing::kLineGrey;
using testing::makeBars;
using testing::nightBars;
using testing::TestBar;
using testing::zoneNamed;

// The colours of labels. The lines of the axis have a lighter grey of their own, kLineGrey, which
// expectLine checks.
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kGrey = Color::grey(0.5f);

// Moments in milliseconds since 1970, UTC.
constexpr double kUtc6pm = 1704909600000;         // 2024-01-10 18:00 UTC
constexpr double kUtcNoon = 1704888000000;        // 2024-01-10 12:00 UTC
constexpr double kUtc1010pm = 1704924600000;      // 2024-01-10 22:10 UTC
constexpr double kNewYork6pm = 1710025200000;     // 2024-03-09 18:00 EST, the night clocks go on
constexpr double kNewYork10pm = 1730599200000;    // 2024-11-02 22:00 EDT, the night clocks go back
constexpr double kKolkata1010pm = 1704904800000;  // 2024-01-10 22:10 IST (UTC+5:30)
constexpr double kHour = 3600000, kMinute = 60000;

struct Label {
  std::string text;
  // A position in the chart when it reaches expectLabel; the sleep chart table holds it in bar
  // steps and scales it first.
  double x;
  FontKind font;
  Color colour;
};

// The kind is asserted before the cast, which is valid for a Text alone. A failed assertion leaves
// this helper but not the calling test, which goes on to its next check.
void expectLabel(const DisplayObject& object, const Label& expected, double y, float anchorY) {
  ASSERT_EQ(object.kind(), ObjectKind::Text) << expected.text;
  const auto& text = static_cast<const Text&>(object);
  EXPECT_EQ(text.text(), expected.text);
  EXPECT_NEAR(text.x, expected.x, 1e-9) << expected.text;
  EXPECT_DOUBLE_EQ(text.y, y) << expected.text;
  EXPECT_EQ(text.anchorX, 0.5f) << expected.text;
  EXPECT_EQ(text.anchorY, anchorY) << expected.text;
  EXPECT_EQ(text.font(), expected.font) << expected.text;
  EXPECT_EQ(text.fontSize(), 35) << expected.text;
  EXPECT_EQ(text.fill, expected.colour) << expected.text;
}

TEST(ClockText, NormalizedClockTextDropsSpacesAndALeadingZero) {
  // Spaces go first, then at most one leading zero: " 0 5:00 PM" becomes "05:00PM" and then
  // "5:00pm", while "007 AM" keeps its second zero. In the other order the leading space would
  // hide the zero.
  const std::pair<const char*, const char*> cases[] = {{"03:50PM", "3:50pm"},
                                                       {"12AM", "12am"},
                                                       {"10:00PM", "10:00pm"},
                                                       {"6PM", "6pm"},
                                                       {"007 AM", "07am"},
                                                       {" 0 5:00 PM", "5:00pm"},
                                                       {"", ""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(normalizedClockText(in), out) << in;
}

TEST(ClockText, LabelsInTheLocalZone) {
  struct Case {
    const char* zone;
    double ms;
    ClockLabel kind;
    const char* text;
  };
  // Hour leaves the minutes out, so 2:30 am reads "2am". Closing depends on the local hour: in
  // hour 5 it reads 6, in hour 11 it reads 11:59, and otherwise it gives hour and minute. So 5:50
  // am reads "6am", 11:07 am "11:59am" and 12:05 pm stays. Of the moments before 1970, -60000.5 ms
  // lies just before 23:59:00 and reads "11:58pm"; cutting the fraction towards zero would give
  // "11:59pm".
  const Case cases[] = {
      {"UTC", 1417794600000, ClockLabel::HourMinute, "3:50pm"},
      {"UTC", 1417794600000 + 59999.9, ClockLabel::HourMinute, "3:50pm"},
      {"UTC", kUtcNoon - 12 * kHour, ClockLabel::Hour, "12am"},
      {"UTC", kUtcNoon - 12 * kHour, ClockLabel::HourMinute, "12:00am"},
      {"UTC", kUtcNoon, ClockLabel::Hour, "12pm"},
      {"UTC", kUtcNoon + 5 * kMinute, ClockLabel::Closing, "12:05pm"},
      {"UTC", kUtcNoon - 1 * kHour + 7 * kMinute, ClockLabel::Closing, "11:59am"},
      {"UTC", kUtcNoon + 11 * kHour, ClockLabel::Closing, "11:59pm"},
      {"UTC", kUtcNoon - 7 * kHour + 50 * kMinute, ClockLabel::Closing, "6am"},
      {"UTC", kUtcNoon + 5 * kHour, ClockLabel::Closing, "6pm"},
      {"UTC", kUtcNoon + 10 * kHour + 5 * kMinute, ClockLabel::Closing, "10:05pm"},
      {"UTC", kUtcNoon - 11 * kHour + 5 * kMinute, ClockLabel::Closing, "1:05am"},
      // Before 1970: the fraction of a second goes towards the earlier moment.
      {"UTC", -1, ClockLabel::HourMinute, "11:59pm"},
      {"UTC", -60000.5, ClockLabel::HourMinute, "11:58pm"},
      {"UTC", -12 * kHour, ClockLabel::Closing, "12:00pm"},
      // 10 March 2024: 2 am is skipped; 3 November 2024: 1 am comes twice.
      {"America/New_York", 1710052200000, ClockLabel::HourMinute, "1:30am"},
      {"America/New_York", 1710052200000 + kHour, ClockLabel::HourMinute, "3:30am"},
      {"America/New_York", 1730608200000 + kHour, ClockLabel::HourMinute, "1:30am"},
      {"America/New_York", 1730608200000 + 2 * kHour, ClockLabel::HourMinute, "1:30am"},
      {"America/New_York", 1730608200000 + 3 * kHour, ClockLabel::Hour, "2am"},
      {"Asia/Kolkata", 1417794600000, ClockLabel::HourMinute, "9:20pm"},
      {"Asia/Kolkata", kUtcNoon - 17.5 * kHour, ClockLabel::Hour, "12am"},
      {"Asia/Kolkata", kUtcNoon - 30 * kMinute, ClockLabel::Closing, "6pm"},
      {"Asia/Kolkata", kUtcNoon - 31 * kMinute, ClockLabel::Closing, "4:59pm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + numberText(c.ms));
    EXPECT_EQ(clockText(c.ms, c.kind, zoneNamed(c.zone)), std::optional<std::string>(c.text));
  }
}

TEST(ClockText, UnreadableMomentsShowAQuestionMark) {
  // An offset and a length into a bar list's text. clockLabelText is given no list to look it up
  // in, so a text label cannot become a time.
  const Scalar text = Scalar::ofText({0, 4});
  const Scalar absent{};
  const Scalar nan = Scalar::ofNumber(std::numeric_limits<double>::quiet_NaN());
  const Scalar huge = Scalar::ofNumber(1e300);
  for (const ClockLabel kind : {ClockLabel::HourMinute, ClockLabel::Hour, ClockLabel::Closing}) {
    for (const Scalar& xLabel : {text, absent, nan, huge}) {
      EXPECT_EQ(clockLabelText(xLabel, kind, TimeZone()), "?");
    }
  }
  // A readable moment through the same call, so that answering "?" to everything would not pass.
  EXPECT_EQ(clockLabelText(Scalar::ofNumber(kUtc6pm), ClockLabel::Hour, TimeZone()), "6pm");
}

TEST(ColumnAxisLayout, TimeLabelSlotsAlternateAndTheLastOneSwaps) {
  struct Case {
    std::size_t bars;
    std::vector<TimeLabelSlot> slots;
  };
  // Bars 2 apart: the k-th label of the loop stands at 72k, the last at the row's end.
  const double s = 2;
  using enum TimeLabelRole;
  using enum ClockLabel;
  const FontKind bold = FontKind::Bold, regular = FontKind::Regular;
  // The first label stands at -4, left of the bars, and is the same for every bar count here
  // except 0, which has no labels.
  const TimeLabelSlot first{First, 1, -4, HourMinute, bold, kBlack};
  // Loop labels fall on bars 37, 73, 109, counted from 1, and stand where their bar begins: bar 37
  // at 36 * 2 = 72. They alternate between regular grey hours and bold black hours with minutes.
  // The last label swaps the colours: bold grey after an even number of loop labels, regular black
  // after an odd one. With 37 bars the last bar has both a loop label at 72 and the closing one at
  // 74.
  const Case cases[] = {
      {0, {}},
      {1, {first, {Last, 1, 2, Closing, bold, kGrey}}},
      {36, {first, {Last, 36, 72, Closing, bold, kGrey}}},
      {37, {first, {Loop, 37, 72, Hour, regular, kGrey}, {Last, 37, 74, Closing, regular, kBlack}}},
      {73,
       {first,
        {Loop, 37, 72, Hour, regular, kGrey},
        {Loop, 73, 144, HourMinute, bold, kBlack},
        {Last, 73, 146, Closing, bold, kGrey}}},
      {109,
       {first,
        {Loop, 37, 72, Hour, regular, kGrey},
        {Loop, 73, 144, HourMinute, bold, kBlack},
        {Loop, 109, 216, Hour, regular, kGrey},
        {Last, 109, 218, Closing, regular, kBlack}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bars);
    const std::vector<TimeLabelSlot> slots = timeLabelSlots(c.bars, s);
    ASSERT_EQ(slots.size(), c.slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(slots[i].role, c.slots[i].role);
      EXPECT_EQ(slots[i].bar, c.slots[i].bar);
      EXPECT_DOUBLE_EQ(slots[i].x, c.slots[i].x);
      EXPECT_EQ(slots[i].clock, c.slots[i].clock);
      EXPECT_EQ(slots[i].font, c.slots[i].font);
      EXPECT_EQ(slots[i].colour, c.slots[i].colour);
    }
  }
}

TEST(ColumnAxis, UsualChartsLabelEveryFourthColumn) {
  struct Case {
    const char* name;
    std::vector<TestBar> bars;
    double zoom;
    std::vector<std::string> labels;  // under bars 4, 8, 12, ...
  };
  const auto plain = [](std::size_t count) {
    std::vector<TestBar> bars;
    for (std::size_t i = 1; i <= count; ++i) bars.push_back({static_cast<double>(i), 5, {}});
    return bars;
  };
  std::vector<TestBar> mixed = plain(12);
  // Indexes 3, 7 and 11 are bars 4, 8 and 12, the ones that get labels. The bar without an xLabel
  // still has its column line, with an empty text.
  mixed[3].xLabel = std::string("Mon");
  mixed[7].xLabel = 2.5;
  mixed[11].xLabel = std::monostate{};
  const Case cases[] = {{"3 bars", plain(3), 1, {}},
                        {"7 bars", plain(7), 1, {"4"}},
                        {"12 bars", plain(12), 1, {"4", "8", "12"}},
                        {"texts, fractions and no label, zoomed", mixed, 2, {"Mon", "2.5", ""}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChartFixture fixture;
    ChartParams params;
    params.bars = makeBars(c.bars);
    params.zoomCoeficient = c.zoom;
    fixture.build(params);
    const Group& axis = fixture.axis();
    const double n = static_cast<double>(c.bars.size());
    // The distance from one bar to the next, with 100 of the width kept free and a gap of 2 per
    // bar. For 12 bars it is (720 - 24 - 100) / 12 + 2, about 51.67. The zoom has no part in it,
    // as a chart's first build is drawn unzoomed.
    const double step = (720 - 2 * n - 100) / n + 2;

    // Two fixed children, the axis line and its "0", then a line and a label for each labelled
    // column.
    ASSERT_EQ(axis.size(), 2 + 2 * c.labels.size());
    expectLine(axis.at(0), {-4, 25}, {-4, 560}, 4, "axis line");
    expectLabel(axis.at(1), {"0", -4, FontKind::Regular, kBlack}, 560, 0.5f);
    for (std::size_t k = 0; k < c.labels.size(); ++k) {
      // Half a step back from the end of bar 4, 8 and so on. With 12 bars the first column stands
      // at 3.5 * 51.67, about 180.8.
      const double x = step * (4.0 * static_cast<double>(k + 1) - 0.5);
      expectLine(axis.at(2 + 2 * k), {x, 25}, {x, 560}, 2, "column " + c.labels[k]);
      expectLabel(axis.at(3 + 2 * k), {c.labels[k], x, FontKind::Regular, kBlack}, 565, 0.5f);
    }
    EXPECT_EQ(fixture.log.back(), "screenDensity\t160");
  }
}

TEST(ColumnAxis, SleepChartsShowClockTimes) {
  struct Case {
    const char* name;
    const char* zone;
    double startMs;
    std::size_t bars;
    std::vector<Label> labels;  // x in bar steps; -4 stays -4
  };
  const auto bold = [](const char* text, double x, Color c) {
    return Label{text, x, FontKind::Bold, c};
  };
  const auto regular = [](const char* text, double x, Color c) {
    return Label{text, x, FontKind::Regular, c};
  };
  // Bars are ten minutes apart, so bar 37 comes 6 hours after the first and bar 144 comes 23 hours
  // 50 minutes after it. From 6 pm the last bar is at 5:50 pm, which closes as "6pm"; when the
  // clocks go on, the same span ends at 6:50 pm and is shown unchanged. When they go back, 10 pm
  // plus 6 hours reads "3am", not "4am".
  const Case cases[] = {
      {"144 bars from 6 pm",
       "UTC",
       kUtc6pm,
       144,
       {bold("6:00pm", -4, kBlack), regular("12am", 36, kGrey), bold("6:00am", 72, kBlack),
        regular("12pm", 108, kGrey), regular("6pm", 144, kBlack)}},
      {"72 bars from noon",
       "UTC",
       kUtcNoon,
       72,
       {bold("12:00pm", -4, kBlack), regular("6pm", 36, kGrey), regular("11:59pm", 72, kBlack)}},
      {"100 bars from 10:10 pm",
       "UTC",
       kUtc1010pm,
       100,
       {bold("10:10pm", -4, kBlack), regular("4am", 36, kGrey), bold("10:10am", 72, kBlack),
        bold("2:40pm", 100, kGrey)}},
      {"the night the clocks go on",
       "America/New_York",
       kNewYork6pm,
       144,
       {bold("6:00pm", -4, kBlack), regular("12am", 36, kGrey), bold("7:00am", 72, kBlack),
        regular("1pm", 108, kGrey), regular("6:50pm", 144, kBlack)}},
      {"the night the clocks go back",
       "America/New_York",
       kNewYork10pm,
       72,
       {bold("10:00pm", -4, kBlack), regular("3am", 36, kGrey), regular("8:50am", 72, kBlack)}},
      {"a half-hour zone",
       "Asia/Kolkata",
       kKolkata1010pm,
       100,
       {bold("10:10pm", -4, kBlack), regular("4am", 36, kGrey), bold("10:10am", 72, kBlack),
        bold("2:40pm", 100, kGrey)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChartFixture fixture;
    // Set before the build, because the clock texts are made then and a later zone would not
    // change them.
    fixture.useTimeZone(c.zone);
    ChartParams params;
    params.chartType = ChartType::Sleep;
    params.bars = nightBars(c.startMs, c.bars);
    fixture.build(params);
    const Group& axis = fixture.axis();
    // The bars share a width of 570, so the closing label, n steps along, stands at 570 on the
    // closing line.
    const double step = 570.0 / static_cast<double>(c.bars);

    ASSERT_EQ(axis.size(), c.labels.size() + 2);
    expectLine(axis.at(0), {-4, 0}, {-4, 550}, 4, "left end line");
    // nightBars gives each bar the value 1 here, and the end lines are then present but invisible.
    EXPECT_EQ(axis.at(0).alpha, 0);
    for (std::size_t i = 0; i < c.labels.size(); ++i) {
      Label expected = c.labels[i];
      if (i > 0) expected.x *= step;
      expectLabel(axis.at(1 + i), expected, 543, 0);
    }
    expectLine(axis.at(axis.size() - 1), {570, 0}, {570, 550}, 4, "closing line");
    EXPECT_EQ(axis.at(axis.size() - 1).alpha, 0);
  }
}

TEST(ColumnAxis, SleepChartLogsEachLabelWithItsBar) {
  std::vector<TestBar> bars;
  for (std::size_t i = 0; i < 40; ++i) bars.push_back({kUtc6pm + 600000.0 * i, 0, {}});
  // The time field shows in the log and not on the axis, whose texts come from xLabel. A text is
  // logged as it is, a number as its number text, and an absent time as nil.
  bars[0].time = std::string("evening");
  bars[36].time = 42.0;
  ChartFixture fixture;
  ChartParams params;
  params.chartType = ChartType::Sleep;
  params.bars = makeBars(bars);
  fixture.build(params);

  const auto density = std::find(fixture.log.begin(), fixture.log.end(), "screenDensity\t160");
  ASSERT_NE(density, fixture.log.end());
  // Of 40 bars, bar 37 gets the one loop label, 360 minutes after 6 pm, and bar 40 the closing
  // one, 390 minutes after, at 12:30 am. The first label logs its text and time; the others add
  // the xLabel value.
  const std::vector<std::string> expected = {
      "screenDensity\t160", "6:00pm\tevening",
      "label:\t12am\tinput time:\t42\tinput value:\t" + numberText(kUtc6pm + 36 * 600000.0),
      "label:\t12:30am\tinput time:\tnil\tinput value:\t" + numberText(kUtc6pm + 39 * 600000.0)};
  EXPECT_EQ(std::vector<std::string>(density, fixture.log.end()), expected);

  // Every value 0: both end lines show, at the ends of the bars.
  const Group& axis = fixture.axis();
  ASSERT_EQ(axis.size(), 5u);
  expectLine(axis.at(0), {-4, 0}, {-4, 550}, 4, "left end line");
  expectLine(axis.at(4), {570, 0}, {570, 550}, 4, "closing line");
  EXPECT_EQ(axis.at(0).alpha, 1);
  EXPECT_EQ(axis.at(4).alpha, 1);
}

TEST(ColumnAxis, SleepChartsWithoutTimesKeepTheirLayout) {
  // Bars whose xLabel is a text, absent or beyond the calendar show "?" where a time would be.
  std::vector<TestBar> bars;
  for (std::size_t i = 0; i < 37; ++i) bars.push_back({kUtc6pm + 600000.0 * i, 2, {}});
  bars[0].xLabel = std::string("late");
  // Bar 37 is the loop label's bar and also the last, so this one value gives two question marks,
  // at 36 steps and at 570.
  bars[36].xLabel = 1e300;
  ChartFixture fixture;
  ChartParams params;
  params.chartType = ChartType::Sleep;
  params.bars = makeBars(bars);
  fixture.build(params);
  const Group& axis = fixture.axis();
  const double step = 570.0 / 37;
  ASSERT_EQ(axis.size(), 5u);
  expectLabel(axis.at(1), {"?", -4, FontKind::Bold, kBlack}, 543, 0);
  expectLabel(axis.at(2), {"?", 36 * step, FontKind::Regular, kGrey}, 543, 0);
  expectLabel(axis.at(3), {"?", 570, FontKind::Regular, kBlack}, 543, 0);
  EXPECT_NE(std::find(fixture.log.begin(), fixture.log.end(), "?\tnil"), fixture.log.end());
  EXPECT_NE(std::find(fixture.log.begin(), fixture.log.end(),
                      "label:\t?\tinput time:\tnil\tinput value:\t1e+300"),
            fixture.log.end());

  // No bars: only the frame, both end lines shown, the closing one at the plot's right edge.
  ChartFixture empty;
  // The other parameters stay, so this is still a sleep chart.
  params.bars = makeBars({});
  empty.build(params);
  const Group& frame = empty.axis();
  ASSERT_EQ(frame.size(), 2u);
  expectLine(frame.at(0), {-4, 0}, {-4, 550}, 4, "left end line");
  expectLine(frame.at(1), {570, 0}, {570, 550}, 4, "closing line");
  EXPECT_EQ(frame.at(0).alpha, 1);
  EXPECT_EQ(frame.at(1).alpha, 1);
  EXPECT_EQ(empty.log.back(), "screenDensity\t160");
}

TEST(ColumnAxis, UntypedChartsGetAnEmptyGroup) {
  ChartFixture fixture;
  ChartParams params;
  params.chartType = ChartType::None;
  params.bars = testing::valueBars({1, 2, 3, 4, 5});
  fixture.build(params);
  EXPECT_EQ(fixture.axis().size(), 0u);
  // Five bars would give a usual chart a label under bar 4, so the empty group comes from the
  // chart type and not from too few bars. The density line is logged all the same.
  EXPECT_EQ(fixture.log.back(), "screenDensity\t160");
}

}  // namespace
}  // namespace chartview
