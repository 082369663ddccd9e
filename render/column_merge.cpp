// Here: thin rectangles summed into their pixel columns, and the columns drawn as rectangles,
// neighbours of one colour as one shape; on a canvas of pixels their whole rows go first, laid
// over it as one image.

#include "render/column_merge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "render/colour_bytes.h"
#include "render/draw_checks.h"

namespace chartview {

std::optional<ColumnMerge> ColumnMerge::ifAxisAligned(const Canvas& canvas) {
  const std::optional<DeviceMapping> device = canvas.deviceMapping();
  if (!device) return std::nullopt;
  ColumnMerge merge;
  merge.device_ = *device;
  const double x0 = device->clip.xMin, y0 = device->clip.yMin, x1 = device->clip.xMax,
               y1 = device->clip.yMax;
  if (x1 > x0 && y1 > y0) {
    merge.firstColumn_ = static_cast<int>(std::floor(x0));
    merge.columns_.resize(static_cast<std::size_t>(std::ceil(x1) - std::floor(x0)));
  }
  return merge;
}

bool ColumnMerge::drawable(const Paint& fill) {
  return fill.kind != Paint::Kind::None && isFinite(fill.top) && isFinite(fill.bottom);
}

bool ColumnMerge::usePaint(const Paint& fill, double opacity) {
  if (!drawable(fill)) return false;
  lastFill_ = fill;
  lastOpacity_ = opacity;
  lastColour_ = premultiplied(fill.top, opacity);
  if (fill.kind == Paint::Kind::Gradient) {
    const Rgba end = premultiplied(fill.bottom, opacity);
    const Rgba& c = lastColour_;
    lastColour_ = {(c.red + end.red) / 2, (c.green + end.green) / 2, (c.blue + end.blue) / 2,
                   (c.alpha + end.alpha) / 2};
  }
  return true;
}

void ColumnMerge::mergeInto(const RectShape& rect, double opacity) {
  const Paint& fill = rect.fill;
  // Neighbouring bars mostly share their paint (a paint with a NaN never equals the last).
  const bool lastPaint = opacity == lastOpacity_ && fill == lastFill_;
  if (!lastPaint && !drawable(fill)) return;
  // The rectangle's edges, as RectShape::box places them, taken to device space: a million
  // bars pass here each frame.
  const DeviceMapping::Span span =
      device_.spanOf(rect.x - rect.anchorX * rect.width, rect.y - rect.anchorY * rect.height,
                     rect.width, rect.height);
  if (!span.covers()) return;
  const double left = span.left, right = span.right, top = span.top, bottom = span.bottom;

  // Their colour is worked out once for them.
  if (!lastPaint) usePaint(fill, opacity);
  const Rgba colour = lastColour_;

  const double count = static_cast<double>(columns_.size());
  const double leftColumn = std::floor(left);
  if (right <= leftColumn + 1) {
    // Within one column, as most thin bars are: the loop below would find just this one.
    const double c = leftColumn - firstColumn_;
    if (c >= 0 && c < count) {
      Cover cover;
      cover.add(right - left, top, bottom);
      columns_[static_cast<std::size_t>(c)].take(cover, colour);
      anything_ = true;
    }
    return;
  }
  const double first = std::max(leftColumn - firstColumn_, 0.0);
  const double last = std::min(std::ceil(right) - firstColumn_, count);
  for (double c = first; c < last; ++c) {
    const double x = c + firstColumn_;
    const double width = std::min(right, x + 1) - std::max(left, x);
    if (!(width > 0)) continue;
    Cover cover;
    cover.add(width, top, bottom);
    columns_[static_cast<std::size_t>(c)].take(cover, colour);
    anything_ = true;
  }
}

void ColumnMerge::add(const RectShape& rect, double opacity) {
  mergeInto(rect, opacity);
}

std::size_t ColumnMerge::addThinRun(const RectStrip& strip, std::size_t first, double opacity) {
  // A million bars pass here each frame, most of them one after another into the same column
  // with the same paint as the one before: their widths and areas are summed apart, and the
  // column takes the sums, in that paint's colour, only when the column or the paint
  // changes. What the strip's rectangles share is worked out once.
  const double anchorX = strip.anchorX, anchorY = strip.anchorY;
  const double count = static_cast<double>(columns_.size());
  double pendingColumn = -1;  // none yet
  Cover pending;
  const auto flush = [&] {
    if (pendingColumn < 0) return;
    columns_[static_cast<std::size_t>(pendingColumn)].take(pending, lastColour_);
    pendingColumn = -1;
    pending = Cover{};
    anything_ = true;
  };
  // Columns lie within ±2^31 of the origin; a thin bar beyond can touch none of them.
  constexpr double kFar = 2147483648.0;
  std::size_t i = first;
  // The fill of the last rectangle looked at: its neighbours mostly share it, and their
  // fills are read only where the strip's key for them changes.
  std::uint32_t lastKey = RectStrip::kNoFillKey;
  for (; i < strip.size(); ++i) {
    const RectShape rect = strip.placed(i);
    if (!drawing::allFinite(rect.x, rect.width, rect.height) ||
        !(std::abs(rect.width * device_.scaleX) < 1)) {
      break;
    }
    const std::uint32_t key = strip.fillKey(i);
    if (key != lastKey || opacity != lastOpacity_) {
      const Paint fill = strip.fill(i);
      if (opacity != lastOpacity_ || !(fill == lastFill_)) {
        flush();
        if (!usePaint(fill, opacity)) continue;
      }
      lastKey = key;
    }
    // The rectangle's edges, as RectShape::box places them, taken to device space.
    const DeviceMapping::Span span = device_.spanOf(
        rect.x - anchorX * rect.width, rect.y - anchorY * rect.height, rect.width, rect.height);
    if (!span.covers() || !(span.left > -kFar && span.left < kFar)) continue;
    const double left = span.left, right = span.right, top = span.top, bottom = span.bottom;
    const double truncated = static_cast<double>(static_cast<std::int64_t>(left));
    const double leftColumn = truncated > left ? truncated - 1 : truncated;
    if (right > leftColumn + 1) {
      // Across a column edge: each column takes its part, as the other rectangles give it.
      flush();
      mergeInto(strip.at(i), opacity);
      continue;
    }
    const double c = leftColumn - firstColumn_;
    if (!(c >= 0 && c < count)) continue;
    if (c != pendingColumn) {
      flush();
      pendingColumn = c;
    }
    pending.add(right - left, top, bottom);
  }
  flush();
  return i;
}

Rgba ColumnMerge::straightColour(const Column& column) {
  // The coverage of the width becomes opacity.
  return {column.red / column.alpha, column.green / column.alpha, column.blue / column.alpha,
          column.alpha / column.cover.area * std::min(column.cover.width, 1.0)};
}

void ColumnMerge::draw(Canvas& canvas) {
  if (!anything_) return;
  if (canvas.holdsPixels()) drawWholeRowsAsImage(canvas);
  // Neighbouring columns of one colour go to the canvas as one shape. The whole rows of a
  // column go apart from its part-covered end rows: rectangles on the pixel grid take a
  // rasteriser's fast path, while a column filled whole is worked out row by row at the cost
  // of its edges.
  Rgba pathColour;  // straight, as a canvas takes it
  bool pathOpen = false;
  const auto fillPath = [&] {
    if (!pathOpen) return;
    if (!wholeRows_.empty()) canvas.fillDeviceBoxes(wholeRows_, pathColour);
    if (!ends_.empty()) canvas.fillDeviceBoxes(ends_, pathColour);
    wholeRows_.clear();
    ends_.clear();
    pathOpen = false;
  };
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    Column& column = columns_[i];
    if (column.shows()) {
      const Rgba colour = straightColour(column);
      const bool same = pathOpen && colour.red == pathColour.red &&
                        colour.green == pathColour.green && colour.blue == pathColour.blue &&
                        colour.alpha == pathColour.alpha;
      if (!same) fillPath();
      pathColour = colour;
      pathOpen = true;
      const double x = static_cast<double>(firstColumn_) + static_cast<double>(i);
      const auto [wholeTop, wholeBottom] = column.wholeRows();
      if (wholeTop < wholeBottom) {
        if (!column.wholeRowsDrawn) wholeRows_.push_back({x, wholeTop, x + 1, wholeBottom});
        if (column.cover.top < wholeTop) ends_.push_back({x, column.cover.top, x + 1, wholeTop});
        if (wholeBottom < column.cover.bottom) {
          ends_.push_back({x, wholeBottom, x + 1, column.cover.bottom});
        }
      } else {
        ends_.push_back({x, column.cover.top, x + 1, column.cover.bottom});
      }
    }
    column = Column{};
  }
  fillPath();
  anything_ = false;
}

