// The value grid: baseline, labelled grid lines and coloured zones.

#include <cmath>
#include <string>

#include "barchart/bar_chart.h"
#include "barchart/grid_marks.h"
#include "platform/number_text.h"

namespace chartview {

namespace {

// A band below the top of the plot area, in value units from the top; its colour is the
// palette's zone of the same place: red, green, yellow and cyan, from the top down.
struct Zone {
  double depth, height;
};
constexpr Zone kZones[] = {{0, 15}, {15, 10}, {25, 15}, {40, 10}};

Text& addValueLabel(Group& group, const TextMeasurer& measurer, std::string text, double size,
                    Point at, Color colour) {
  auto label = std::make_unique<Text>(measurer, std::move(text), FontKind::Regular, size);
  label->setAnchorX(1);
  label->setAnchorY(0.5f);
  label->setX(at.x);
  label->setY(at.y);
  label->setFill(colour);
  return group.insert(std::move(label));
}

void drawGrid(Group& group, const BarChartState& s, const TextMeasurer& measurer,
              const ChartPalette& palette) {
  const double W = s.containerWidth, L = s.paddingLeft(), R = s.paddingRight();
  const double M = s.topValue, step = s.gridStep, k = s.valueScale;
  const double F = s.labelFontSize();
  const double left = L - 10, right = W - R;
  const bool fitted = s.labels.fitted;

  addGreyLine(group, {left, 2}, {right, 2}, 4, 0.5f, 0.5f, palette.axis);
  addValueLabel(group, measurer, "0", F, {left, 2}, palette.text);

  // The scaling keeps the step a whole number of at least 1, so the loop ends within about
  // ten passes; a step that could not advance the counter draws no grid at all.
  if (std::isfinite(M) && std::isfinite(step) && step >= 1) {
    for (double n = 1; 1 + (n - 1) * step <= M; ++n) {
      const double value = n * step;
      const double y = -k * value;
      // Near the largest double the multiple beyond the top is infinite: it is left out.
      if (!std::isfinite(y)) break;
      // Fitted labels draw nothing unseen: the multiple beyond the top is left out.
      if (fitted && value > M) break;
      Line& line = addGreyLine(group, {left, y}, {right, y}, 2, 0.5f, 0.5f, palette.grid);
      if (fitted && std::fmod(n, static_cast<double>(s.labels.valueEvery)) != 0) continue;
      Text& label = addValueLabel(group, measurer, numberText(value), F, {left, y}, palette.text);
      if (value > M) {
        // The next multiple beyond the top: it stays in the group, unseen.
        line.setAlpha(0);
        label.setAlpha(0);
        break;
      }
    }
  }

  if (!s.isColoredBackground) return;
  const double zoneLeft = L - 5, zoneWidth = W - zoneLeft - R, top = -s.plotHeight();
  for (std::size_t i = 0; i < std::size(kZones); ++i) {
    const Zone& zone = kZones[i];
    auto rect = std::make_unique<Rect>(zoneWidth, zone.height * k);
    rect->setAnchorX(0);
    rect->setAnchorY(0);
    rect->setX(zoneLeft);
    rect->setY(top + zone.depth * k);
    rect->setFill(Paint::solid(palette.zones[i]));
    group.insert(std::move(rect));
  }
}

void drawSleepLines(Group& group, const BarChartState& s, const ChartPalette& palette) {
  const double W = s.containerWidth;
  addGreyLine(group, {0, 2}, {W, 2}, 4, 0.5f, 0.5f, palette.axis);
  if (s.allZero) {
    const double top = -s.plotHeight();
    addGreyLine(group, {s.paddingLeft() - 5, top}, {W - s.paddingRight(), top}, 4, 0.5f, 0.5f,
                palette.axis);
  }
}

}  // namespace

void BarChart::drawValueGrid() {
  Group& group = *groups_.valueGrid;
  switch (state_.chartType) {
    case ChartType::Usual:
    case ChartType::Percent:
      drawGrid(group, state_, platform_.measurer, style_.palette);
      break;
    case ChartType::Sleep:
      drawSleepLines(group, state_, style_.palette);
      break;
    case ChartType::None:
      break;
  }
}

}  // namespace chartview
