// A column axis draws a line every few bars over the whole plot height: at a million bars,
// a quarter of a million lines a few thousandths of a pixel apart, each stroked over every
// row. Stroked one by one they cost most of a frame.
//
// Where the rows hold the lines alone (inside the clip, away from the labels among them),
// every row of a pixel column takes the same blends, so one pixel per column is worked out
// here as Cairo's image target works it out, and the columns are filled with it at the end.
// Found by experiment against Cairo, pixel by pixel over random lines, widths, scales and
// backgrounds: a butt-ended vertical line is the box from its centre less half its width to
// its centre plus half, each taken to 1/256 of a pixel (nearest, ties to even); it covers a
// column by `c` of those steps; the blend's weight is `c` (255 for a whole column) under a
// clip on whole pixels, or under one with an edge within a pixel that holds the stroke's
// bounds (one that cuts them gives (c * 255 + 128) / 256, and is left to the strokes);
// each component becomes s * a + d * (255 - a), each product rounded as (t + 127 + (t + 127)
// / 256) / 256, the sum kept within 255. A line that covers a column whole leaves the
// source colour whatever was there, so a column's pixel depends on the lines from its last
// whole one on. The columns no line covers whole, and the ones the clip cuts, depend on what
// was drawn before: the lines that reach them are stroked as before. Every other line is
// stroked only over the rows outside the merged ones, so that the labels' rows keep the
// tree's order.
//
// A canvas that draws texts with fonts of its own (a host's) decides itself which pixels a
// text covers, so there is no order among lines and texts to keep pixel for pixel: the lines
// are merged over the labels' rows too and the texts drawn over them. Such a canvas takes
// the run merged only where no line keeps a piece that can show: each piece would be a call
// of its own, and the merge would then cost more calls than the lines.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "render/colour_bytes.h"
#include "render/draw_checks.h"
#include "render/walk.h"

namespace chartview {

using namespace drawing;

namespace {

// A line the run can take: two points on one vertical, drawn opaque with a width.
const Line* columnLine(const DisplayObject& object) {
  if (object.kind() != ObjectKind::Line) return nullptr;
  const auto& line = static_cast<const Line&>(object);
  if (!allFinite(line.x, line.y, line.anchorX, line.anchorY, line.alpha)) return nullptr;
  const auto points = line.points();
  if (points.size() != 2 || !allFinite(points[0].x, points[0].y, points[1].x, points[1].y)) {
    return nullptr;
  }
  const Color& c = line.strokeColor;
  if (points[0].x != points[1].x || !(line.strokeWidth > 0) || !allFinite(line.strokeWidth) ||
      !isFinite(c) || c.a != 1 || opacity(line.alpha) != 1) {
    return nullptr;
  }
  return &line;
}

bool sameLook(const Line& a, const Line& b) {
  const auto p = a.points(), q = b.points();
  const Color &c = a.strokeColor, &d = b.strokeColor;
  return p[0].y == q[0].y && p[1].y == q[1].y && a.strokeWidth == b.strokeWidth && c.r == d.r &&
         c.g == d.g && c.b == d.b;
}

// A device coordinate in Cairo's 24.8 fixed point.
std::int64_t toFixed(double v) {
  return std::llrint(v * 256.0);
}

std::uint32_t times(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t t = a * b + 127;
  return (t + (t >> 8)) >> 8;
}

// The source over the pixel at weight `a`, component by component.
std::uint32_t blend(std::uint32_t source, std::uint32_t a, std::uint32_t pixel) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t v = times(source >> shift & 255, a) + times(pixel >> shift & 255, 255 - a);
    out |= std::min(v, 255u) << shift;
  }
  return out;
}

// The lines too far out for 24.8 fixed point are left to the plain strokes.
constexpr double kFixedReach = 8'000'000;

// The run of column lines from `first`: lines alike, each followed by any number of texts; it
// ends after its last line.
struct LineRun {
  const Line* lead;
  std::size_t end, lines;
};

