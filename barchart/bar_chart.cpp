// The chart between builds: a record settled into the state, and refused whole where its
// layout would not be finite; a resize and a restyle that rebuild in place; the zoom steps.

#include "barchart/bar_chart.h"

#include "barchart/label_fit.h"
#include "barchart/scaling.h"
#include "chart/zoom_range.h"
#include "platform/pretty.h"

namespace chartview {

BarChart::Groups BarChart::Groups::makeEmpty() {
  Groups g;
  g.ownedAll = std::make_unique<Group>();
  g.ownedBar = std::make_unique<Group>();
  g.ownedValueGrid = std::make_unique<Group>();
  g.ownedEmptyTop = std::make_unique<Group>();
  g.ownedColumnAxis = std::make_unique<Group>();
  g.all = g.ownedAll.get();
  g.bar = g.ownedBar.get();
  g.bars = &g.bar->insert(std::make_unique<RectStrip>());
  g.bars->setAnchorX(0);
  g.bars->setAnchorY(1);
  g.valueGrid = g.ownedValueGrid.get();
  g.emptyTop = g.ownedEmptyTop.get();
  g.columnAxis = g.ownedColumnAxis.get();
  return g;
}

BarChart::BarChart(Platform& platform) : platform_(platform), groups_(Groups::makeEmpty()) {
  state_.containerWidth = platform.env.contentWidth;
  state_.containerHeight = platform.env.contentHeight;
}

BarChartState BarChart::stateFromRecord(const BarChartState& previous, const ChartParams* record,
                                        double width, double height,
                                        const ChartStyle& style) const {
  BarChartState base = previous;
  // Fitting grew the paddings of the last build; the next one starts from what it grew.
  if (base.labels.fitted) base.visiblePadding = base.labels.unfittedPadding;
  base.labels = {};
  base.baselineRise = BarChartState{}.baselineRise;
  BarChartState settled = settleChart(base, record, width, height);
  if (style.labels == LabelPlacement::Fit && !nonFiniteLayout(settled)) {
    fitLabels(settled, platform_.measurer, platform_.env.timeZone, style.clock);
  }
  return settled;
}

std::optional<std::string> BarChart::rejectionOf(const ChartParams* record) const {
  return nonFiniteLayout(stateFromRecord(state_, record, platform_.env.contentWidth,
                                         platform_.env.contentHeight, style_));
}

std::unique_ptr<Container> BarChart::getBarChart(const ChartParams* record) {
  const Log& log = platform_.log;
  forgetRemovedContainer();
  if (record) log.write("reading params WOOT");
  if (record && record->bars) log.write("BARS SETTTTTTTTTTTTTTTTTTTTTTT");
  const double width = platform_.env.contentWidth, height = platform_.env.contentHeight;
  BarChartState settled = stateFromRecord(state_, record, width, height, style_);
  // A build without a record shows the bars of the last one as a usual chart, on the usual
  // scale: values that the last chart's type drew finitely may overflow it. The host's
  // records were checked before they came here; this keeps what is shown, or, with nothing
  // shown, the defaults.
  if (const auto reason = nonFiniteLayout(settled)) {
    log.write("bar chart build refused: " + *reason);
    if (container_) return nullptr;
    record = nullptr;
    BarChartState defaults;
    defaults.containerWidth = width;
    defaults.containerHeight = height;
    settled = stateFromRecord(defaults, nullptr, width, height, style_);
  }
  state_ = std::move(settled);
  lastRecord_ = record ? std::optional<ChartParams>(*record) : std::nullopt;
  log.write("bars Count: ", state_.bars->size());
  if (log.enabled()) {
    const BarList& bars = *state_.bars;
    log.writeText(prettyList(bars.size(), [&](std::size_t i) { return bars.source(bars[i]); }));
    bars.releasePayloadPages();
  }
  return build();
}

void BarChart::watchContainer() {
  containerAlive_ = container_ ? container_->lifetimeToken() : std::weak_ptr<const void>();
}

void BarChart::forgetRemovedContainer() {
  if (container_ && containerAlive_.expired()) container_ = nullptr;
}

std::unique_ptr<Container> BarChart::setData(const ChartParams* record) {
  // The groups of the drawn chart go with its container when the new one takes its place;
  // a refused build keeps both.
  forgetRemovedContainer();
  if (!container_ || !rejectionOf(record)) groups_ = Groups::makeEmpty();
  return getBarChart(record);
}

std::optional<std::string> BarChart::resize(double contentWidth, double contentHeight) {
  forgetRemovedContainer();
  BarChartState resized = state_;
  resized.containerWidth = contentWidth;
  resized.containerHeight = contentHeight;
  if (!shown()) {
    // Nothing shown yet: the first build reads the size.
    state_ = resized;
    return std::nullopt;
  }
  resized = stateFromRecord(resized, lastRecord_ ? &*lastRecord_ : nullptr, contentWidth,
                            contentHeight, style_);
  // A record that named a zoom gave it to the first build only; the zoom since stays.
  resized.zoomCoeficient = state_.zoomCoeficient;
  if (auto reason = nonFiniteLayout(resized)) return reason;
  state_ = resized;
  // The pointer stood over the old layout.
  if (pointer_) {
    platform_.stage.remove(*pointer_);
    pointer_ = nullptr;
  }
  // The chart shown stands where it is: the build takes its place.
  (void)build();
  return std::nullopt;
}

std::optional<std::string> BarChart::setStyle(const ChartStyle& style) {
  forgetRemovedContainer();
  if (!shown()) {
    // Nothing shown: the next build reads the style.
    style_ = style;
    return std::nullopt;
  }
  BarChartState restyled = stateFromRecord(state_, lastRecord_ ? &*lastRecord_ : nullptr,
                                           state_.containerWidth, state_.containerHeight, style);
  restyled.zoomCoeficient = state_.zoomCoeficient;
  if (auto reason = nonFiniteLayout(restyled)) return reason;
  style_ = style;
  state_ = restyled;
  // The pointer stood over the old layout.
  if (pointer_) {
    platform_.stage.remove(*pointer_);
    pointer_ = nullptr;
  }
  (void)build();
  return std::nullopt;
}

void BarChart::addLabelTouchListener(LabelTouchListener listener) {
  labelTouchListeners_.add(std::move(listener));
}

void BarChart::zoomIn() {
  zoomTo(state_.zoomCoeficient * 2, "zoomIn");
}
void BarChart::zoomOut() {
  zoomTo(state_.zoomCoeficient / 2, "zoomOut");
}

void BarChart::zoomTo(double factor, std::string_view operation) {
  const Log& log = platform_.log;
  forgetRemovedContainer();
  if (!isAllowedZoomStep(state_.zoomCoeficient, factor)) {
    log.write(zoomRefusal(operation, zoomOutOfRange(state_.zoomCoeficient)));
    return;
  }
  // With no chart shown the factor waits in the state for the first build, which applies it
  // and refuses, as any build does, bars it would not make finite.
  if (!container_) {
    state_.zoomCoeficient = factor;
    log.write(factor);
    return;
  }
  BarChartState zoomed = state_;
  zoomed.zoomCoeficient = factor;
  if (const auto reason = nonFiniteLayout(zoomed)) {
    log.write(zoomRefusal(operation, *reason));
    return;
  }
  state_.zoomCoeficient = factor;
  log.write(factor);
  redrawBarsAtZoom();
}

}  // namespace chartview
