#pragma once

// Where the column axis puts its labels, in the axis group's coordinates (x from the left
// edge of the first bar), worked out from the bar count and the bar step alone.

#include <cstddef>
#include <string>
#include <vector>

#include "barchart/clock_text.h"
#include "barchart/grid_marks.h"
#include "platform/color.h"
#include "platform/display.h"

namespace chartview {

// The text a column label shows for a bar's `xLabel`: the number as number text, or the
// text as sent. A bar without `xLabel` gets an empty label (its column line still shows).
std::string columnLabelText(const BarList& bars, const Scalar& xLabel);

// A column line with its label under bar `bar` (counted from 1): every fourth bar, or every
// `every`th where the labels are thinned out to fit.
inline constexpr std::size_t kBarsPerColumnLabel = 4;

struct ColumnMark {
  std::size_t bar;
  double x;  // between the bar and the gap that follows it
};

// Where bar `bar`'s column line stands, `step` the distance from one bar to the next.
inline double columnMarkX(std::size_t bar, double step) {
  return step * (static_cast<double>(bar) - 0.5);
}

std::vector<ColumnMark> columnMarks(std::size_t barCount, double step,
                                    std::size_t every = kBarsPerColumnLabel);

// A sleep chart's time labels: the first bar, every 36th bar after it, and the last bar.
inline constexpr std::size_t kBarsPerTimeLabel = 36;

enum class TimeLabelRole { First, Loop, Last };

struct TimeLabelSlot {
  TimeLabelRole role;
  std::size_t bar;  // counted from 1
  double x;         // where the label's top edge is centred
  ClockLabel clock;
  FontKind font;
  Color colour;
};

// The slots one by one: the first label's, loop label k's (from 1), and the last label's of
// `barCount` bars (at least one).
TimeLabelSlot firstTimeLabelSlot(Color main);
TimeLabelSlot loopTimeLabelSlot(std::size_t k, double step, Color main, Color between);
TimeLabelSlot lastTimeLabelSlot(std::size_t barCount, double step, Color main, Color between);

// Empty without bars: there is no moment to show. The main labels take `main`, those between
// them `between`.
std::vector<TimeLabelSlot> timeLabelSlots(std::size_t barCount, double step, Color main = kBlack,
                                          Color between = kLabelGrey);

}  // namespace chartview
