// The column axis: axis line and column labels, or a sleep chart's time labels.

#include <string>
#include <string_view>
#include <variant>

#include "barchart/bar_chart.h"
#include "barchart/clock_text.h"
#include "barchart/column_layout.h"
#include "barchart/grid_marks.h"
#include "barchart/label_fit.h"
#include "platform/number_text.h"

namespace chartview {

namespace {

Text& addText(Group& group, const TextMeasurer& measurer, std::string text, FontKind font,
              double size, Point at, Color colour) {
  auto label = std::make_unique<Text>(measurer, std::move(text), font, size);
  label->setX(at.x);
  label->setY(at.y);
  label->setFill(colour);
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

// The fixed layout: the axis line and its "0", then a line and a label for each mark.
constexpr std::size_t kObjectsBeforeMarks = 2, kObjectsPerMark = 2;

void addColumnMark(Group& axis, const BarChartState& s, const TextMeasurer& measurer,
                   const ChartPalette& palette, const ColumnMark& mark) {
  const double H = s.containerHeight;
  const BarList& bars = *s.bars;
  addGreyLine(axis, {mark.x, s.paddingTop()}, {mark.x, H - 40}, 2, 0, 1, palette.grid);
  addText(axis, measurer, columnLabelText(bars, bars[mark.bar - 1].xLabel), FontKind::Regular,
          s.labelFontSize(), {mark.x, H - 35}, palette.text);
}

void drawColumns(Group& axis, const BarChartState& s, const TextMeasurer& measurer,
                 const ChartPalette& palette) {
  const double H = s.containerHeight, top = s.paddingTop();
  const double F = s.labelFontSize();
  const BarList& bars = *s.bars;
  if (!s.labels.fitted) {
    const double bottom = H - 40;
    addGreyLine(axis, {-4, top}, {-4, bottom}, 4, 0, 1, palette.axis);
    addText(axis, measurer, "0", FontKind::Regular, F, {-4, bottom}, palette.text);
    for (const ColumnMark& mark : columnMarks(bars.size(), s.barWidth + s.barGap)) {
      addColumnMark(axis, s, measurer, palette, mark);
    }
    return;
  }
  // Fitted: the lines end 10 below the baseline, as they do in the fixed layout, and the
  // labels hang below the value grid's "0", the one "0" at the corner.
  const double baseline = H - s.baselineRise, bottom = baseline + 10;
  const double zeroHalf = measurer.measure("0", FontKind::Regular, F).height / 2;
  const double labelTop = baseline + 2 + zeroHalf + kLabelGap;
  addGreyLine(axis, {-4, top}, {-4, bottom}, 4, 0, 1, palette.axis);
  for (const ColumnMark& mark :
       columnMarks(bars.size(), s.barWidth + s.barGap, s.labels.columnEvery)) {
    addGreyLine(axis, {mark.x, top}, {mark.x, bottom}, 2, 0, 1, palette.grid);
    addText(axis, measurer, columnLabelText(bars, bars[mark.bar - 1].xLabel), FontKind::Regular, F,
            {mark.x, labelTop}, palette.text)
        .setAnchorY(0);
  }
}

// A time label's log line, as a build writes it.
void logTimeLabel(const Log& log, const BarList& bars, const TimeLabelSlot& slot,
                  const std::string& text) {
  if (!log.enabled()) return;
  const Bar& bar = bars[slot.bar - 1];
  const LogField time = logField(bars, bar.time), value = logField(bars, bar.xLabel);
  if (slot.role == TimeLabelRole::First) {
    std::visit([&](const auto& t) { log.write(text, t); }, time);
  } else {
    std::visit(
        [&](const auto& t, const auto& v) {
          log.write("label:", text, "input time:", t, "input value:", v);
        },
        time, value);
  }
}

// The time label of a slot, its top edge on the line under the plot; logged as it is made.
std::unique_ptr<Text> timeLabel(const BarChartState& s, const TextMeasurer& measurer,
                                const TimeZone& zone, ClockFormat clock, const Log& log,
                                const TimeLabelSlot& slot) {
  const BarList& bars = *s.bars;
  std::string text = clockLabelText(bars[slot.bar - 1].xLabel, slot.clock, zone, clock);
  logTimeLabel(log, bars, slot, text);
  auto label = std::make_unique<Text>(measurer, std::move(text), slot.font, s.labelFontSize());
  label->setX(slot.x);
  label->setY(s.containerHeight - s.paddingBottom() - 7);
  label->setFill(slot.colour);
  label->setAnchorY(0);
  return label;
}

// The line that closes the sleep chart's frame on the right, seen only when every bar is 0.
void addClosingLine(Group& axis, const BarChartState& s, const ChartPalette& palette) {
  const double top = s.paddingTop(), B = s.containerHeight - s.paddingBottom();
  // Without bars the frame closes where the last bar would end: the right edge of the plot.
  const std::size_t count = s.bars->size();
  const double closingX = count > 0 ? static_cast<double>(count) * (s.barWidth + s.barGap)
                                    : s.containerWidth - s.paddingLeft() - s.paddingRight();
  addGreyLine(axis, {closingX, top}, {closingX, B}, 4, 0.5f, 0, palette.axis)
      .setAlpha(s.allZero ? 1.0f : 0.0f);
}

void drawTimeLabels(Group& axis, const BarChartState& s, const TextMeasurer& measurer,
                    const TimeZone& zone, ClockFormat clock, const ChartPalette& palette,
                    const Log& log) {
  const double top = s.paddingTop(), B = s.containerHeight - s.paddingBottom();
  const float endLineAlpha = s.allZero ? 1.0f : 0.0f;
  const double step = s.barWidth + s.barGap;
  const LabelLayout& fit = s.labels;

  addGreyLine(axis, {-4, top}, {-4, B}, 4, 0, 1, palette.axis).setAlpha(endLineAlpha);
  for (const TimeLabelSlot& slot :
       timeLabelSlots(s.bars->size(), step, palette.text, palette.secondaryText())) {
    // Fitted, the loop labels thin out and leave the last room; first and last stay.
    if (fit.fitted && slot.role == TimeLabelRole::Loop &&
        ((slot.bar - 1) % fit.timeEvery != 0 || slot.bar > fit.lastLoopBar)) {
      continue;
    }
    axis.insert(timeLabel(s, measurer, zone, clock, log, slot));
  }
  addClosingLine(axis, s, palette);
}

// The time labels for one bar more, where the axis holds those of the bars before, drawn as
// drawTimeLabels would (the same objects, the same log lines): the first and the loop labels
// keep their texts and move, the last label is made anew, a loop label joins when the new bar
// starts a loop, and the closing line is drawn anew. Nothing is changed, and false returned, when
// the axis is not laid out for the bars before.
bool moveTimeLabels(Group& axis, const BarChartState& s, const TextMeasurer& measurer,
                    const TimeZone& zone, ClockFormat clock, const ChartPalette& palette,
                    const Log& log) {
  const BarList& bars = *s.bars;
  const std::size_t count = bars.size();
  if (s.labels.fitted || count < 2) return false;
  // The start line, the first label, the loop labels, the last label and the closing line.
  const std::size_t loopsBefore = (count - 2) / kBarsPerTimeLabel;
  if (axis.size() != loopsBefore + 4) return false;
  const double step = s.barWidth + s.barGap;
  const Color main = palette.text, between = palette.secondaryText();
  const std::size_t loops = (count - 1) / kBarsPerTimeLabel;
  axis.changeChildren([&] {
    for (std::size_t k = 0; k <= loopsBefore; ++k) {
      Text& label = static_cast<Text&>(axis.at(1 + k));
      const TimeLabelSlot slot =
          k == 0 ? firstTimeLabelSlot(main) : loopTimeLabelSlot(k, step, main, between);
      logTimeLabel(log, bars, slot, label.text());
      label.setX(slot.x);
    }
  });
  const TimeLabelSlot last = lastTimeLabelSlot(count, step, main, between);
  const std::size_t lastAt = 2 + loopsBefore;
  if (loops > loopsBefore) {
    // The new bar starts a loop: its label takes the last label's place, and the new last
    // label the closing line's.
    const TimeLabelSlot loop = loopTimeLabelSlot(loops, step, main, between);
    axis.replace(axis.at(lastAt), timeLabel(s, measurer, zone, clock, log, loop));
    axis.replace(axis.at(lastAt + 1), timeLabel(s, measurer, zone, clock, log, last));
  } else {
    axis.replace(axis.at(lastAt), timeLabel(s, measurer, zone, clock, log, last));
    axis.remove(axis.at(lastAt + 1));
  }
  addClosingLine(axis, s, palette);
  return true;
}

}  // namespace

bool BarChart::columnAxisFollows(std::size_t barsBefore) const {
  const bool columns =
      state_.chartType == ChartType::Usual || state_.chartType == ChartType::Percent;
  if (!columns) return true;
  return !state_.labels.fitted &&
         groups_.columnAxis->size() ==
             kObjectsBeforeMarks + kObjectsPerMark * (barsBefore / kBarsPerColumnLabel);
}

void BarChart::redrawColumnAxisForMoreBars(bool timeLabelsHold) {
  platform_.log.write("screenDensity", platform_.env.horizontalDpi);
  Group& axis = *groups_.columnAxis;
  switch (state_.chartType) {
    case ChartType::Usual:
    case ChartType::Percent: {
      // The marks stand where they stood, each at its bar's new place; a new one joins them
      // when the new bar brings one. Their labels' texts stay as they are.
      const double top = state_.paddingTop(), bottom = state_.containerHeight - 40;
      const double step = state_.barWidth + state_.barGap;
      const std::size_t kept = (axis.size() - kObjectsBeforeMarks) / kObjectsPerMark;
      axis.changeChildren([&] {
        for (std::size_t i = 0; i < kept; ++i) {
          const std::size_t at = kObjectsBeforeMarks + kObjectsPerMark * i;
          const double x = columnMarkX(kBarsPerColumnLabel * (i + 1), step);
          static_cast<Line&>(axis.at(at)).setEnds({x, top}, {x, bottom});
          axis.at(at + 1).setX(x);
        }
      });
      for (std::size_t bar = kBarsPerColumnLabel * (kept + 1); bar <= state_.bars->size();
           bar += kBarsPerColumnLabel) {
        addColumnMark(axis, state_, platform_.measurer, style_.palette,
                      {bar, columnMarkX(bar, step)});
      }
      break;
    }
    case ChartType::Sleep:
      // The time labels change with the last bar: what they show, where, in which font. The
      // others keep their texts while the zone and the clock are the ones they were made with.
      if (timeLabelsHold && moveTimeLabels(axis, state_, platform_.measurer, platform_.env.timeZone,
                                           style_.clock, style_.palette, platform_.log)) {
        break;
      }
      axis.clear();
      drawTimeLabels(axis, state_, platform_.measurer, platform_.env.timeZone, style_.clock,
                     style_.palette, platform_.log);
      break;
    case ChartType::None:
      break;
  }
}

void BarChart::drawColumnAxis() {
  platform_.log.write("screenDensity", platform_.env.horizontalDpi);
  Group& axis = *groups_.columnAxis;
  switch (state_.chartType) {
    case ChartType::Usual:
    case ChartType::Percent:
      drawColumns(axis, state_, platform_.measurer, style_.palette);
      break;
    case ChartType::Sleep:
      drawTimeLabels(axis, state_, platform_.measurer, platform_.env.timeZone, style_.clock,
                     style_.palette, platform_.log);
      break;
    case ChartType::None:
      break;
  }
}

}  // namespace chartview
