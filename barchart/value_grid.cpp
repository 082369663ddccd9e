// The value grid: baseline, labelled grid lines and coloured zones.

#include <cmath>
#include <string>

#include "barchart/bar_chart.h"
#include "barchart/grid_marks.h"
#include "platform/number_text.h"

namespace chartview {

namespace {

constexpr float kZoneAlpha = 0.6f;

// A band below the top of the plot area, in value units from the top.
struct Zone {
  double depth, height;
  double r, g, b;  // 0..255
};
// Red, green, yellow and cyan, from the top down.
constexpr Zone kZones[] = {{0, 15, 255, 158, 158},
                           {15, 10, 218, 255, 220},
                           {25, 15, 255, 245, 180},
                           {40, 10, 205, 238, 243}};

Text& addValueLabel(Group& group, const TextMeasurer& measurer, std::string text, double size,
                    Point at) {
  auto label = std::make_unique<Text>(measurer, std::move(text), FontKind::Regular, size);
  label->setAnchorX(1);
  label->setAnchorY(0.5f);
  label->setX(at.x);
  label->setY(at.y);
  label->setFill(kBlack);
  return group.insert(std::move(label));
}

void drawGrid(Group& group, const BarChartState& s, const TextMeasurer& measurer) {
  const double W = s.containerWidth, L = s.paddingLeft(), R = s.paddingRight();
  const double M = s.topValue, step = s.gridStep, k = s.valueScale;
  const double F = s.historyLabelFontSize;
  const double left = L - 10, right = W - R;

  addGreyLine(group, {left, 2}, {right, 2}, 4);
  addValueLabel(group, measurer, "0", F, {left, 2});

  // The scaling keeps the step a whole number of at least 1, so the loop ends within about
  // ten passes; a step that could not advance the counter draws no grid at all.
  if (std::isfinite(M) && std::isfinite(step) && step >= 1) {
    for (double n = 1; 1 + (n - 1) * step <= M; ++n) {
      const double value = n * step;
      const double y = -k * value;
      // Near the largest double the multiple beyond the top is infinite: it is left out.
      if (!std::isfinite(y)) break;
      Line& line = addGreyLine(group, {left, y}, {right, y}, 2);
      Text& label = addValueLabel(group, measurer, numberText(value), F, {left, y});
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
  for (const Zone& zone : kZones) {
    auto rect = std::make_unique<Rect>(zoneWidth, zone.height * k);
    rect->setAnchorX(0);
    rect->setAnchorY(0);
    rect->setX(zoneLeft);
    rect->setY(top + zone.depth * k);
    Color fill = Color::rgb255(zone.r, zone.g, zone.b);
    fill.a = kZoneAlpha;
    rect->setFill(Paint::solid(fill));
    group.insert(std::move(rect));
  }
}

void drawSleepLines(Group& group, const BarChartState& s) {
  const double W = s.containerWidth;
  addGreyLine(group, {0, 2}, {W, 2}, 4);
  if (s.allZero) {
    const double top = -s.plotHeight();
    addGreyLine(group, {s.paddingLeft() - 5, top}, {W - s.paddingRight(), top}, 4);
  }
}

}  // namespace

void BarChart::drawValueGrid() {
  Group& group = *groups_.valueGrid;
  switch (state_.chartType) {
    case ChartType::Usual:
    case ChartType::Percent:
      drawGrid(group, state_, platform_.text);
      break;
    case ChartType::Sleep:
      drawSleepLines(group, state_);
      break;
    case ChartType::None:
      break;
  }
}

}  // namespace chartview