LineRun lineRunFrom(std::span<const std::unique_ptr<DisplayObject>> children, std::size_t first) {
  LineRun run{columnLine(*children[first]), first, 0};
  if (!run.lead) return run;
  for (std::size_t i = first; i < children.size();) {
    const Line* line = columnLine(*children[i]);
    if (!line || !sameLook(*run.lead, *line)) break;
    ++run.lines;
    run.end = ++i;
    while (i < children.size() && children[i]->kind() == ObjectKind::Text) ++i;
  }
  return run;
}

// Where a run is merged, in device pixels: the columns wholly inside the clip, and the rows
// every line covers whole there (less the texts' rows where their order is kept).
struct MergedArea {
  double columnsFrom, columnsTo;
  double rowsFrom, rowsTo;
  std::int64_t half;  // half the lines' width, in 1/256 of a pixel
};

// The rows the texts among the lines may reach: their ink stays within a font size of their
// boxes, as the walk's culling takes it. Top beyond bottom for none.
std::pair<double, double> textRows(std::span<const std::unique_ptr<DisplayObject>> children,
                                   std::size_t first, std::size_t end, const DeviceMapping& m) {
  double top = std::numeric_limits<double>::infinity(), bottom = -top;
  for (std::size_t i = first; i < end; ++i) {
    if (children[i]->kind() != ObjectKind::Text) continue;
    const auto& text = static_cast<const Text&>(*children[i]);
    const Box box = text.localBox();
    const double size = text.fontSize();
    if (!isFinite(box) || !allFinite(size)) continue;
    const Box reach = grown(box, std::max(size, 0.0));
    const double a = reach.yMin * m.scaleY + m.offsetY, b = reach.yMax * m.scaleY + m.offsetY;
    top = std::min(top, std::floor(std::min(a, b)) - 1);
    bottom = std::max(bottom, std::ceil(std::max(a, b)) + 1);
  }
  return {top, bottom};
}

// A clip with an edge within a pixel leaves a stroke's coverage as it is where it holds the
// stroke's bounds (the stroke's box grown by half its width each way, out to whole pixels),
// and works it out anew, by other roundings, where it cuts them. Only the first is worked out
// here: whether every line lies a pixel inside the clip's rounded-out box, so that the clip's
// exact edges, which lie within its edge pixels, cannot cut it.
bool clipHoldsTheLines(std::span<const std::unique_ptr<DisplayObject>> children, const LineRun& run,
                       std::size_t first, const DeviceMapping& m) {
  const auto points = run.lead->points();
  const double reachOut =
      run.lead->strokeWidth / 2 * std::max(std::fabs(m.scaleX), std::fabs(m.scaleY)) + 1.0 / 128;
  const double y0 = points[0].y * m.scaleY + m.offsetY, y1 = points[1].y * m.scaleY + m.offsetY;
  if (!(std::floor(std::min(y0, y1) - reachOut) >= m.clip.yMin + 1) ||
      !(std::ceil(std::max(y0, y1) + reachOut) <= m.clip.yMax - 1)) {
    return false;
  }
  for (std::size_t i = first; i < run.end; ++i) {
    const Line* line = columnLine(*children[i]);
    if (!line) continue;
    const double x = line->points()[0].x * m.scaleX + m.offsetX;
    if (!(std::floor(x - reachOut) >= m.clip.xMin + 1) ||
        !(std::ceil(x + reachOut) <= m.clip.xMax - 1)) {
      return false;
    }
  }
  return true;
}

