// The column axis: axis line and column labels, or a sleep chart's time labels.

#include <string>
#include <string_view>
#include <variant>

#include "barchart/bar_chart.h"
#include "barchart/clock_text.h"
#include "barchart/column_layout.h"
#include "barchart/grid_marks.h"
#include "platform/number_text.h"

namespace chartview {

namespace {

// The group takes ownership of the label, and the returned reference lets a caller restyle it
// after insertion. drawTimeLabels changes the anchor and colour that way, while drawColumns keeps
// the default anchor and the black fill.
Text& addText(Group& group, const TextMeasurer& measurer, std::string text, FontKind font,
              double size, Point at) {
  auto label = std::make_unique<Text>(measurer, std::move(text), font, size);
  label->setX(at.x);
  label->setY(at.y);
  label->setFill(kBlack);
  return group.insert(std::move(label));
}

// A bar's `time` or `xLabel` as the log writes it: as the host sent it, or the absent marker.
using LogField = std::variant<double, std::string_view, Log::Nil>;

// A text comes back as a view, not a copy, so the field must not outlive the bar list it was read
// from.
LogField logField(const BarList& bars, const Scalar& value) {
  switch (value.kind) {
    case Scalar::Kind::Number:
      return value.number;
    case Scalar::Kind::Text:
      return bars.text(value);
    case Scalar::Kind::Absent:
      break;
  }
  return Log::Nil{};
}

void drawColumns(Group& axis, const BarChartState& s, const TextMeasurer& measurer) {
  // The columns end at a fixed 40 units above the container's lower edge, not at paddingBottom().
  // Their labels are placed at H - 35, which is 5 units below the line ends.
  const double H = s.containerHeight, top = s.paddingTop(), bottom = H - 40;
  const double F = s.historyLabelFontSize;
  addGreyLine(axis, {-4, top}, {-4, bottom}, 4, 0, 1);
  addText(axis, measurer, "0", FontKind::Regular, F, {-4, bottom});
  const BarList& bars = *s.bars;
  // Marks count bars from 1, hence the - 1 when indexing. With fewer than four bars there are no
  // marks, and only the axis line and its "0" are drawn.
  for (const ColumnMark& mark : columnMarks(bars.size(), s.barWidth + s.barGap)) {
    addGreyLine(axis, {mark.x, top}, {mark.x, bottom}, 2, 0, 1);
    addText(axis, measurer, columnLabelText(bars, bars[mark.bar - 1].xLabel), FontKind::Regular, F,
            {mark.x, H - 35});
  }
}

void drawTimeLabels(Group& axis, const BarChartState& s, const TextMeasurer& measurer,
                    const TimeZone& zone, const Log& log) {
  const double top = s.paddingTop(), B = s.containerHeight - s.paddingBottom(), Y = B - 7;
  // Both end lines are added to the group in every case, but they are visible only when all values
  // are zero. They then form the sides of the empty frame whose top and base the value grid draws.
  const float endLineAlpha = s.allZero ? 1.0f : 0.0f;
  const BarList& bars = *s.bars;
  const double step = s.barWidth + s.barGap;

  addGreyLine(axis, {-4, top}, {-4, B}, 4, 0, 1).setAlpha(endLineAlpha);
  for (const TimeLabelSlot& slot : timeLabelSlots(bars.size(), step)) {
    const Bar& bar = bars[slot.bar - 1];
    std::string text = clockLabelText(bar.xLabel, slot.clock, zone);
    // Logging has to come before the label is made, because addText below takes the text by move
    // and leaves nothing dependable to log.
    if (log.enabled()) {
      const LogField time = logField(bars, bar.time), value = logField(bars, bar.xLabel);
      if (slot.role == TimeLabelRole::First) {
        std::visit([&](const auto& t) { log.write(text, t); }, time);
      } else {
        // Visiting both variants at once hands the log each value in its own type: number, text or
        // absent marker.
        std::visit(
            [&](const auto& t, const auto& v) {
              log.write("label:", text, "input time:", t, "input value:", v);
            },
            time, value);
      }
    }
    Text& label =
        addText(axis, measurer, std::move(text), slot.font, s.historyLabelFontSize, {slot.x, Y});
    // With the anchor at the top edge, the label hangs down from Y, 7 units above the lower end of
    // the frame's sides.
    label.setAnchorY(0);
    label.setFill(slot.colour);
  }
  // Without bars the frame closes where the last bar would end: the right edge of the plot.
  const double closingX = bars.size() > 0 ? static_cast<double>(bars.size()) * step
                                          : s.containerWidth - s.paddingLeft() - s.paddingRight();
  addGreyLine(axis, {closingX, top}, {closingX, B}, 4, 0.5f, 0).setAlpha(endLineAlpha);
}

}  // namespace

// Needs a settled state, since both drawing paths use its bar width and gap. Marks are added to
// the group as it stands; nothing is cleared here first.
void BarChart::drawColumnAxis() {
  platform_.log.write("screenDensity", platform_.env.horizontalDpi);
  Group& axis = *groups_.columnAxis;
  switch (state_.chartType) {
    case ChartType::Usual:
    case ChartType::Percent:
      drawColumns(axis, state_, platform_.text);
      break;
    case ChartType::Sleep:
      drawTimeLabels(axis, state_, platform_.text, platform_.env.timeZone, platform_.log);
      break;
    case ChartType::None:
      break;
  }
}

}  // namespace chartview
