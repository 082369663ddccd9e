#pragma once

// The strip of rectangles, a display object of its own because a chart's bars are many: a
// million of them held as one object, each at the size of its numbers rather than of a Rect.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/display.h"

namespace chartview {

// Where the rectangles of a row stand: rectangle i `left(i)` from the row's start, i steps of
// `step` times `scale` in that order, so that a chart placing its bars with the same
// expression finds the same bits.
struct RowSpacing {
  double step = 0, scale = 1;
  double left(std::size_t i) const { return static_cast<double>(i) * step * scale; }
};

// Many rectangles held as one object: a chart's bars. They share the strip's anchor, its y
// and its opacity and have no outline; each has its own x (from the strip's x), size and
// fill. Drawing, the tree dump, the box and touches take each as the Rect it stands for, in
// the strip's place among its siblings, at 24 bytes a rectangle (32 once their widths
// differ; 36 more for a fill it shares with no neighbour and cannot hold in place) where a
// Rect of its own would take an allocation of 144 and a pointer.
class RectStrip : public DisplayObject {
 public:
  RectStrip() : DisplayObject(ObjectKind::RectStrip) {}
  Box localBox() const override;

  // Room for `count` rectangles among which the fill changes at most `fills` times to one
  // it does not hold in place (see holdsInPlace).
  void reserve(std::size_t count, std::size_t fills = 0) {
    items_.reserve(count);
    paints_.reserve(fills);
  }
  void append(double itemX, double width, double height, const Paint& fill);
  // The same for the fill Paint::solid(Color::rgb255(r, g, b)) of whole bytes, held in place
  // without working the colour out: a million bars coloured one by one pass here.
  void appendOpaque(double itemX, double width, double height, std::uint8_t r, std::uint8_t g,
                    std::uint8_t b) {
    appendHeld(itemX, width, height, kInPlace | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b);
  }
  // Appends `count` rectangles `width` wide, each with a fill of whole bytes as appendOpaque
  // takes it, rectangle i where `itemOf(i)` puts it, as one change: a million bars report
  // once, not a million times.
  struct OpaqueItem {
    double x, height;
    std::uint8_t r, g, b;
  };
  template <class ItemOf>
  void appendOpaqueRow(std::size_t count, double width, ItemOf&& itemOf) {
    endRow();
    const std::size_t first = items_.size();
    for (std::size_t i = 0; i < count; ++i) {
      const OpaqueItem item = itemOf(i);
      items_.push_back(
          {item.x, item.height,
           kInPlace | std::uint32_t{item.r} << 16 | std::uint32_t{item.g} << 8 | item.b});
    }
    if (first == 0) {
      // Alike, the first width stands for them all.
      widths_.restart();
      if (count > 0) widths_.set(0, width, items_.size());
    } else {
      for (std::size_t i = first; i < items_.size(); ++i) widths_.set(i, width, items_.size());
    }
    box_.reset();
    rowEdges_.reset();
    if (count > 0) changed();
  }
  // Moves and resizes one rectangle; its fill stays.
  void place(std::size_t index, double itemX, double width, double height);
  struct Placement {
    double x, width, height;
  };
  // Moves and resizes the first `count` rectangles (at most size()) to what `placementOf(i)`
  // gives, as one change: a zoom of a million bars reports once, not a million times.
  template <class PlacementOf>
  void placeAll(std::size_t count, PlacementOf&& placementOf) {
    count = std::min(count, items_.size());
    endRow();
    if (count == items_.size()) widths_.restart();
    for (std::size_t i = 0; i < count; ++i) {
      const Placement placement = placementOf(i);
      Item& item = items_[i];
      item.x = placement.x;
      item.height = placement.height;
      widths_.set(i, placement.width, items_.size());
    }
    box_.reset();
    rowEdges_.reset();
    if (count > 0) changed();
  }

  // Makes the rectangles a row: rectangle i at `spacing.left(i)` from the strip's x, each
  // `width` wide, their heights as they are, as one change. It costs the same for ten bars
  // as for a million, since a row's places are worked out when read. A rectangle appended at
  // the row's next place and width extends it; any other append, place or placeAll ends it.
  void placeRow(RowSpacing spacing, double width);