std::optional<MergedArea> mergedAreaOf(std::span<const std::unique_ptr<DisplayObject>> children,
                                       const LineRun& run, std::size_t first,
                                       const DeviceMapping& m, bool onPixels, bool keepTextOrder) {
  const double halfDevice = std::fabs(m.scaleX * run.lead->strokeWidth) / 2;
  if (!(halfDevice >= 0.5) || !(halfDevice < 1 << 16)) return std::nullopt;
  // The pixels wholly inside the clip: the clip's box rounded out, less its edge pixels
  // where they may be cut.
  const double cut = onPixels ? 0 : 1;
  MergedArea area{m.clip.xMin + cut, m.clip.xMax - cut, 0, 0, toFixed(halfDevice)};
  if (!(area.columnsTo > area.columnsFrom) || area.columnsTo - area.columnsFrom > 1 << 16) {
    return std::nullopt;
  }
  if (!onPixels && !clipHoldsTheLines(children, run, first, m)) return std::nullopt;

  const auto points = run.lead->points();
  const double y0 = points[0].y * m.scaleY + m.offsetY, y1 = points[1].y * m.scaleY + m.offsetY;
  const double rowsFrom = std::max(std::ceil(std::min(y0, y1)), m.clip.yMin + cut);
  const double rowsTo = std::min(std::floor(std::max(y0, y1)), m.clip.yMax - cut);
  area.rowsFrom = rowsFrom;
  area.rowsTo = rowsTo;
  if (keepTextOrder) {
    const auto [bandTop, bandBottom] = textRows(children, first, run.end, m);
    if (bandTop <= bandBottom && bandTop < rowsTo && bandBottom > rowsFrom) {
      const double aboveTo = std::min(rowsTo, bandTop), belowFrom = std::max(rowsFrom, bandBottom);
      if (aboveTo - rowsFrom >= rowsTo - belowFrom) {
        area.rowsTo = aboveTo;
      } else {
        area.rowsFrom = belowFrom;
      }
    }
  }
  if (!(area.rowsTo - area.rowsFrom >= 1) || !(std::fabs(area.rowsFrom) < kFixedReach) ||
      !(std::fabs(area.rowsTo) < kFixedReach)) {
    return std::nullopt;
  }
  return area;
}

// A line's rows outside the merged ones that can show, in device pixels: above and below.
struct OuterRows {
  bool above, below;
};

OuterRows outerRowsOf(const Line& line, const MergedArea& area, const DeviceMapping& m) {
  const auto points = line.points();
  const double y0 = points[0].y * m.scaleY + m.offsetY, y1 = points[1].y * m.scaleY + m.offsetY;
  const double top = std::max(std::min(y0, y1), m.clip.yMin);
  const double bottom = std::min(std::max(y0, y1), m.clip.yMax);
  return {top<std::min(area.rowsFrom, bottom), bottom> std::max(area.rowsTo, top)};
}

// Each merged column's pixel, line by line in the tree's order.
class MergedColumns {
 public:
  MergedColumns(const MergedArea& area, const DeviceMapping& m, const Color& colour)
      : area_(area),
        m_(m),
        // Opaque: the components alone, which is what the blends take.
        source_(solidSourcePixel({colour.r, colour.g, colour.b, 1}) & 0xFFFFFF),
        firstColumn_(static_cast<std::int64_t>(area.columnsFrom)),
        columns_(static_cast<std::size_t>(area.columnsTo - area.columnsFrom)) {}

  void add(const Line& line) {
    if (farOut(line)) return;
    const auto [left, right] = boxOf(line);
    const std::int64_t from = std::max(left >> 8, firstColumn_);
    const std::int64_t to = std::min((right + 255) >> 8, end());
    for (std::int64_t c = from; c < to; ++c) {
      const std::int64_t covered = std::min(right, (c + 1) * 256) - std::max(left, c * 256);
      if (covered <= 0) continue;
      Column& column = columns_[static_cast<std::size_t>(c - firstColumn_)];
      if (covered >= 256) {
        column = {true, source_};
      } else if (column.whole) {
        column.pixel = blend(source_, static_cast<std::uint32_t>(covered), column.pixel);
      }
    }
  }

  // Whether the line reaches a column left out of the merge, and so is stroked whole.
  bool strokedWhole(const Line& line) const {
    if (farOut(line)) return true;
    const auto [left, right] = boxOf(line);
    for (std::int64_t c = left >> 8; c < (right + 255) >> 8; ++c) {
      if (c < firstColumn_ || c >= end() ||
          !columns_[static_cast<std::size_t>(c - firstColumn_)].whole) {
        return true;
      }
    }
    return false;
  }

