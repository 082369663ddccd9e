// The column labels' texts and marks, and the slots of a sleep chart's time labels: the bar
// each stands under, the clock text it shows, its font and its colour.

#include "barchart/column_layout.h"

#include "barchart/grid_marks.h"
#include "platform/number_text.h"

namespace chartview {

std::string columnLabelText(const BarList& bars, const Scalar& xLabel) {
  switch (xLabel.kind) {
    case Scalar::Kind::Number:
      return numberText(xLabel.number);
    case Scalar::Kind::Text:
      return std::string(bars.text(xLabel));
    case Scalar::Kind::Absent:
      break;
  }
  return {};
}

std::vector<ColumnMark> columnMarks(std::size_t barCount, double step, std::size_t every) {
  std::vector<ColumnMark> marks;
  marks.reserve(barCount / every);
  for (std::size_t i = every; i <= barCount; i += every) {
    marks.push_back({i, columnMarkX(i, step)});
  }
  return marks;
}

TimeLabelSlot firstTimeLabelSlot(Color main) {
  return {TimeLabelRole::First, 1, -4, ClockLabel::HourMinute, FontKind::Bold, main};
}

TimeLabelSlot loopTimeLabelSlot(std::size_t k, double step, Color main, Color between) {
  const bool odd = k % 2 == 1;
  return {TimeLabelRole::Loop,
          kBarsPerTimeLabel * k + 1,
          static_cast<double>(kBarsPerTimeLabel * k) * step,
          odd ? ClockLabel::Hour : ClockLabel::HourMinute,
          odd ? FontKind::Regular : FontKind::Bold,
          odd ? between : main};
}

TimeLabelSlot lastTimeLabelSlot(std::size_t barCount, double step, Color main, Color between) {
  // The last label pairs font and colour the other way round from the ones before it.
  const bool oddCount = (barCount - 1) / kBarsPerTimeLabel % 2 == 1;
  return {TimeLabelRole::Last,
          barCount,
          static_cast<double>(barCount) * step,
          ClockLabel::Closing,
          oddCount ? FontKind::Regular : FontKind::Bold,
          oddCount ? main : between};
}

std::vector<TimeLabelSlot> timeLabelSlots(std::size_t barCount, double step, Color main,
                                          Color between) {
  std::vector<TimeLabelSlot> slots;
  if (barCount == 0) return slots;
  const std::size_t loopCount = (barCount - 1) / kBarsPerTimeLabel;
  slots.reserve(loopCount + 2);
  slots.push_back(firstTimeLabelSlot(main));
  for (std::size_t k = 1; k <= loopCount; ++k) {
    slots.push_back(loopTimeLabelSlot(k, step, main, between));
  }
  slots.push_back(lastTimeLabelSlot(barCount, step, main, between));
  return slots;
}

}  // namespace chartview
