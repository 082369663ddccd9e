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

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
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

}  // namespace

std::size_t DrawingWalk::drawColumnLineRun(Canvas& canvas, Children children, std::size_t first,
                                           Frame& frame) const {
  const Line* lead = columnLine(*children[first]);
  if (!lead || !canvas.holdsPixels()) return first;
  // The run: lines alike, each followed by any number of texts; it ends after its last line.
  std::size_t end = first, lineCount = 0;
  for (std::size_t i = first; i < children.size();) {
    const Line* line = columnLine(*children[i]);
    if (!line || !sameLook(*lead, *line)) break;
    ++lineCount;
    end = ++i;
    while (i < children.size() && children[i]->kind() == ObjectKind::Text) ++i;
  }
  if (lineCount < 2) return first;
  const std::optional<bool> onPixels = canvas.clipOnWholePixels();
  const std::optional<DeviceMapping> mapping = canvas.deviceMapping();
  if (!onPixels || !mapping) return first;
  const DeviceMapping& m = *mapping;
  const auto deviceY = [&](double y) { return y * m.scaleY + m.offsetY; };
  const auto userY = [&](double y) { return (y - m.offsetY) / m.scaleY; };
  const double halfDevice = std::fabs(m.scaleX * lead->strokeWidth) / 2;
  if (!(halfDevice >= 0.5) || !(halfDevice < 1 << 16)) return first;
  const std::int64_t half = toFixed(halfDevice);

  // The pixels wholly inside the clip: the clip's box rounded out, less its edge pixels
  // where they may be cut.
  const double cut = *onPixels ? 0 : 1;
  const double columnsFrom = m.clip.xMin + cut, columnsTo = m.clip.xMax - cut;
  const double clipRowsFrom = m.clip.yMin + cut, clipRowsTo = m.clip.yMax - cut;
  if (!(columnsTo > columnsFrom) || columnsTo - columnsFrom > 1 << 16) return first;

  // A clip with an edge within a pixel leaves a stroke's coverage as it is where it holds
  // the stroke's bounds (the stroke's box grown by half its width each way, out to whole
  // pixels), and works it out anew, by other roundings, where it cuts them. Only the first
  // is worked out here: every line must lie a pixel inside the clip's rounded-out box, so
  // that the clip's exact edges, which lie within its edge pixels, cannot cut it.
  const auto points = lead->points();
  if (!*onPixels) {
    const double reachOut =
        lead->strokeWidth / 2 * std::max(std::fabs(m.scaleX), std::fabs(m.scaleY)) + 1.0 / 128;
    const double top = std::min(deviceY(points[0].y), deviceY(points[1].y)) - reachOut;
    const double bottom = std::max(deviceY(points[0].y), deviceY(points[1].y)) + reachOut;
    if (!(std::floor(top) >= m.clip.yMin + 1) || !(std::ceil(bottom) <= m.clip.yMax - 1)) {
      return first;
    }
    for (std::size_t i = first; i < end; ++i) {
      const Line* line = columnLine(*children[i]);
      if (!line) continue;
      const double x = line->points()[0].x * m.scaleX + m.offsetX;
      if (!(std::floor(x - reachOut) >= m.clip.xMin + 1) ||
          !(std::ceil(x + reachOut) <= m.clip.xMax - 1)) {
        return first;
      }
    }
  }

  // The rows every line covers whole inside the clip.
  const double lineTop = std::min(deviceY(points[0].y), deviceY(points[1].y));
  const double lineBottom = std::max(deviceY(points[0].y), deviceY(points[1].y));
  const double rowsFrom = std::max(std::ceil(lineTop), clipRowsFrom);
  const double rowsTo = std::min(std::floor(lineBottom), clipRowsTo);
  // The rows the texts among the lines may reach: their ink stays within a font size of
  // their boxes, as the walk's culling takes it.
  double bandTop = std::numeric_limits<double>::infinity(), bandBottom = -bandTop;
  for (std::size_t i = first; i < end; ++i) {
    if (children[i]->kind() != ObjectKind::Text) continue;
    const auto& text = static_cast<const Text&>(*children[i]);
    const Box box = text.localBox();
    const double size = text.fontSize();
    if (!isFinite(box) || !allFinite(size)) continue;
    const Box reach = grown(box, std::max(size, 0.0));
    const double a = deviceY(reach.yMin), b = deviceY(reach.yMax);
    bandTop = std::min(bandTop, std::floor(std::min(a, b)) - 1);
    bandBottom = std::max(bandBottom, std::ceil(std::max(a, b)) + 1);
  }
  double mergedTop = rowsFrom, mergedBottom = rowsTo;
  if (bandTop <= bandBottom && bandTop < rowsTo && bandBottom > rowsFrom) {
    const double aboveTo = std::min(rowsTo, bandTop), belowFrom = std::max(rowsFrom, bandBottom);
    if (aboveTo - rowsFrom >= rowsTo - belowFrom) {
      mergedBottom = aboveTo;
    } else {
      mergedTop = belowFrom;
    }
  }
  if (!(mergedBottom - mergedTop >= 1) || !(std::fabs(mergedTop) < kFixedReach) ||
      !(std::fabs(mergedBottom) < kFixedReach)) {
    return first;
  }

  // Each column's pixel in the merged rows, line by line in the tree's order.
  const Color& colour = lead->strokeColor;
  // Opaque: the components alone, which is what the blends below take.
  const std::uint32_t source = solidSourcePixel({colour.r, colour.g, colour.b, 1}) & 0xFFFFFF;
  struct Column {
    bool whole = false;  // some line has covered it whole: `pixel` holds its value
    std::uint32_t pixel = 0;
  };
  const auto firstColumn = static_cast<std::int64_t>(columnsFrom);
  std::vector<Column> columns(static_cast<std::size_t>(columnsTo - columnsFrom));
  const auto boxOf = [&](const Line& line) {
    const std::int64_t centre = toFixed(line.points()[0].x * m.scaleX + m.offsetX);
    return std::pair{centre - half, centre + half};
  };
  const auto farOut = [&](const Line& line) {
    return !(std::fabs(line.points()[0].x * m.scaleX + m.offsetX) < kFixedReach);
  };
  for (std::size_t i = first; i < end; ++i) {
    const Line* line = columnLine(*children[i]);
    if (!line || farOut(*line)) continue;
    const auto [left, right] = boxOf(*line);
    const std::int64_t from = std::max(left >> 8, firstColumn);
    const std::int64_t to =
        std::min((right + 255) >> 8, firstColumn + static_cast<std::int64_t>(columns.size()));
    for (std::int64_t c = from; c < to; ++c) {
      const std::int64_t covered = std::min(right, (c + 1) * 256) - std::max(left, c * 256);
      if (covered <= 0) continue;
      Column& column = columns[static_cast<std::size_t>(c - firstColumn)];
      if (covered >= 256) {
        column = {true, source};
      } else if (column.whole) {
        column.pixel = blend(source, static_cast<std::uint32_t>(covered), column.pixel);
      }
    }
  }
  // A line that reaches a column left out of the merge is stroked whole.
  const auto strokedWhole = [&](const Line& line) {
    if (farOut(line)) return true;
    const auto [left, right] = boxOf(line);
    for (std::int64_t c = left >> 8; c < (right + 255) >> 8; ++c) {
      const std::int64_t i = c - firstColumn;
      if (i < 0 || i >= static_cast<std::int64_t>(columns.size()) ||
          !columns[static_cast<std::size_t>(i)].whole) {
        return true;
      }
    }
    return false;
  };

  // In the tree's order: each line over the rows outside the merged ones, or whole, then its
  // texts. The pieces are the line's own path cut at rows on whole pixels, so that each row
  // they reach takes the coverage it took from the whole line.
  const double margin = 5.0 * lead->strokeWidth + 1;
  const Box reach = grown(visibleOf(frame), margin);
  const double cutTop = userY(mergedTop), cutBottom = userY(mergedBottom);
  for (std::size_t i = first; i < end;) {
    const Line& line = *columnLine(*children[i]);
    if (strokedWhole(line)) {
      drawLine(canvas, line, frame);
    } else if (overlaps(grown(line.localBox(), margin), visibleOf(frame))) {
      const auto p = line.points();
      if (const std::optional<Segment> piece = clipSegment({p[0], p[1]}, reach)) {
        const double x = p[0].x;
        const double upper = std::min(piece->from.y, piece->to.y);
        const double lower = std::max(piece->from.y, piece->to.y);
        const Point stroke[4] = {{x, upper},
                                 {x, std::min(cutTop, cutBottom)},
                                 {x, std::max(cutTop, cutBottom)},
                                 {x, lower}};
        const PolylinePiece pieces[2] = {{0, 2}, {2, 2}};
        canvas.strokePolyline(stroke, pieces, line.strokeWidth, line.strokeColor, 1);
      }
    }
    ++i;
    if (i < end && children[i]->kind() == ObjectKind::Text) {
      startTextStretch(frame);
      while (i < end && children[i]->kind() == ObjectKind::Text) {
        i = drawTextRun(canvas, children, i, frame);
      }
    }
  }
  // The merged rows, a box for each stretch of columns of one pixel.
  std::vector<Box> boxes;
  for (std::size_t c = 0; c < columns.size();) {
    if (!columns[c].whole) {
      ++c;
      continue;
    }
    const std::uint32_t pixel = columns[c].pixel;
    std::size_t next = c + 1;
    while (next < columns.size() && columns[next].whole && columns[next].pixel == pixel) ++next;
    boxes.assign(
        1, Box{static_cast<double>(firstColumn + static_cast<std::int64_t>(c)), mergedTop,
               static_cast<double>(firstColumn + static_cast<std::int64_t>(next)), mergedBottom});
    canvas.fillDeviceBoxes(boxes, Rgba{(pixel >> 16 & 255) / 255.0, (pixel >> 8 & 255) / 255.0,
                                       (pixel & 255) / 255.0, 1});
    c = next;
  }
  return end;
}

}  // namespace chartview
