// The fitting's steps: the chart's texts measured at the record's size, a smaller size found
// by scaling those sizes, then each size measured for real until the labels fit.

#include "barchart/label_fit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "barchart/clock_text.h"
#include "barchart/column_layout.h"
#include "barchart/scaling.h"
#include "platform/number_text.h"

namespace chartview {

namespace {

// Each try at a smaller font takes a tenth off, down to a pixel.
constexpr double kShrink = 0.9;
constexpr double kSmallestFont = 1;
// Labels shrink before the plot gives up more than half of either side.
constexpr double kLeastPlotShare = 0.5;

struct TextToFit {
  std::string text;
  FontKind font = FontKind::Regular;
};

// The texts a chart may draw, and which label each is.
struct ChartTexts {
  std::vector<TextToFit> values;   // "0" first
  std::vector<TextToFit> columns;  // one per column mark at the record's step
  std::vector<TextToFit> times;    // one per time label slot, first to last
};

struct Extent {
  double widest = 0, tallest = 0;
};

struct Measured {
  std::vector<TextSize> values, columns, times;
  Extent valueExtent, columnExtent, timeExtent;
};

std::vector<TextSize> measureAll(const std::vector<TextToFit>& texts, const TextMeasurer& measurer,
                                 double size, Extent& extent) {
  std::vector<TextSize> sizes;
  sizes.reserve(texts.size());
  extent = {};
  for (const TextToFit& t : texts) {
    sizes.push_back(measurer.measure(t.text, t.font, size));
    extent.widest = std::max(extent.widest, sizes.back().width);
    extent.tallest = std::max(extent.tallest, sizes.back().height);
  }
  return sizes;
}

Measured measure(const ChartTexts& texts, const TextMeasurer& measurer, double size) {
  Measured m;
  m.values = measureAll(texts.values, measurer, size, m.valueExtent);
  m.columns = measureAll(texts.columns, measurer, size, m.columnExtent);
  m.times = measureAll(texts.times, measurer, size, m.timeExtent);
  return m;
}

ChartTexts textsOf(const BarChartState& s, const TimeZone& zone, ClockFormat clock) {
  ChartTexts texts;
  const BarList& bars = *s.bars;
  const double step = s.barWidth + s.barGap;
  if (s.chartType == ChartType::Sleep) {
    for (const TimeLabelSlot& slot : timeLabelSlots(bars.size(), step)) {
      texts.times.push_back(
          {clockLabelText(bars[slot.bar - 1].xLabel, slot.clock, zone, clock), slot.font});
    }
    return texts;
  }
  texts.values.push_back({"0"});
  for (const double value : valueLabelValues(s)) texts.values.push_back({numberText(value)});
  for (const ColumnMark& mark : columnMarks(bars.size(), step)) {
    texts.columns.push_back({columnLabelText(bars, bars[mark.bar - 1].xLabel)});
  }
  return texts;
}

// The paddings that hold the labels of these sizes, each at least the fixed layout's.
std::array<double, 4> paddingsFor(const BarChartState& s, const Extent& value, const Extent& column,
                                  const Extent& time, const TextSize& firstTime,
                                  const TextSize& lastTime) {
  std::array<double, 4> p = s.labels.unfittedPadding;
  if (s.chartType == ChartType::Sleep) {
    // The first label is centred 4 left of the plot, the last on its right edge; both hang
    // from 7 above the baseline.
    p[0] = std::max(p[0], firstTime.width / 2 + 4 + kEdgeGap);
    p[2] = std::max(p[2], lastTime.width / 2 + kEdgeGap);
    if (time.tallest > 0) p[3] = std::max(p[3], time.tallest - 7 + kEdgeGap);
    return p;
  }
  // Value labels end 10 left of the plot and stand centred on their lines, the "0" 2 below
  // the baseline; the column labels hang below the "0".
  p[0] = std::max(p[0], value.widest + 10 + kEdgeGap);
  p[1] = std::max(p[1], value.tallest / 2 + kEdgeGap);
  p[2] = std::max(p[2], column.widest / 2 + kEdgeGap);
  const double belowZero = 2 + value.tallest / 2;
  p[3] = std::max(p[3], column.tallest > 0 ? belowZero + kLabelGap + column.tallest + kEdgeGap
                                           : belowZero + kEdgeGap);
  return p;
}

TextSize scaled(TextSize size, double factor) {
  return {size.width * factor, size.height * factor};
}
Extent scaled(Extent extent, double factor) {
  return {extent.widest * factor, extent.tallest * factor};
}

// Whether labels of these sizes leave the plot its share of the content, and a sleep chart's
// first and last labels room beside each other.
bool leavesRoom(const BarChartState& s, const std::array<double, 4>& p, const TextSize& firstTime,
                const TextSize& lastTime, double plotWidth) {
  const double W = s.containerWidth, H = s.containerHeight;
  if (W - p[0] - p[2] < W * kLeastPlotShare || H - p[1] - p[3] < H * kLeastPlotShare) return false;
  if (s.chartType == ChartType::Sleep && s.bars->size() > 0) {
    return plotWidth + 4 >= (firstTime.width + lastTime.width) / 2 + kLabelGap;
  }
  return true;
}

// Whether labels `spacing` apart, of these widths, keep apart: every `multiple`th of them,
// counted from the `multiple`th, and, when given, the one `lead` before the first of those.
bool keepApart(const std::vector<TextSize>& labels, std::size_t multiple, double spacing,
               const TextSize* leading = nullptr, double lead = 0) {
  if (labels.size() < multiple) return true;
  if (leading && lead < (leading->width + labels[multiple - 1].width) / 2 + kLabelGap) return false;
  for (std::size_t c = multiple - 1; c + multiple < labels.size(); c += multiple) {
    if (spacing < (labels[c].width + labels[c + multiple].width) / 2 + kLabelGap) return false;
  }
  return true;
}

// The smallest whole multiple of `every` bars whose labels keep apart, one label under every
// `every` bars from the `every`th (`labels`, `step` per bar), or the multiple that leaves a
// single one. A label after the leading one stands `every * multiple * step + leadOffset`
// from it.
std::size_t thinnedEvery(std::size_t every, const std::vector<TextSize>& labels, double step,
                         const TextSize* leading = nullptr, double leadOffset = 0) {
  const std::size_t most = std::max<std::size_t>(1, labels.size());
  if (!(step > 0) || !std::isfinite(step)) return every * most;
  // Labels closer than the narrowest two need never be tried.
  double narrowest = labels.empty() ? 0 : labels.front().width;
  for (const TextSize& label : labels) narrowest = std::min(narrowest, label.width);
  const double perMultiple = static_cast<double>(every) * step;
  const double fewest = std::ceil((narrowest + kLabelGap) / perMultiple);
  std::size_t multiple = fewest < static_cast<double>(most)
                             ? std::max<std::size_t>(1, static_cast<std::size_t>(fewest))
                             : most;
  for (; multiple < most; ++multiple) {
    const double spacing = perMultiple * static_cast<double>(multiple);
    if (keepApart(labels, multiple, spacing, leading, spacing + leadOffset)) break;
  }
  return every * multiple;
}

void placeColumnsAndValues(BarChartState& s, const Measured& m) {
  const double step = s.barWidth + s.barGap;
  s.labels.columnEvery = thinnedEvery(kBarsPerColumnLabel, m.columns, step);
  // Grid lines stand valueScale * gridStep apart. A label on every line that has room, or
  // none above the "0" where not even the lines' full height has.
  const std::size_t lines = m.values.size() - 1;
  const double spacing = s.valueScale * s.gridStep;
  const double need = m.valueExtent.tallest + kLabelGap;
  std::size_t every = lines + 1;
  if (spacing > 0 && std::isfinite(spacing)) {
    const double multiple = std::ceil(need / spacing);
    if (multiple <= static_cast<double>(lines)) {
      every = std::max<std::size_t>(1, static_cast<std::size_t>(multiple));
    }
  }
  s.labels.valueEvery = every;
}

void placeTimes(BarChartState& s, const Measured& m) {
  const std::size_t count = s.bars->size();
  if (count == 0) return;
  const double step = s.barWidth + s.barGap;
  const std::vector<TimeLabelSlot> slots = timeLabelSlots(count, step);
  // The loop labels lie between the first and the last; the first stands 4 left of the plot.
  const std::vector<TextSize> loops(m.times.begin() + 1, m.times.end() - 1);
  s.labels.timeEvery = thinnedEvery(kBarsPerTimeLabel, loops, step, &m.times.front(), 4);
  // The last label stays: the loop labels too close to it go.
  const TimeLabelSlot& last = slots.back();
  const double lastHalf = m.times.back().width / 2;
  s.labels.lastLoopBar = 0;
  for (std::size_t i = slots.size() - 1; i-- > 1;) {
    const TimeLabelSlot& slot = slots[i];
    if ((slot.bar - 1) % s.labels.timeEvery != 0) continue;
    if (last.x - slot.x >= m.times[i].width / 2 + lastHalf + kLabelGap) {
      s.labels.lastLoopBar = slot.bar;
      break;
    }
  }
}

// Whether the labels, placed, all lie inside the content: the first column label is the one
// that may reach past the left edge when the labels thin out to a single one.
bool insideContent(const BarChartState& s, const Measured& m) {
  if (s.chartType == ChartType::Sleep || m.columns.empty()) return true;
  const double firstMark =
      s.paddingLeft() + (s.barWidth + s.barGap) * (static_cast<double>(s.labels.columnEvery) - 0.5);
  return firstMark - m.columnExtent.widest / 2 >= kEdgeGap;
}

}  // namespace

std::vector<double> valueLabelValues(const BarChartState& s) {
  std::vector<double> values;
  const double M = s.topValue, step = s.gridStep, k = s.valueScale;
  // As the grid draws its lines: a step that could not advance the counter draws none.
  if (!std::isfinite(M) || !std::isfinite(step) || step < 1) return values;
  for (double n = 1; 1 + (n - 1) * step <= M; ++n) {
    const double value = n * step;
    if (!std::isfinite(-k * value) || value > M) break;
    values.push_back(value);
  }
  return values;
}

void fitLabels(BarChartState& s, const TextMeasurer& measurer, const TimeZone& zone,
               ClockFormat clock) {
  if (s.chartType == ChartType::None) return;
  s.labels.fitted = true;
  s.labels.unfittedPadding = s.visiblePadding;
  const ChartTexts texts = textsOf(s, zone, clock);
  const double asked = s.historyLabelFontSize;
  const auto firstAndLast = [](const Measured& m) {
    return m.times.empty() ? std::pair<TextSize, TextSize>{}
                           : std::pair<TextSize, TextSize>{m.times.front(), m.times.back()};
  };

  // Sizes scale with the font: one measure at the size asked for tells where to try first.
  const Measured base = measure(texts, measurer, asked);
  // Named one by one, not bound as a pair: the lambda below captures them, which clang 14
  // does not allow for structured bindings.
  TextSize baseFirst, baseLast;
  std::tie(baseFirst, baseLast) = firstAndLast(base);
  double size = asked;
  const auto fitsAt = [&](double candidate) {
    const double f = asked > 0 ? candidate / asked : 1;
    const std::array<double, 4> p =
        paddingsFor(s, scaled(base.valueExtent, f), scaled(base.columnExtent, f),
                    scaled(base.timeExtent, f), scaled(baseFirst, f), scaled(baseLast, f));
    return leavesRoom(s, p, scaled(baseFirst, f), scaled(baseLast, f),
                      s.containerWidth - p[0] - p[2]);
  };
  while (size > kSmallestFont && !fitsAt(size)) size = std::max(kSmallestFont, size * kShrink);

  // Then the real sizes, a size smaller again where rounding made them miss.
  const BarChartState unfitted = s;
  for (;;) {
    s = unfitted;
    s.labels.fontSize = size;
    const Measured m = size == asked ? base : measure(texts, measurer, size);
    const auto [first, last] = firstAndLast(m);
    s.visiblePadding = paddingsFor(s, m.valueExtent, m.columnExtent, m.timeExtent, first, last);
    s.baselineRise = s.paddingBottom();
    settlePlot(s);
    const double plotWidth = static_cast<double>(s.bars->size()) * (s.barWidth + s.barGap);
    if (s.chartType == ChartType::Sleep) {
      placeTimes(s, m);
    } else {
      placeColumnsAndValues(s, m);
    }
    const bool roomy = leavesRoom(s, s.visiblePadding, first, last, plotWidth);
    if ((roomy && insideContent(s, m)) || size <= kSmallestFont) return;
    size = std::max(kSmallestFont, size * kShrink);
  }
}

}  // namespace chartview
