// Here: the walk group by group, with culling by the visible box; sibling texts and
// rectangles are gathered into runs and handed to the column merge, the abutting bars or
// the canvas.

#include "render/walk.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "render/abutting_bars.h"
#include "render/column_merge.h"
#include "render/draw_checks.h"

namespace chartview {

using namespace drawing;

namespace {

// Whether two texts take the same font, size and colour: a canvas draws them as one.
bool drawnAlike(const Text& a, const Text& b) {
  return a.font() == b.font() && a.fontSize() == b.fontSize() && a.fill == b.fill &&
         opacity(a.alpha) == opacity(b.alpha);
}

// Where the last text of each look in the current stretch of sibling texts was drawn, in
// device space. A text that would start within a device pixel of the last one drawn that
// looks the same is left out: texts packed denser than the pixels (a clock label every few
// hundredths of a pixel at a million bars) overlap into a band no one can read, and drawing
// each of them only redraws that band, a thousand times over. Texts a pixel or more apart
// are all drawn, as are the ones that start such a stretch.
class PackedTexts {
 public:
  void startStretch() { drawn_.clear(); }

  bool packedOnto(const Text& text, Point device) {
    for (Drawn& d : drawn_) {
      if (!drawnAlike(*d.look, text)) continue;
      if (std::fabs(device.x - d.x) < 1 && std::fabs(device.y - d.y) < 1) return true;
      d = {&text, device.x, device.y};
      return false;
    }
    drawn_.push_back({&text, device.x, device.y});
    return false;
  }

