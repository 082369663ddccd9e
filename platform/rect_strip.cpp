// The strip's rectangles: how they are appended, placed and held, and the box they make.

#include "platform/rect_strip.h"

#include <algorithm>
#include <cmath>

#include "platform/same_bits.h"

namespace chartview {

Box RectStrip::measuredBox() const {
  Box box;
  for (std::size_t i = 0; i < items_.size(); ++i) box.unite(at(i).box());
  return box;
}

const RectStrip::Edges& RectStrip::edges() const {
  if (rowEdges_ && sameBits(rowEdges_->y, y.get()) && sameBits(rowEdges_->anchorY, anchorY.get())) {
    return *rowEdges_;
  }
  Edges edges{1, 0, true, y, anchorY};
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Box box = at(i).box();
    if (!std::isfinite(box.yMin) || !std::isfinite(box.yMax)) edges.finite = false;
    // As Box::unite takes them, in the same order, so that the row's box is the measured one
    // to the bit.
    edges.top = i == 0 ? box.yMin : std::min(edges.top, box.yMin);
    edges.bottom = i == 0 ? box.yMax : std::max(edges.bottom, box.yMax);
  }
  rowEdges_ = edges;
  return *rowEdges_;
}

Box RectStrip::localBox() const {
  if (!box_ || !sameBits(boxX_, x.get()) || !sameBits(boxY_, y.get()) ||
      !sameBits(boxAnchorX_, anchorX.get()) || !sameBits(boxAnchorY_, anchorY.get())) {
    // A row's left edges only grow from one rectangle to the next (each is i steps times a
    // scale, both above 0, and rounding keeps that order), so its first and last rectangles
    // hold its left and right edges: a box that costs the same at any length. Where a number
    // is not finite, or the row does not run to the right, it is measured whole.
    if (row_ && row_->spacing.step > 0 && row_->spacing.scale > 0 && row_->width > 0 &&
        !items_.empty()) {
      const Box first = at(0).box(), last = at(items_.size() - 1).box();
      const Edges& rows = edges();
      if (rows.finite && isFinite(first) && isFinite(last)) {
        box_ = Box{first.xMin, rows.top, last.xMax, rows.bottom};
      } else {
        box_ = measuredBox();
      }
    } else {
      box_ = measuredBox();
    }
    boxX_ = x;
    boxY_ = y;
    boxAnchorX_ = anchorX;
    boxAnchorY_ = anchorY;
  }
  return *box_;
}

void RectStrip::Widths::set(std::size_t index, double width, std::size_t count) {
  if (restarted_ && index == 0) {
    all_ = width;
    restarted_ = false;
  } else if (!each_.empty()) {
    each_.resize(count);
    each_[index] = width;
    return;
  }
  if (sameBits(width, all_)) return;
  each_.assign(count, all_);
  each_[index] = width;
}

const std::array<float, 256> RectStrip::kByteLevels = [] {
  std::array<float, 256> levels{};
  for (std::size_t k = 0; k < levels.size(); ++k)
    levels[k] = Color::rgb255(static_cast<double>(k), 0, 0).r;
  return levels;
}();

std::optional<std::uint32_t> RectStrip::inPlace(const Paint& fill) {
  // Alike to the bit, so that what the strip gives back is the fill it was given: a -0, or a
  // level between two bytes, is held as it is.
  if (fill.kind != Paint::Kind::Solid || !sameBits(fill.top.r, fill.bottom.r) ||
      !sameBits(fill.top.g, fill.bottom.g) || !sameBits(fill.top.b, fill.bottom.b) ||
      !sameBits(fill.top.a, fill.bottom.a) || !sameBits(fill.top.a, 1.0f)) {
    return std::nullopt;
  }
  const auto byteOf = [](float level) -> std::optional<std::uint32_t> {
    const float scaled = level * 255.0f;
    if (!(scaled >= 0.0f && scaled <= 255.0f)) return std::nullopt;
    const auto byte = static_cast<std::uint32_t>(scaled + 0.5f);
    if (!sameBits(kByteLevels[byte], level)) return std::nullopt;
    return byte;
  };
  const auto r = byteOf(fill.top.r), g = byteOf(fill.top.g), b = byteOf(fill.top.b);
  if (!r || !g || !b) return std::nullopt;
  return kInPlace | *r << 16 | *g << 8 | *b;
}

void RectStrip::append(double itemX, double width, double height, const Paint& fill) {
  std::uint32_t held;
  if (const auto code = inPlace(fill)) {
    held = *code;
  } else {
    if (paints_.empty() || !(paints_.back() == fill)) paints_.push_back(fill);
    held = static_cast<std::uint32_t>(paints_.size() - 1);
  }
  appendHeld(itemX, width, height, held);
}

void RectStrip::appendHeld(double itemX, double width, double height, std::uint32_t fill) {
  const std::size_t index = items_.size();
  // A rectangle at the row's next place, as wide as the others, extends the row.
  const bool extendsRow =
      row_ && sameBits(itemX, row_->spacing.left(index)) && sameBits(width, row_->width);
  if (!extendsRow) endRow();
  items_.push_back({itemX, height, fill});
  if (index == 0) widths_.restart();
  widths_.set(index, width, items_.size());
  if (extendsRow) {
    addToRowEdges(index);
  } else {
    rowEdges_.reset();
  }
  box_.reset();
  changed();
}

void RectStrip::place(std::size_t index, double itemX, double width, double height) {
  endRow();
  Item& item = items_[index];
  item.x = itemX;
  item.height = height;
  if (items_.size() == 1) widths_.restart();
  widths_.set(index, width, items_.size());
  box_.reset();
  rowEdges_.reset();
  changed();
}

void RectStrip::placeRow(RowSpacing spacing, double width) {
  row_ = Row{spacing, width};
  widths_.restart();
  if (!items_.empty()) widths_.set(0, width, items_.size());
  // The heights stay, and with them their edges.
  box_.reset();
  if (!items_.empty()) changed();
}

void RectStrip::addToRowEdges(std::size_t index) {
  if (!rowEdges_) return;
  Edges& edges = *rowEdges_;
  // Edges measured with the strip elsewhere are measured again when next asked.
  if (!sameBits(edges.y, y.get()) || !sameBits(edges.anchorY, anchorY.get())) {
    rowEdges_.reset();
    return;
  }
  const Box box = at(index).box();
  if (!std::isfinite(box.yMin) || !std::isfinite(box.yMax)) edges.finite = false;
  edges.top = index == 0 ? box.yMin : std::min(edges.top, box.yMin);
  edges.bottom = index == 0 ? box.yMax : std::max(edges.bottom, box.yMax);
}

bool RectStrip::holds(Point p) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (at(i).box().contains(p)) return true;
  }
  return false;
}

Box contentBounds(const RectStrip& strip, std::size_t index) {
  const Box box = strip.at(index).box();
  if (!strip.parent()) return box;
  const Point origin = contentOrigin(*strip.parent());
  return box.offset(origin.x, origin.y);
}

}  // namespace chartview