  // How many boxes fill() draws.
  std::size_t boxCount() const {
    std::size_t count = 0;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      const bool starts = columns_[c].whole && (c == 0 || !columns_[c - 1].whole ||
                                                columns_[c - 1].pixel != columns_[c].pixel);
      count += starts;
    }
    return count;
  }

  // The merged rows, a box for each stretch of columns of one pixel.
  void fill(Canvas& canvas) const {
    std::vector<Box> boxes;
    for (std::size_t c = 0; c < columns_.size();) {
      if (!columns_[c].whole) {
        ++c;
        continue;
      }
      const std::uint32_t pixel = columns_[c].pixel;
      std::size_t next = c + 1;
      while (next < columns_.size() && columns_[next].whole && columns_[next].pixel == pixel) {
        ++next;
      }
      boxes.assign(
          1,
          Box{static_cast<double>(firstColumn_ + static_cast<std::int64_t>(c)), area_.rowsFrom,
              static_cast<double>(firstColumn_ + static_cast<std::int64_t>(next)), area_.rowsTo});
      canvas.fillDeviceBoxes(boxes, Rgba{(pixel >> 16 & 255) / 255.0, (pixel >> 8 & 255) / 255.0,
                                         (pixel & 255) / 255.0, 1});
      c = next;
    }
  }

 private:
  struct Column {
    bool whole = false;  // some line has covered it whole: `pixel` holds its value
    std::uint32_t pixel = 0;
  };
  std::int64_t end() const { return firstColumn_ + static_cast<std::int64_t>(columns_.size()); }
  double deviceX(const Line& line) const { return line.points()[0].x * m_.scaleX + m_.offsetX; }
  bool farOut(const Line& line) const { return !(std::fabs(deviceX(line)) < kFixedReach); }
  std::pair<std::int64_t, std::int64_t> boxOf(const Line& line) const {
    const std::int64_t centre = toFixed(deviceX(line));
    return {centre - area_.half, centre + area_.half};
  }

  MergedArea area_;
  DeviceMapping m_;
  std::uint32_t source_;
  std::int64_t firstColumn_;
  std::vector<Column> columns_;
};

// The line over the rows above and below the merged ones: its own path within `reach`, cut
// at the merged rows' edges (cutTop and cutBottom, in the line's space), one piece a side.
void strokeOutsideMergedRows(Canvas& canvas, const Line& line, const OuterRows& outer,
                             const Box& reach, double cutTop, double cutBottom, bool flipped) {
  const auto p = line.points();
  const std::optional<Segment> piece = clipSegment({p[0], p[1]}, reach);
  if (!piece) return;
  const double x = p[0].x;
  const double upper = std::min(piece->from.y, piece->to.y);
  const double lower = std::max(piece->from.y, piece->to.y);
  const Point stroke[4] = {
      {x, upper}, {x, std::min(cutTop, cutBottom)}, {x, std::max(cutTop, cutBottom)}, {x, lower}};
  const PolylinePiece above{0, 2}, below{2, 2};
  PolylinePiece pieces[2];
  std::size_t count = 0;
  if (flipped ? outer.below : outer.above) pieces[count++] = above;
  if (flipped ? outer.above : outer.below) pieces[count++] = below;
  canvas.strokePolyline(stroke, std::span(pieces, count), line.strokeWidth, line.strokeColor, 1);
}

}  // namespace

std::size_t DrawingWalk::drawColumnLineRun(Canvas& canvas, Children children, std::size_t first,
                                           Frame& frame) const {
  if (!canvas.holdsPixels()) return first;
  const LineRun run = lineRunFrom(children, first);
  if (run.lines < 2) return first;
  if (drawMergedColumnLines(canvas, children, first, run.end, frame)) return run.end;
  // As drawChildren would draw them, in one pass: looked for again from each of its lines, a
  // run of a quarter of a million lines would be walked that many times over.
  for (std::size_t i = first; i < run.end;) {
    drawLine(canvas, static_cast<const Line&>(*children[i]), frame);
    ++i;
    if (i < run.end && children[i]->kind() == ObjectKind::Text) {
      startTextStretch(frame);
      while (i < run.end && children[i]->kind() == ObjectKind::Text) {
        i = drawTextRun(canvas, children, i, frame);
      }
    }
  }
  return run.end;
}