void ColumnMerge::drawWholeRowsAsImage(Canvas& canvas) {
  // A thousand columns of a pixel's width, each filled on its own, cost a rasteriser a call
  // per row of each: the whole rows go into one image instead, each pixel as Cairo would have
  // filled it, and that image is laid over the target at once.
  std::size_t first = columns_.size(), last = 0;
  double top = std::numeric_limits<double>::infinity(), bottom = -top;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Column& column = columns_[i];
    if (!column.shows()) continue;
    const auto [wholeTop, wholeBottom] = column.wholeRows();
    if (!(wholeTop < wholeBottom)) continue;
    first = std::min(first, i);
    last = i;
    top = std::min(top, wholeTop);
    bottom = std::max(bottom, wholeBottom);
  }
  if (first > last) return;
  const std::size_t width = last - first + 1;
  const auto height = static_cast<std::size_t>(bottom - top);
  // Too large for an image of Cairo's (and so, here, of any canvas): the columns go as
  // rectangles.
  if (width > 32767 || height > 32767) return;
  // Row by row, so that the image is written in the order it lies in memory.
  columnPixels_.assign(width, ColumnPixels{0, 0, 0});
  for (std::size_t i = first; i <= last; ++i) {
    Column& column = columns_[i];
    if (!column.shows()) continue;
    const auto [wholeTop, wholeBottom] = column.wholeRows();
    if (!(wholeTop < wholeBottom)) continue;
    const std::uint32_t pixel = solidSourcePixel(straightColour(column));
    columnPixels_[i - first] = {pixel, static_cast<std::int32_t>(wholeTop - top),
                                static_cast<std::int32_t>(wholeBottom - top)};
    column.wholeRowsDrawn = true;
  }
  if (imagePixels_ < width * height) {
    image_ = std::make_unique_for_overwrite<std::uint32_t[]>(width * height);
    imagePixels_ = width * height;
  }
  std::uint32_t* out = image_.get();
  for (std::int32_t row = 0; row < static_cast<std::int32_t>(height); ++row, out += width) {
    for (std::size_t i = 0; i < width; ++i) {
      const ColumnPixels& c = columnPixels_[i];
      out[i] = row >= c.from && row < c.to ? c.pixel : 0;
    }
  }
  canvas.drawDeviceImage({image_.get(), static_cast<int>(width), static_cast<int>(height), width,
                          static_cast<double>(firstColumn_) + static_cast<double>(first), top});
}

}  // namespace chartview