 private:
  struct Drawn {
    const Text* look;
    double x, y;
  };
  std::vector<Drawn> drawn_;
};

}  // namespace

// What the walk keeps through one frame, and what each group passes down.
struct DrawingWalk::Frame {
  struct Shared {
    double nowMs;
    LayerDependence dependence;
    PackedTexts packed;
    std::vector<PlacedText> run;  // the texts of the current run
    std::vector<Point> points;    // a line's path
    std::vector<PolylinePiece> pieces;
  };
  Box visible;  // in the current user space; objects wholly outside it are not drawn
  Shared* shared;
  // How the current user space lies on the pixels, worked out when a text first needs it.
  std::optional<std::optional<DeviceMapping>> mapping;
};

const Box& DrawingWalk::visibleOf(const Frame& frame) {
  return frame.visible;
}

void DrawingWalk::startTextStretch(Frame& frame) {
  frame.shared->packed.startStretch();
}

LayerDependence DrawingWalk::draw(Canvas& canvas, const Group& stage, std::size_t first,
                                  std::size_t last, double nowMs) const {
  Frame::Shared shared{nowMs, {}, {}, {}, {}, {}};
  last = std::min(last, stage.size());
  if (first >= last) return {};
  if (!allFinite(stage.x, stage.y, stage.anchorX, stage.anchorY, stage.alpha)) return {};
  if (!(stage.alpha > 0)) return {};
  Frame frame{canvas.visibleBox(), &shared, std::nullopt};
  drawGroup(canvas, stage, stage.children().subspan(first, last - first), frame);
  return shared.dependence;
}

void DrawingWalk::drawObject(Canvas& canvas, const DisplayObject& object, Frame& frame) const {
  if (!allFinite(object.x, object.y, object.anchorX, object.anchorY, object.alpha)) return;
  if (!(object.alpha > 0)) return;
  switch (object.kind()) {
    case ObjectKind::Group:
    case ObjectKind::Container: {
      const auto& group = static_cast<const Group&>(object);
      drawGroup(canvas, group, group.children(), frame);
      break;
    }
    case ObjectKind::Rect:
      drawRect(canvas, static_cast<const Rect&>(object).shape(), frame);
      break;
    case ObjectKind::RectStrip:
      drawStrip(canvas, static_cast<const RectStrip&>(object), frame);
      break;
    case ObjectKind::Line:
      drawLine(canvas, static_cast<const Line&>(object), frame);
      break;
    case ObjectKind::Text:
      // Texts among siblings go as runs (drawChildren); one met alone is a stretch of its own.
      break;
    case ObjectKind::Sprite:
      drawSprite(canvas, static_cast<const Sprite&>(object), frame);
      break;
  }
}

void DrawingWalk::drawGroup(Canvas& canvas, const Group& group, Children children,
                            Frame& frame) const {
  if (children.empty()) return;
  const Point origin = group.childOrigin();
  if (!allFinite(origin.x, origin.y)) return;
  canvas.save();
  Box visible = frame.visible;
  if (group.kind() == ObjectKind::Container) {
    const Box box = group.localBox();
    if (!isFinite(box) || box.width() <= 0 || box.height() <= 0 || !overlaps(box, visible)) {
      canvas.restore();
      return;
    }
    canvas.clipRect(box);
    visible = canvas.visibleBox();
  }
  const double alpha = opacity(group.alpha);
  const bool layered = alpha < 1;
  if (layered) canvas.beginFade(alpha);
  canvas.translate(origin.x, origin.y);
  Frame inner{visible.offset(-origin.x, -origin.y), frame.shared, std::nullopt};
  drawChildrenInView(canvas, group, children, inner);
  if (layered) canvas.endFade();
  canvas.restore();
}

namespace {

// A rectangle that the column merge can take: one drawRect would draw, or skip for its
// alpha, with finite values throughout.
bool mergeable(const RectShape& rect, const ColumnMerge& merge) {
  return allFinite(rect.x, rect.y, rect.anchorX, rect.anchorY, rect.alpha, rect.width, rect.height,
                   rect.strokeWidth) &&
         merge.thin(rect);
}

const Rect* mergeCandidate(const DisplayObject& object, const ColumnMerge& merge) {
  if (object.kind() != ObjectKind::Rect) return nullptr;
  const auto& rect = static_cast<const Rect&>(object);
  return mergeable(rect.shape(), merge) ? &rect : nullptr;
}

}  // namespace

void DrawingWalk::drawChildren(Canvas& canvas, Children children, Frame& frame) const {
  // The merge needs the device mapping, worked out only once a group holds two rectangles.
  std::optional<ColumnMerge> merge;
  std::optional<AbuttingBars> abutting;
  bool mappingTried = false;
  const std::size_t count = children.size();
  bool inTexts = false;  // within a stretch of sibling texts
  const auto abuttingCandidate = [&](std::size_t i) -> const Rect* {
    if (!abutting || children[i]->kind() != ObjectKind::Rect) return nullptr;
    const auto& rect = static_cast<const Rect&>(*children[i]);
    const RectShape shape = rect.shape();
    return allFinite(shape.x, shape.y, shape.anchorX, shape.anchorY, shape.alpha, shape.width,
                     shape.height, shape.strokeWidth) &&
                   abutting->wide(shape)
               ? &rect
               : nullptr;
  };
  for (std::size_t i = 0; i < count;) {
    const DisplayObject& child = *children[i];
    if (child.kind() == ObjectKind::Text) {
      if (!inTexts) frame.shared->packed.startStretch();
      inTexts = true;
      i = drawTextRun(canvas, children, i, frame);
      continue;
    }
    inTexts = false;
    if (child.kind() == ObjectKind::Line && options_.mergeColumnLines) {
      if (const std::size_t end = drawColumnLineRun(canvas, children, i, frame); end != i) {
        i = end;
        continue;
      }
    }
    if (!mappingTried && i + 1 < count && child.kind() == ObjectKind::Rect &&
        children[i + 1]->kind() == ObjectKind::Rect) {
      if (options_.mergeThinRects) merge = ColumnMerge::ifAxisAligned(canvas);
      abutting = AbuttingBars::ifAxisAligned(canvas, frame.visible);
      mappingTried = true;
    }
    // Neighbours of a pixel or wider are drawn together, so that their edges meet.
    if (i + 1 < count && abuttingCandidate(i) && abuttingCandidate(i + 1)) {
      for (; i < count; ++i) {
        const Rect* rect = abuttingCandidate(i);
        if (!rect) break;
        if (rect->alpha > 0) abutting->add(rect->shape(), opacity(rect->alpha));
      }
      abutting->draw(canvas);
      continue;
    }
    // A single thin rectangle is drawn as it is; from two on they are merged.
    if (!merge || i + 1 == count || !mergeCandidate(child, *merge) ||
        !mergeCandidate(*children[i + 1], *merge)) {
      drawObject(canvas, child, frame);
      ++i;
      continue;
    }
    // One pass over the run, with the rectangles ahead on their way from memory.
    for (; i < count; ++i) {
      prefetchAhead(children, i);
      const Rect* rect = mergeCandidate(*children[i], *merge);
      if (!rect) break;
      if (rect->alpha > 0) merge->add(rect->shape(), opacity(rect->alpha));
    }
    merge->draw(canvas);
  }
}

namespace {

// Whether drawChildren, started afresh at child `at`, goes on as it would have gone had it
// come from the children before: no run of texts or of rectangles crosses there.
bool runsBreakAt(std::span<const std::unique_ptr<DisplayObject>> children, std::size_t at) {
  if (at == 0 || at >= children.size()) return true;
  const ObjectKind before = children[at - 1]->kind(), after = children[at]->kind();
  return before != after || (before != ObjectKind::Text && before != ObjectKind::Rect);
}

// Whether nothing in the block can show in the visible box: each child is culled by its box
// grown by a margin (drawRect, drawTextRun, drawLine, drawSprite), and none of those margins
// exceeds the one taken here, so a grown union that misses the box holds no child that hits.
bool hiddenBlock(const Group::ChildBlock& block, const Box& visible) {
  if (block.holdsGroup || block.rectAfterRect) return false;
  const double margin = std::max(block.largestFontSize, 5.0 * block.widestStroke + 1);
  return !overlaps(grown(block.box, margin), visible);
}

}  // namespace

void DrawingWalk::drawChildrenInView(Canvas& canvas, const Group& group, Children children,
                                     Frame& frame) const {
  // A line graph's group of markers and labels: the few blocks in view are all it draws.
  const bool whole = children.data() == group.children().data() && children.size() == group.size();
  if (!options_.skipHiddenBlocks || !whole || children.size() < Group::kSummarisedChildren) {
    drawChildren(canvas, children, frame);
    return;
  }
  const std::span<const Group::ChildBlock> blocks = group.childBlocks();
  const std::size_t count = children.size();
  std::size_t drawFrom = 0;  // the children from here on are still to be drawn
  for (std::size_t b = 0; b < blocks.size();) {
    if (!hiddenBlock(blocks[b], frame.visible)) {
      ++b;
      continue;
    }
    std::size_t end = b + 1;
    while (end < blocks.size() && hiddenBlock(blocks[end], frame.visible)) ++end;
    const std::size_t first = b * Group::kChildBlock;
    const std::size_t last = std::min(end * Group::kChildBlock, count);
    if (runsBreakAt(children, first) && runsBreakAt(children, last)) {
      if (drawFrom < first)
        drawChildren(canvas, children.subspan(drawFrom, first - drawFrom), frame);
      drawFrom = last;
    }
    b = end;
  }
  if (drawFrom < count) drawChildren(canvas, children.subspan(drawFrom), frame);
}

std::size_t DrawingWalk::drawTextRun(Canvas& canvas, Children children, std::size_t first,
                                     Frame& frame) const {
  // Consecutive siblings keep their order among themselves and against everything else when
  // drawn as one, so a run takes texts up to the first that is drawn differently.
  const auto& lead = static_cast<const Text&>(*children[first]);
  std::vector<PlacedText>& run = frame.shared->run;
  run.clear();
  std::size_t end = first;
  for (; end < children.size(); ++end) {
    prefetchAhead(children, end);
    const DisplayObject& object = *children[end];
    if (object.kind() != ObjectKind::Text) break;
    const auto& text = static_cast<const Text&>(object);
    if (end > first && !drawnAlike(lead, text)) break;
    if (!allFinite(text.x, text.y, text.anchorX, text.anchorY, text.alpha)) continue;
    if (!(text.alpha > 0)) continue;
    const double size = text.fontSize();
    if (text.text().empty() || !allFinite(size) || !(size > 0) || !isFinite(text.fill)) continue;
    const Box box = text.localBox();
    if (!isFinite(box)) continue;
    // Glyph ink may overhang the advances a little; a font size of margin covers it.
    if (!overlaps(grown(box, size), frame.visible)) continue;
    if (!frame.mapping) frame.mapping = canvas.deviceMapping();
    Point device{box.xMin, box.yMin};
    if (const std::optional<DeviceMapping>& m = *frame.mapping) {
      device = {box.xMin * m->scaleX + m->offsetX, box.yMin * m->scaleY + m->offsetY};
    }
    if (frame.shared->packed.packedOnto(text, device)) continue;
    run.push_back({&text, box});
  }
  if (!run.empty()) canvas.drawTexts(run);
  return end;
}

// As drawChildren does for sibling rectangles: a run of two or more thin ones is merged, a
// run of two or more of a pixel or wider is drawn with their edges meeting, and the others
// are drawn one by one.
void DrawingWalk::drawStrip(Canvas& canvas, const RectStrip& strip, const Frame& frame) const {
  const std::size_t count = strip.size();
  std::optional<ColumnMerge> merge;
  std::optional<AbuttingBars> abutting;
  if (count > 1) {
    if (options_.mergeThinRects) merge = ColumnMerge::ifAxisAligned(canvas);
    abutting = AbuttingBars::ifAxisAligned(canvas, frame.visible);
  }
  // drawObject found the strip's own numbers finite: a rectangle's own are what is left.
  const auto finiteAt = [&](std::size_t i) {
    const RectShape r = strip.at(i);
    return allFinite(r.x, r.width, r.height);
  };
  const auto thinAt = [&](std::size_t i) {
    return merge && finiteAt(i) && merge->thin(strip.at(i));
  };
  const auto wideAt = [&](std::size_t i) {
    return abutting && finiteAt(i) && abutting->wide(strip.at(i));
  };
  const double alpha = opacity(strip.alpha);
  for (std::size_t i = 0; i < count;) {
    if (i + 1 < count && wideAt(i) && wideAt(i + 1)) {
      for (; i < count && wideAt(i); ++i) abutting->add(strip.at(i), alpha);
      abutting->draw(canvas);
      continue;
    }
    if (i + 1 == count || !thinAt(i) || !thinAt(i + 1)) {
      drawRect(canvas, strip.at(i), frame);
      ++i;
      continue;
    }
    i = merge->addThinRun(strip, i, alpha);
    merge->draw(canvas);
  }
}

void DrawingWalk::drawRect(Canvas& canvas, const RectShape& rect, const Frame& frame) const {
  if (!allFinite(rect.width, rect.height, rect.strokeWidth)) return;
  const Box box = rect.box();
  if (!isFinite(box)) return;
  const double halfStroke = rect.strokeWidth > 0 ? rect.strokeWidth / 2.0 : 0.0;
  if (!overlaps(grown(box, halfStroke + 1), frame.visible)) return;
  const double alpha = opacity(rect.alpha);
  const Paint& fill = rect.fill;

  if (fill.kind != Paint::Kind::None && box.width() > 0 && box.height() > 0 && isFinite(fill.top) &&
      isFinite(fill.bottom)) {
    // Only the part that can show goes to the canvas: a bar may reach far beyond its
    // container. Top and bottom of a gradient are the edges on screen, whichever way a
    // negative height spans.
    const Box shown = intersection(box, frame.visible);
    canvas.fillBoxes({&shown, 1}, Fill{&fill, alpha, box, shown});
  }

  if (rect.strokeWidth > 0 && isFinite(rect.strokeColor)) {
    canvas.strokeBox(box, rect.strokeWidth, rect.strokeColor, alpha);
  }
}

void DrawingWalk::drawLine(Canvas& canvas, const Line& line, const Frame& frame) const {
  const auto points = line.points();
  if (points.size() < 2 || !allFinite(line.strokeWidth) || !(line.strokeWidth > 0) ||
      !isFinite(line.strokeColor)) {
    return;
  }
  for (const Point p : points) {
    if (!allFinite(p.x, p.y)) return;
  }
  // A miter reaches at most five widths beyond its corner (the miter limit is 10).
  const double margin = 5.0 * line.strokeWidth + 1;
  if (!overlaps(grown(line.localBox(), margin), frame.visible)) return;
  // Each segment is cut to the visible box grown by that margin: what lies beyond it cannot
  // show, and a point far out (a line graph zoomed or extended a long way) would leave the
  // range of a rasteriser's fixed-point coordinates and be drawn wrong.
  const Box reach = grown(frame.visible, margin);
  std::vector<Point>& path = frame.shared->points;
  std::vector<PolylinePiece>& pieces = frame.shared->pieces;
  path.clear();
  pieces.clear();
  bool open = false;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const std::optional<Segment> piece = clipSegment({points[i - 1], points[i]}, reach);
    if (!piece) {
      open = false;
      continue;
    }
    const bool joined =
        open && piece->from.x == points[i - 1].x && piece->from.y == points[i - 1].y;
    if (!joined) {
      pieces.push_back({path.size(), 1});
      path.push_back(piece->from);
    }
    path.push_back(piece->to);
    ++pieces.back().count;
    // The next segment joins this one only where this one was not cut at its end.
    open = piece->to.x == points[i].x && piece->to.y == points[i].y;
  }
  if (pieces.empty()) return;
  canvas.strokePolyline(path, pieces, line.strokeWidth, line.strokeColor, opacity(line.alpha));
}

void DrawingWalk::drawSprite(Canvas& canvas, const Sprite& sprite, const Frame& frame) const {
  const double width = sprite.frameWidth(), height = sprite.frameHeight();
  const double nowMs = frame.shared->nowMs;
  if (!allFinite(width, height, nowMs) || !(width > 0) || !(height > 0)) return;
  const Box box = sprite.localBox();
  if (!isFinite(box) || !overlaps(box, frame.visible)) return;
  if (sprite.playing()) frame.shared->dependence.changesWithClock = true;
  canvas.drawSpriteFrame(sprite.sheet(), sprite.frameAt(nowMs), width, height, box,
                         opacity(sprite.alpha));
}

}  // namespace chartview
