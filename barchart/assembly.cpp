// The display objects of one build: the container, the bars and the placement of the
// groups. The value grid and the column axis fill their own groups.

#include <algorithm>
#include <cstring>

#include "barchart/bar_chart.h"
#include "barchart/bar_row.h"

namespace chartview {

void BarChart::drawBars() {
  RectStrip& strip = *groups_.bars;
  const BarList& bars = *state_.bars;
  const BarRow row = BarRow::of(state_, bars.size());
  // Colours of whole bytes, as hosts mostly send, are held in the bars' own places. Of the
  // others, neighbours of one colour share a fill. A chart coloured bar by bar in other
  // colours has as many fills as bars: the room made once spares the strip a copy of them
  // all as it grows.
  const bool opaque = bars.opaqueInWholeBytes();
  std::size_t fills = bars.uncoloured();
  for (std::size_t i = 0; !opaque && i < bars.size(); ++i) {
    const Bar& bar = bars[i];
    if (bar.hasColor1() &&
        (i == 0 || bar.color1 != bars[i - 1].color1 || bar.color2 != bars[i - 1].color2)) {
      ++fills;
    }
  }
  strip.reserve(bars.size(), fills);
  platform_.random.seed(static_cast<std::uint64_t>(platform_.nowSeconds()));
  if (opaque && fills == 0) {
    strip.appendOpaqueRow(bars.size(), row.width(), [&](std::size_t i) {
      const Bar& bar = bars[i];
      return RectStrip::OpaqueItem{row.left(i), row.height(bar.y), redOf(bar.color1),
                                   greenOf(bar.color1), blueOf(bar.color1)};
    });
    return;
  }
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const Bar& bar = bars[i];
    if (opaque && bar.hasColor1()) {
      strip.appendOpaque(row.left(i), row.width(), row.height(bar.y), redOf(bar.color1),
                         greenOf(bar.color1), blueOf(bar.color1));
      continue;
    }
    Paint fill;
    if (bar.hasColor1()) {
      fill = fillOf(bars, bar);
    } else {
      Random& random = platform_.random;
      const int r1 = random.between(50, 255), b1 = random.between(50, 180);
      const int r2 = random.between(50, 255), b2 = random.between(50, 180);
      fill = Paint::gradient(Color::rgb255(r1, 0, b1), Color::rgb255(r2, 0, b2));
    }
    strip.append(row.left(i), row.width(), row.height(bar.y), fill);
  }
}

bool BarChart::drawsAppendedInPlace(const BarChartState& before) const {
  const BarChartState& now = state_;
  const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  const bool sameScale =
      same(before.containerWidth, now.containerWidth) &&
      same(before.containerHeight, now.containerHeight) &&
      std::memcmp(before.visiblePadding.data(), now.visiblePadding.data(),
                  sizeof now.visiblePadding) == 0 &&
      same(before.labelTextsize, now.labelTextsize) && same(before.gridStep, now.gridStep) &&
      same(before.historyLabelFontSize, now.historyLabelFontSize) &&
      same(before.zoomCoeficient, now.zoomCoeficient) && same(before.valueScale, now.valueScale) &&
      same(before.topValue, now.topValue) && same(before.baselineRise, now.baselineRise) &&
      before.allZero == now.allZero && before.chartType == now.chartType &&
      before.isColoredBackground == now.isColoredBackground && before.xName == now.xName &&
      before.yName == now.yName && !before.labels.fitted && !now.labels.fitted;
  // A build paints the bars without colours anew, from the clock; a gesture or a selection on
  // the chart shown ends with its container.
  return sameScale && container_ && shown() && !groups_.ownedAll && groups_.all &&
         groups_.all->parent() == container_ && groups_.bars->size() + 1 == now.bars->size() &&
         now.bars->uncoloured() == 0 && !gestureOpen_ && !hostSelection_ &&
         columnAxisFollows(now.bars->size() - 1);
}

void BarChart::drawAppendedInPlace() {
  // What build() does, for a chart that gained a bar on the scale it had: the bars move to
  // their new places and the new one joins them, the value grid stays, the column axis
  // follows; the logs and the announcement are the build's.
  endHostSelection();
  const bool timeLabelsHold =
      builtZone_.showsMomentsAlike(platform_.env.timeZone) && builtClock_ == style_.clock;
  builtZone_ = platform_.env.timeZone;
  builtClock_ = style_.clock;
  platform_.log.write("entering getBarChart");
  RectStrip& strip = *groups_.bars;
  const BarList& bars = *state_.bars;
  const BarRow row = BarRow::of(state_, bars.size());
  platform_.random.seed(static_cast<std::uint64_t>(platform_.nowSeconds()));
  const std::size_t before = bars.size() - 1;
  // On the scale it had, each bar keeps its height.
  strip.placeRow(row.spacing(), row.width());
  const Bar& added = bars[before];
  strip.append(row.left(before), row.width(), row.height(added.y), fillOf(bars, added));
  logBounds();
  redrawColumnAxisForMoreBars(timeLabelsHold);
  if (builtInPlace_) builtInPlace_();
}