  std::size_t size() const { return items_.size(); }
  // Rectangle `index` (below size()) as a Rect in the strip's place would be.
  RectShape at(std::size_t index) const {
    RectShape shape = placed(index);
    shape.fill = fill(index);
    return shape;
  }
  // The same without its fill (none): what a pass over a million bars that looks at their
  // fills only where they change reads of each.
  RectShape placed(std::size_t index) const {
    const Item& item = items_[index];
    return {.x = x + (row_ ? row_->spacing.left(index) : item.x),
            .y = y,
            .width = widths_[index],
            .height = item.height,
            .anchorX = anchorX,
            .anchorY = anchorY,
            .alpha = alpha,
            .strokeWidth = 0,
            .fill = {},
            .strokeColor = {}};
  }
  Paint fill(std::size_t index) const { return fillOf(items_[index].fill); }
  // Rectangles whose keys are equal have equal fills (not always the other way round).
  std::uint32_t fillKey(std::size_t index) const { return items_[index].fill; }
  static constexpr std::uint32_t kNoFillKey = 0xFFFFFFFF;  // the key of no rectangle
  // Whether the strip holds the fill in the rectangle's own place, taking no room for it:
  // an opaque colour of whole components 0..255, as a host's colours mostly are. A chart
  // coloured bar by bar would otherwise hold a fill apiece.
  static bool holdsInPlace(const Paint& fill) { return inPlace(fill).has_value(); }
  // Whether a rectangle holds the point, given in the parent's coordinates.
  bool holds(Point p) const;

 private:
  struct Item {
    double x, height;
    // A fill held in place (kInPlace and the colour's bytes as 0xRRGGBB), or the place of one
    // in paints_.
    std::uint32_t fill;
  };
  static constexpr std::uint32_t kInPlace = std::uint32_t{1} << 31;
  void appendHeld(double itemX, double width, double height, std::uint32_t fill);
  static std::optional<std::uint32_t> inPlace(const Paint& fill);
  Paint fillOf(std::uint32_t fill) const {
    if (!(fill & kInPlace)) return paints_[fill];
    return Paint::solid({kByteLevels[(fill >> 16) & 0xFF], kByteLevels[(fill >> 8) & 0xFF],
                         kByteLevels[fill & 0xFF], 1});
  }
  // Byte k as Color::rgb255 takes it, bit for bit.
  static const std::array<float, 256> kByteLevels;
  // The rectangles' widths: one for all while they are alike, as the bars of a chart are (a
  // million bars then spare eight megabytes), one apiece from the first that differs.
  class Widths {
   public:
    double operator[](std::size_t index) const { return each_.empty() ? all_ : each_[index]; }
    // Width `index` of `count` rectangles.
    void set(std::size_t index, double width, std::size_t count);
    // Every width is set again, from the first on: they may all be alike once more.
    void restart() {
      each_.clear();
      restarted_ = true;
    }

   private:
    double all_ = 0;
    std::vector<double> each_;
    bool restarted_ = true;
  };
  std::vector<Item> items_;
  Widths widths_;
  std::vector<Paint> paints_;  // neighbours of one fill share it
  // While the rectangles form a row, their places and their one width: the items' own x are
  // not read.
  struct Row {
    RowSpacing spacing;
    double width;
  };
  std::optional<Row> row_;
  // Writes each rectangle's place into its item: they may move apart from here on. Inline,
  // since every append of a build asks.
  void endRow() {
    if (!row_) return;
    for (std::size_t i = 0; i < items_.size(); ++i) items_[i].x = row_->spacing.left(i);
    row_.reset();
  }
  // The union of the rectangles' boxes, measured on demand: zooming moves them all.
  mutable std::optional<Box> box_;
  // The union of the rectangles' top and bottom edges, for a row's box: a row's left and
  // right edges come from its ends, but its heights differ bar by bar. Kept as rectangles are
  // appended; measured anew once a height changes.
  struct Edges {
    double top, bottom;
    bool finite;  // when not, a row's box is measured rectangle by rectangle
    double y;     // the strip's y and anchor they were measured with
    float anchorY;
  };
  mutable std::optional<Edges> rowEdges_;
  void addToRowEdges(std::size_t index);  // of a rectangle appended to the row
  const Edges& edges() const;
  Box measuredBox() const;  // the union of every rectangle's box, one by one
  // The strip's own numbers the cached box was measured with.
  mutable double boxX_ = 0, boxY_ = 0;
  mutable float boxAnchorX_ = 0, boxAnchorY_ = 0;
};

Box contentBounds(const RectStrip& strip, std::size_t index);  // one of its rectangles

}  // namespace chartview
