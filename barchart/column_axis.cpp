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

void drawTimeLabels(Group& axis, const BarChartState& s, const TextMeasurer& measurer,
                    const TimeZone& zone, ClockFormat clock, const ChartPalette& palette,
                    const Log& log) {
  const double top = s.paddingTop(), B = s.containerHeight - s.paddingBottom(), Y = B - 7;
  const float endLineAlpha = s.allZero ? 1.0f : 0.0f;
  const BarList& bars = *s.bars;
  const double step = s.barWidth + s.barGap;
  const LabelLayout& fit = s.labels;

  addGreyLine(axis, {-4, top}, {-4, B}, 4, 0, 1, palette.axis).setAlpha(endLineAlpha);
  for (const TimeLabelSlot& slot :
       timeLabelSlots(bars.size(), step, palette.text, palette.secondaryText())) {
    // Fitted, the loop labels thin out and leave the last room; first and last stay.
    if (fit.fitted && slot.role == TimeLabelRole::Loop &&
        ((slot.bar - 1) % fit.timeEvery != 0 || slot.bar > fit.lastLoopBar)) {
      continue;
    }
    const Bar& bar = bars[slot.bar - 1];
    std::string text = clockLabelText(bar.xLabel, slot.clock, zone, clock);
    if (log.enabled()) {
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
    Text& label = addText(axis, measurer, std::move(text), slot.font, s.labelFontSize(),
                          {slot.x, Y}, slot.colour);
    label.setAnchorY(0);
  }
  // Without bars the frame closes where the last bar would end: the right edge of the plot.
  const double closingX = bars.size() > 0 ? static_cast<double>(bars.size()) * step
                                          : s.containerWidth - s.paddingLeft() - s.paddingRight();
  addGreyLine(axis, {closingX, top}, {closingX, B}, 4, 0.5f, 0, palette.axis)
      .setAlpha(endLineAlpha);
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

void BarChart::redrawColumnAxisForMoreBars() {
  platform_.log.write("screenDensity", platform_.env.horizontalDpi);
  Group& axis = *groups_.columnAxis;
  switch (state_.chartType) {
    case ChartType::Usual:
    case ChartType::Percent: {
      // The marks stand where they stood, each at its bar's new place; a new one joins them
      // when the new bar brings one. Their labels' texts stay as they are.
      const double top = state_.paddingTop(), bottom = state_.containerHeight - 40;
      const std::vector<ColumnMark> marks =
          columnMarks(state_.bars->size(), state_.barWidth + state_.barGap);
      const std::size_t kept = (axis.size() - kObjectsBeforeMarks) / kObjectsPerMark;
      axis.changeChildren([&] {
        const auto children = axis.children();
        for (std::size_t i = 0; i < kept; ++i) {
          const std::size_t at = kObjectsBeforeMarks + kObjectsPerMark * i;
          // A million bars' marks are far from the cache: the ones ahead are fetched while
          // these move, the line's points once the line is at hand.
          if (i + 16 < kept) {
            __builtin_prefetch(children[at + 32].get(), 1);
            __builtin_prefetch(children[at + 33].get(), 1);
          }
          if (i + 8 < kept) {
            __builtin_prefetch(static_cast<const Line&>(*children[at + 16]).points().data(), 1);
          }
          static_cast<Line&>(axis.at(at)).setEnds({marks[i].x, top}, {marks[i].x, bottom});
          axis.at(at + 1).setX(marks[i].x);
        }
      });
      for (std::size_t i = kept; i < marks.size(); ++i) {
        addColumnMark(axis, state_, platform_.measurer, style_.palette, marks[i]);
      }
      break;
    }
    case ChartType::Sleep:
      // The time labels change with the last bar: what they show, where, in which font.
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