Paint BarChart::fillOf(const BarList& bars, const Bar& bar) {
  const auto colourOf = [&](ColourIndex index) {
    const BarColour c = bars.colour(index);
    return Color::rgb255(c[0], c[1], c[2]);
  };
  if (bar.hasColor2()) return Paint::gradient(colourOf(bar.color1), colourOf(bar.color2));
  return Paint::solid(colourOf(bar.color1));
}

void BarChart::logBounds() const {
  const Log& log = platform_.log;
  // A million bars are not visited for lines that no one reads.
  if (!log.enabled()) return;
  const double W = state_.containerWidth, H = state_.containerHeight;
  // The values times the zoom: the highest of those at or above 0, the lowest below it. A
  // zoom is above 0 and products keep the order of their factors, so the list's own extent
  // times the zoom is that, to the bit, without a pass over the bars.
  const BarList::Extent& extent = state_.bars->extent();
  const double highest = extent.highest * state_.zoomCoeficient;
  const double lowest = extent.lowest * state_.zoomCoeficient;
  const double topExtent = highest > H ? highest : 0;
  const double widest = std::max(groups_.bar->width(), W);
  log.write(Log::Labelled{"Boundbottom:", lowest});
  log.write(Log::Labelled{"left:", state_.paddingLeft() + W});
  log.write(Log::Labelled{"top:", H / 2 - topExtent - state_.paddingTop() - state_.labelTextsize});
  log.write(Log::Labelled{"right:", widest + W + state_.paddingRight()});
  log.write(Log::Labelled{"bottom:", H / 2 + lowest - state_.paddingBottom()});
}

std::unique_ptr<Container> BarChart::build() {
  endHostSelection();
  builtZone_ = platform_.env.timeZone;
  builtClock_ = style_.clock;
  platform_.log.write("entering getBarChart");
  const double W = state_.containerWidth, H = state_.containerHeight;
  // A build after a build without setData takes fresh groups: the old ones are drawn.
  if (!groups_.ownedAll) groups_ = Groups::makeEmpty();

  auto fresh = std::make_unique<Container>(W, H);
  fresh->setAnchorX(0);
  fresh->setAnchorY(0);
  Container& container = *fresh;

  drawBars();

  auto background = std::make_unique<Rect>(W, H);
  background->setFill(Paint::solid(style_.palette.background));

  groups_.bar->setX(-W / 2);
  groups_.bar->setY(0);
  groups_.valueGrid->setX(-W / 2);
  groups_.emptyTop->setX(-W / 2);
  logBounds();

  drawValueGrid();
  drawColumnAxis();

  groups_.all->insert(std::move(groups_.ownedBar));
  container.insert(std::move(background));
  container.insert(std::move(groups_.ownedColumnAxis));
  container.insert(std::move(groups_.ownedValueGrid));
  container.insert(std::move(groups_.ownedAll));
  container.insert(std::move(groups_.ownedEmptyTop));

  groups_.all->setX(state_.paddingLeft());
  const double rise = state_.baselineRise;
  groups_.all->setY(H / 2 - rise);
  groups_.valueGrid->setY(H / 2 - rise);
  groups_.emptyTop->setY(H / 2 - rise);
  groups_.columnAxis->setX(-W / 2 + state_.paddingLeft());
  groups_.columnAxis->setY(-H / 2);

  if (state_.takesTouches()) {
    container.setTouchListener(liveness_.guard([this](const TouchEvent& event) {
      containerTouch(event);
      return false;
    }));
  }

  // The new container takes the old one's place in the drawing order, below anything drawn
  // over the chart since (the pointer line); the old one goes with everything it holds.
  Group* parent = container_ ? container_->parent() : nullptr;
  if (parent) {
    container_ = &parent->replace(*container_, std::move(fresh));
    fresh = nullptr;
  } else {
    container_ = fresh.get();
  }
  watchContainer();
  if (!fresh && builtInPlace_) builtInPlace_();
  return fresh;
}

void BarChart::redrawBarsAtZoom() {
  // Redraws the bars at the new factor in place: same objects, same fills, same chart type.
  if (!container_) return;
  const BarList& bars = *state_.bars;
  const BarRow row = BarRow::of(state_, bars.size());
  groups_.bars->placeAll(bars.size(), [&](std::size_t i) {
    return RectStrip::Placement{row.left(i), row.width(), row.height(bars[i].y)};
  });
  // A host's selection stays on its bar; a finger's pointer stays under the finger.
  if (hostSelection_ && pointerBarIndex_) {
    removePointer();
    showPointer(barCentreOnStage(*pointerBarIndex_));
  }
}

}  // namespace chartview