bool DrawingWalk::drawMergedColumnLines(Canvas& canvas, Children children, std::size_t first,
                                        std::size_t end, Frame& frame) const {
  const LineRun run{columnLine(*children[first]), end, 0};
  const std::optional<bool> onPixels = canvas.clipOnWholePixels();
  const std::optional<DeviceMapping> mapping = canvas.deviceMapping();
  if (!onPixels || !mapping) return false;
  const DeviceMapping& m = *mapping;
  const bool ownFonts = canvas.drawsTextsWithItsOwnFonts();
  const std::optional<MergedArea> area =
      mergedAreaOf(children, run, first, m, *onPixels, !ownFonts);
  if (!area) return false;
  const OuterRows outer = outerRowsOf(*run.lead, *area, m);
  if (ownFonts && (outer.above || outer.below)) return false;

  const Color& colour = run.lead->strokeColor;
  MergedColumns columns(*area, m, colour);
  for (std::size_t i = first; i < run.end; ++i) {
    if (const Line* line = columnLine(*children[i])) columns.add(*line);
  }
  // Lines a few pixels apart each reach columns left out, so each is stroked whole and its
  // columns filled again: the merge pays only where it leaves out more lines than it fills
  // boxes.
  std::size_t merged = 0;
  for (std::size_t i = first; i < run.end; ++i) {
    const Line* line = columnLine(*children[i]);
    if (line && !columns.strokedWhole(*line)) ++merged;
  }
  if (merged <= columns.boxCount()) return false;

  // In the tree's order: each line over the rows outside the merged ones, or whole, then its
  // texts (on a canvas with fonts of its own, after the merged rows). The pieces are the
  // line's own path cut at rows on whole pixels, so that each row they reach takes the
  // coverage it took from the whole line; a piece with no rows that can show is left out.
  const double margin = 5.0 * run.lead->strokeWidth + 1;
  const Box reach = grown(visibleOf(frame), margin);
  const double cutTop = (area->rowsFrom - m.offsetY) / m.scaleY;
  const double cutBottom = (area->rowsTo - m.offsetY) / m.scaleY;
  std::vector<std::size_t> textsAfter;  // where each stretch of texts among the lines starts
  for (std::size_t i = first; i < run.end;) {
    const Line& line = *columnLine(*children[i]);
    if (columns.strokedWhole(line)) {
      drawLine(canvas, line, frame);
    } else if ((outer.above || outer.below) &&
               overlaps(grown(line.localBox(), margin), visibleOf(frame))) {
      strokeOutsideMergedRows(canvas, line, outer, reach, cutTop, cutBottom, m.scaleY < 0);
    }
    ++i;
    if (i < run.end && children[i]->kind() == ObjectKind::Text) {
      if (ownFonts) {
        textsAfter.push_back(i);
        while (i < run.end && children[i]->kind() == ObjectKind::Text) ++i;
        continue;
      }
      startTextStretch(frame);
      while (i < run.end && children[i]->kind() == ObjectKind::Text) {
        i = drawTextRun(canvas, children, i, frame);
      }
    }
  }
  columns.fill(canvas);
  // Drawn one after the other, the texts are one stretch: those packed denser than the
  // pixels are left out, as among any sibling texts.
  if (!textsAfter.empty()) startTextStretch(frame);
  for (std::size_t at : textsAfter) {
    while (at < run.end && children[at]->kind() == ObjectKind::Text) {
      at = drawTextRun(canvas, children, at, frame);
    }
  }
  return true;
}

}  // namespace chartview
