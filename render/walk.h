#pragma once

// The walk over a display tree that turns it into calls on a canvas: what can show is cut to
// the clip, group opacity becomes a faded layer, runs of rectangles thinner than a device
// pixel merge per pixel column, neighbours of a pixel or wider are drawn with their shared
// columns added up, and texts packed denser than the pixels are left out. Every canvas gets
// the same calls for the same tree and pixel grid; the walk knows no drawing library.

#include <cstddef>
#include <span>

#include "platform/display.h"
#include "platform/rect_strip.h"
#include "render/canvas.h"

namespace chartview {

struct WalkOptions {
  // Runs of rectangles thinner than a device pixel are drawn merged per pixel column (see
  // column_merge.h); off, each is drawn on its own.
  bool mergeThinRects = true;
  // A large group's children are passed over a block at a time where the block lies wholly
  // outside the visible box (see Group::childBlocks); off, each is visited and culled alone.
  bool skipHiddenBlocks = true;
  // Runs of identical opaque vertical lines (a column axis's lines, one per few bars) are
  // worked out pixel column by pixel column where the rows hold them alone (see
  // walk_column_lines.cpp); off, each is stroked on its own.
  bool mergeColumnLines = true;
};

// What drawing a part of the stage depended on besides the tree.
struct LayerDependence {
  bool changesWithClock = false;  // a playing sprite was drawn
};

class DrawingWalk {
 public:
  explicit DrawingWalk(WalkOptions options = {}) : options_(options) {}

  // Draws the stage's top-level children from `first` up to `last` onto the canvas, in
  // content coordinates under its current user space; `nowMs` chooses the frames of the
  // sprites. A frame drawn as layers, one range after the other, is the frame drawn whole.
  LayerDependence draw(Canvas& canvas, const Group& stage, std::size_t first, std::size_t last,
                       double nowMs) const;

 private:
  struct Frame;
  using Children = std::span<const std::unique_ptr<DisplayObject>>;
  void drawObject(Canvas& canvas, const DisplayObject& object, Frame& frame) const;
  void drawGroup(Canvas& canvas, const Group& group, Children children, Frame& frame) const;
  void drawChildren(Canvas& canvas, Children children, Frame& frame) const;
  void drawChildrenInView(Canvas& canvas, const Group& group, Children children,
                          Frame& frame) const;
  void drawRect(Canvas& canvas, const RectShape& rect, const Frame& frame) const;
  void drawStrip(Canvas& canvas, const RectStrip& strip, const Frame& frame) const;
  void drawLine(Canvas& canvas, const Line& line, const Frame& frame) const;
  void drawSprite(Canvas& canvas, const Sprite& sprite, const Frame& frame) const;
  std::size_t drawTextRun(Canvas& canvas, Children children, std::size_t first, Frame& frame) const;
  // Draws the run of column lines, with the texts among them, that starts at `first`, and
  // returns where it ends; `first` itself when there is no such run.
  std::size_t drawColumnLineRun(Canvas& canvas, Children children, std::size_t first,
                                Frame& frame) const;
  // Draws the run merged per device column; false, and nothing drawn, where it cannot be.
  bool drawMergedColumnLines(Canvas& canvas, Children children, std::size_t first, std::size_t end,
                             Frame& frame) const;

  static const Box& visibleOf(const Frame& frame);
  static void startTextStretch(Frame& frame);

  WalkOptions options_;
};

}  // namespace chartview
