#include "render/cairo/column_merge.h"

#include <algorithm>
#include <cmath>

namespace chartview {

namespace {

bool finite(const Color& c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

}  // namespace

ColumnMerge::Rgba ColumnMerge::premultiplied(const Color& c, double opacity) {
  const auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
  const double alpha = unit(c.a) * opacity;
  return {unit(c.r) * alpha, unit(c.g) * alpha, unit(c.b) * alpha, alpha};
}

std::optional<ColumnMerge> ColumnMerge::under(cairo_t* cr) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0 || m.xx == 0 || m.yy == 0) return std::nullopt;
  ColumnMerge merge;
  merge.scaleX_ = m.xx;
  merge.scaleY_ = m.yy;
  merge.offsetX_ = m.x0;
  merge.offsetY_ = m.y0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  cairo_restore(cr);
  merge.clipTop_ = y0;
  merge.clipBottom_ = y1;
  if (x1 > x0 && y1 > y0) {
    merge.firstColumn_ = static_cast<int>(std::floor(x0));
    merge.columns_.resize(static_cast<std::size_t>(std::ceil(x1) - std::floor(x0)));
  }
  return merge;
}

bool ColumnMerge::thin(const RectShape& rect) const {
  return !(rect.strokeWidth > 0) && std::abs(rect.width * scaleX_) < 1;
}

template <class ColumnAt>
void ColumnMerge::mergeInto(const RectShape& rect, double opacity, ColumnAt& columnAt) {
  const Paint& fill = *rect.fill;
  // Neighbouring bars mostly share their paint, in a strip the very same one (a paint with a
  // NaN never equals the last).
  const bool lastPaint = opacity == lastOpacity_ && (&fill == lastFillAt_ || fill == lastFill_);
  if (!lastPaint && (fill.kind == Paint::Kind::None || !finite(fill.top) || !finite(fill.bottom))) {
    return;
  }
  // The rectangle's edges, as RectShape::box places them, taken to device space: a million
  // bars pass here each frame.
  const double x0 = rect.x - rect.anchorX * rect.width, y0 = rect.y - rect.anchorY * rect.height;
  double left = x0 * scaleX_ + offsetX_, right = (x0 + rect.width) * scaleX_ + offsetX_;
  double top = y0 * scaleY_ + offsetY_, bottom = (y0 + rect.height) * scaleY_ + offsetY_;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  top = std::max(top, clipTop_);
  bottom = std::min(bottom, clipBottom_);
  if (!(right > left) || !(bottom > top)) return;

  // Their colour is worked out once for them.
  if (!lastPaint) {
    lastFill_ = fill;
    lastFillAt_ = &fill;
    lastOpacity_ = opacity;
    lastColour_ = premultiplied(fill.top, opacity);
    if (fill.kind == Paint::Kind::Gradient) {
      const Rgba end = premultiplied(fill.bottom, opacity);
      const Rgba& c = lastColour_;
      lastColour_ = {(c.red + end.red) / 2, (c.green + end.green) / 2, (c.blue + end.blue) / 2,
                     (c.alpha + end.alpha) / 2};
    }
  }
  const Rgba colour = lastColour_;

  const double height = bottom - top;
  const double count = static_cast<double>(columns_.size());
  const double leftColumn = std::floor(left);
  if (right <= leftColumn + 1) {
    // Within one column, as most thin bars are: the loop below would find just this one.
    const double c = leftColumn - firstColumn_;
    if (c >= 0 && c < count) {
      columnAt(static_cast<std::size_t>(c)).cover(right - left, top, bottom, height, colour);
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
    columnAt(static_cast<std::size_t>(c)).cover(width, top, bottom, height, colour);
    anything_ = true;
  }
}

void ColumnMerge::add(const RectShape& rect, double opacity) {
  auto columnAt = [this](std::size_t c) -> Column& { return columns_[c]; };
  mergeInto(rect, opacity, columnAt);
}

std::size_t ColumnMerge::addThinRun(const RectStrip& strip, std::size_t first, double opacity) {
  // Consecutive bars mostly fall into one column: it is held apart while they do, so that
  // each one's sums need not wait for the last one's to reach memory. It is taken and put
  // back whole, so the sums come out as if added in place.
  const std::size_t none = columns_.size();
  std::size_t held = none;
  Column pending;
  auto columnAt = [&](std::size_t c) -> Column& {
    if (c != held) {
      if (held != none) columns_[held] = pending;
      held = c;
      pending = columns_[c];
    }
    return pending;
  };
  std::size_t i = first;
  for (; i < strip.size(); ++i) {
    const RectShape rect = strip.at(i);
    if (!std::isfinite(rect.x) || !std::isfinite(rect.width) || !std::isfinite(rect.height) ||
        !thin(rect)) {
      break;
    }
    mergeInto(rect, opacity, columnAt);
  }
  if (held != none) columns_[held] = pending;
  return i;
}

void ColumnMerge::draw(cairo_t* cr) {
  if (!anything_) return;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  // Neighbouring columns of one colour go to Cairo as one path. The whole rows of a column
  // go apart from its part-covered end rows: rectangles on the pixel grid take Cairo's fast
  // path, while a column drawn whole is worked out row by row at the cost of its edges.
  Rgba pathColour;  // straight, as Cairo takes it
  bool pathOpen = false;
  std::vector<std::array<double, 3>>& ends = ends_;  // x, top, bottom of the end rows
  const auto fillPath = [&] {
    if (!pathOpen) return;
    const double a = pathColour.alpha;
    cairo_set_source_rgba(cr, pathColour.red, pathColour.green, pathColour.blue, a);
    cairo_fill(cr);
    for (const auto& [x, top, bottom] : ends) cairo_rectangle(cr, x, top, 1, bottom - top);
    if (!ends.empty()) cairo_fill(cr);
    ends.clear();
    pathOpen = false;
  };
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    Column& column = columns_[i];
    if (column.area > 0 && column.alpha > 0) {
      // Straight colour for Cairo; the coverage of the width becomes opacity.
      const Rgba colour{column.red / column.alpha, column.green / column.alpha,
                        column.blue / column.alpha,
                        column.alpha / column.area * std::min(column.covered, 1.0)};
      const bool same = pathOpen && colour.red == pathColour.red &&
                        colour.green == pathColour.green && colour.blue == pathColour.blue &&
                        colour.alpha == pathColour.alpha;
      if (!same) fillPath();
      pathColour = colour;
      pathOpen = true;
      const double x = static_cast<double>(firstColumn_) + static_cast<double>(i);
      const double wholeTop = std::ceil(column.top), wholeBottom = std::floor(column.bottom);
      if (wholeTop < wholeBottom) {
        cairo_rectangle(cr, x, wholeTop, 1, wholeBottom - wholeTop);
        if (column.top < wholeTop) ends.push_back({x, column.top, wholeTop});
        if (wholeBottom < column.bottom) ends.push_back({x, wholeBottom, column.bottom});
      } else {
        ends.push_back({x, column.top, column.bottom});
      }
    }
    column = Column{};
  }
  fillPath();
  cairo_restore(cr);
  anything_ = false;
}

}  // namespace chartview
