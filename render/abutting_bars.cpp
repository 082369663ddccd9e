// Here: rectangles gathered into runs of one paint, the columns where edges of different runs
// meet counted, each run filled as one path less those columns, and each shared column
// composed as an image one pixel wide.

#include "render/abutting_bars.h"

#include <algorithm>
#include <cmath>

#include "render/colour_bytes.h"

namespace chartview {

namespace {

constexpr std::uint32_t kNoRun = 0xFFFFFFFF, kShared = 0xFFFFFFFE;
// Device pixels within which two edges are taken as one.
constexpr double kSameEdge = 1e-6;

}  // namespace

std::optional<AbuttingBars> AbuttingBars::ifAxisAligned(const Canvas& canvas, const Box& visible) {
  const std::optional<DeviceMapping> device = canvas.deviceMapping();
  if (!device) return std::nullopt;
  AbuttingBars bars;
  bars.device_ = *device;
  bars.visible_ = visible;
  // A vector target gets each run as one path too, but no pixels of ours: its viewer
  // rasterises the shared columns.
  bars.exact_ = canvas.holdsPixels();
  bars.oneShape_ = canvas.fillsBoxesAsOneShape();
  const double x0 = device->clip.xMin, y0 = device->clip.yMin, x1 = device->clip.xMax,
               y1 = device->clip.yMax;
  const auto userX = [&](double x) { return (x - device->offsetX) / device->scaleX; };
  const auto userY = [&](double y) { return (y - device->offsetY) / device->scaleY; };
  bars.inner_ = Box::spanning(userX(x0 + 1), userY(y0 + 1), userX(x1 - 1) - userX(x0 + 1),
                              userY(y1 - 1) - userY(y0 + 1));
  if (x1 - x0 <= 2 || y1 - y0 <= 2) bars.inner_ = Box{};
  if (bars.exact_ && x1 > x0 && y1 > y0) {
    bars.firstColumn_ = static_cast<std::int64_t>(std::floor(x0));
    bars.columns_.assign(static_cast<std::size_t>(std::ceil(x1) - std::floor(x0)),
                         ColumnEdges{kNoRun, 0});
  }
  return bars;
}

bool AbuttingBars::wide(const RectShape& rect) const {
  return !(rect.strokeWidth > 0) && std::abs(rect.width * device_.scaleX) >= 1;
}

bool AbuttingBars::sameRun(const Placed& a, const Placed& b) const {
  if (!oneShape_) return false;
  if (a.opacity != b.opacity || !(a.fill == b.fill)) return false;
  // A gradient spans its own rectangle: one pattern serves rectangles of one height only.
  return a.fill.kind == Paint::Kind::Solid ||
         (a.box.yMin == b.box.yMin && a.box.yMax == b.box.yMax);
}

void AbuttingBars::add(const RectShape& rect, double opacity) {
  if (!(opacity > 0)) return;
  const Paint& fill = rect.fill;
  const Box box = rect.box();
  if (fill.kind == Paint::Kind::None || !isFinite(box) || !(box.width() > 0) ||
      !(box.height() > 0) || !isFinite(fill.top) || !isFinite(fill.bottom)) {
    return;
  }
  // What a lone rectangle would fill: the part of it inside the visible box. One wholly
  // outside shows nothing.
  const Box shown{std::max(box.xMin, visible_.xMin), std::max(box.yMin, visible_.yMin),
                  std::min(box.xMax, visible_.xMax), std::min(box.yMax, visible_.yMax)};
  if (!(shown.width() > 0) || !(shown.height() > 0)) return;
  Placed p{shown,
           box,
           box.xMin * device_.scaleX + device_.offsetX,
           box.xMax * device_.scaleX + device_.offsetX,
           box.yMin * device_.scaleY + device_.offsetY,
           box.yMax * device_.scaleY + device_.offsetY,
           fill,
           opacity,
           0};
  if (p.left > p.right) std::swap(p.left, p.right);
  if (p.top > p.bottom) std::swap(p.top, p.bottom);
  if (!placed_.empty()) {
    const Placed& last = placed_.back();
    p.run = sameRun(last, p) ? last.run : last.run + 1;
  }
  placed_.push_back(p);
}

AbuttingBars::ColumnEdges* AbuttingBars::edgesOf(std::int64_t column) {
  const std::int64_t i = column - firstColumn_;
  if (i < 0 || i >= static_cast<std::int64_t>(columns_.size())) return nullptr;
  return &columns_[static_cast<std::size_t>(i)];
}

void AbuttingBars::countEdge(std::int64_t column, std::uint32_t run) {
  ColumnEdges* edges = edgesOf(column);
  if (!edges) return;
  if (edges->count++ == 0) {
    edges->run = run;
  } else if (edges->run != run) {
    edges->run = kShared;
  }
}

bool AbuttingBars::shared(std::int64_t column) {
  const ColumnEdges* edges = edgesOf(column);
  return edges && edges->run == kShared;
}

bool AbuttingBars::edgesMeet(std::int64_t column) {
  const ColumnEdges* edges = edgesOf(column);
  return edges && edges->count > 1;
}

void AbuttingBars::draw(Canvas& canvas) {
  if (placed_.empty()) return;
  if (exact_) {
    // Device coordinates stay far inside the range of a 64-bit integer: Cairo's own
    // fixed-point coordinates hold ±2^23 only, and no edge beyond the clip is counted.
    for (const Placed& p : placed_) {
      const double leftColumn = std::floor(p.left), rightColumn = std::floor(p.right);
      if (p.left > leftColumn) countEdge(static_cast<std::int64_t>(leftColumn), p.run);
      if (p.right > rightColumn) countEdge(static_cast<std::int64_t>(rightColumn), p.run);
    }
  }
  fillRuns(canvas);
  if (!pieces_.empty()) composeSharedColumns(canvas);
  placed_.clear();
  pieces_.clear();
  std::fill(columns_.begin(), columns_.end(), ColumnEdges{kNoRun, 0});
}

bool AbuttingBars::canvasPart(const Placed& p, Box& part) {
  part = p.shown;
  const double leftColumn = std::floor(p.left), rightColumn = std::floor(p.right);
  const bool cutLeft = p.left > leftColumn && shared(static_cast<std::int64_t>(leftColumn));
  const bool cutRight = p.right > rightColumn && shared(static_cast<std::int64_t>(rightColumn));
  if (!cutLeft && !cutRight) return true;
  const auto piece = [&](double column, double width) {
    const double top = std::max(p.top, device_.clip.yMin),
                 bottom = std::min(p.bottom, device_.clip.yMax);
    if (!(bottom > top) || !(width > 0)) return;
    const Paint& fill = p.fill;
    const Rgba topColour = premultiplied(fill.top, p.opacity);
    const Rgba bottomColour =
        fill.kind == Paint::Kind::Gradient ? premultiplied(fill.bottom, p.opacity) : topColour;
    pieces_.push_back({static_cast<std::int64_t>(column), width, top, bottom, topColour,
                       bottomColour, p.box.yMin * device_.scaleY + device_.offsetY,
                       p.box.yMax * device_.scaleY + device_.offsetY});
  };
  if (cutLeft) piece(leftColumn, std::min(p.right, leftColumn + 1) - p.left);
  if (cutRight && rightColumn != leftColumn) piece(rightColumn, p.right - rightColumn);
  // The rest goes to the canvas, from and to whole pixel columns where cut.
  const double from = cutLeft ? leftColumn + 1 : p.left;
  const double to = cutRight ? rightColumn : p.right;
  if (!(to > from)) return false;
  const double userFrom = (from - device_.offsetX) / device_.scaleX,
               userTo = (to - device_.offsetX) / device_.scaleX;
  const bool flipped = device_.scaleX < 0;
  if (cutLeft) {
    if (flipped) {
      part.xMax = std::min(part.xMax, userFrom);
    } else {
      part.xMin = std::max(part.xMin, userFrom);
    }
  }
  if (cutRight) {
    if (flipped) {
      part.xMin = std::max(part.xMin, userTo);
    } else {
      part.xMax = std::min(part.xMax, userTo);
    }
  }
  return part.width() > 0;
}

void AbuttingBars::addToPaths(const Placed& p, const Box& part) {
  // Where a fill crosses the border of a clip that lies between pixels, Cairo works the
  // whole fill out against the clip, and then what neighbours cover of a pixel no longer
  // quite adds up (the sum of a seam's two parts comes out a 255th short). Inside the clip's
  // whole pixels it works without the clip and adds up exactly: a rectangle that meets a
  // neighbour inside a column and reaches the border goes in two parts, cut at a pixel edge.
  // One that meets none stays whole, as a lone rectangle is drawn.
  const double leftColumn = std::floor(p.left), rightColumn = std::floor(p.right);
  const bool meeting = (p.left > leftColumn && edgesMeet(static_cast<std::int64_t>(leftColumn))) ||
                       (p.right > rightColumn && edgesMeet(static_cast<std::int64_t>(rightColumn)));
  const Box& in = inner_;
  const bool inside =
      part.xMin >= in.xMin && part.xMax <= in.xMax && part.yMin >= in.yMin && part.yMax <= in.yMax;
  if (inside || !meeting || in.empty()) {
    (inside ? innerPath_ : borderPath_).push_back(part);
    return;
  }
  const Box middle{std::max(part.xMin, in.xMin), std::max(part.yMin, in.yMin),
                   std::min(part.xMax, in.xMax), std::min(part.yMax, in.yMax)};
  if (!(middle.width() > 0) || !(middle.height() > 0)) {
    borderPath_.push_back(part);
    return;
  }
  innerPath_.push_back(middle);
  // The rest around it: the rows above and below, then the sides of the middle's rows.
  if (part.yMin < middle.yMin) {
    borderPath_.push_back({part.xMin, part.yMin, part.xMax, middle.yMin});
  }
  if (middle.yMax < part.yMax) {
    borderPath_.push_back({part.xMin, middle.yMax, part.xMax, part.yMax});
  }
  if (part.xMin < middle.xMin) {
    borderPath_.push_back({part.xMin, middle.yMin, middle.xMin, middle.yMax});
  }
  if (middle.xMax < part.xMax) {
    borderPath_.push_back({middle.xMax, middle.yMin, part.xMax, middle.yMax});
  }
}

void AbuttingBars::fillRuns(Canvas& canvas) {
  const std::size_t count = placed_.size();
  for (std::size_t first = 0; first < count;) {
    const Placed& lead = placed_[first];
    std::size_t end = first;
    for (; end < count && placed_[end].run == lead.run; ++end) {
      const Placed& p = placed_[end];
      Box part;
      if (!canvasPart(p, part)) continue;
      // A neighbour's edge worked out from its own position may miss this one's by a
      // rounding error, which Cairo's fixed-point coordinates can turn into a 256th of a
      // pixel of gap: the two take the same number.
      if (end + 1 < count && placed_[end + 1].run == lead.run) {
        const Placed& next = placed_[end + 1];
        const bool leftToRight = device_.scaleX > 0;
        if (std::abs(p.right - next.left) < kSameEdge) {
          (leftToRight ? part.xMax : part.xMin) = leftToRight ? next.shown.xMin : next.shown.xMax;
        } else if (std::abs(p.left - next.right) < kSameEdge) {
          (leftToRight ? part.xMin : part.xMax) = leftToRight ? next.shown.xMax : next.shown.xMin;
        }
      }
      addToPaths(p, part);
    }
    fillRun(canvas, lead);
    first = end;
  }
}

void AbuttingBars::fillRun(Canvas& canvas, const Placed& lead) {
  // A gradient is placed as a lone rectangle places it: from the corner of its shown part.
  const Fill fill{&lead.fill, lead.opacity, lead.box, lead.shown};
  for (std::vector<Box>* path : {&innerPath_, &borderPath_}) {
    if (path->empty()) continue;
    canvas.fillBoxes(*path, fill);
    path->clear();
  }
}

void AbuttingBars::composeSharedColumns(Canvas& canvas) {
  std::stable_sort(pieces_.begin(), pieces_.end(),
                   [](const Piece& a, const Piece& b) { return a.column < b.column; });
  for (std::size_t first = 0; first < pieces_.size();) {
    const std::int64_t column = pieces_[first].column;
    std::size_t end = first;
    double top = pieces_[first].top, bottom = pieces_[first].bottom;
    for (; end < pieces_.size() && pieces_[end].column == column; ++end) {
      top = std::min(top, pieces_[end].top);
      bottom = std::max(bottom, pieces_[end].bottom);
    }
    // Each pixel of the column: what each piece covers of it, in the piece's colour there
    // (a gradient's at the pixel's centre, where Pixman samples it).
    const double firstRow = std::floor(top);
    const auto rows = static_cast<std::size_t>(std::ceil(bottom) - firstRow);
    rows_.assign(rows, Rgba{});
    for (std::size_t i = first; i < end; ++i) {
      const Piece& piece = pieces_[i];
      for (double row = std::floor(piece.top); row < piece.bottom; ++row) {
        const double cover =
            piece.width * (std::min(piece.bottom, row + 1) - std::max(piece.top, row));
        const double t = gradientFraction(row + 0.5, piece.gradientTop, piece.gradientBottom);
        const Rgba& a = piece.topColour;
        const Rgba& b = piece.bottomColour;
        Rgba& out = rows_[static_cast<std::size_t>(row - firstRow)];
        out.red += cover * (a.red + (b.red - a.red) * t);
        out.green += cover * (a.green + (b.green - a.green) * t);
        out.blue += cover * (a.blue + (b.blue - a.blue) * t);
        out.alpha += cover * (a.alpha + (b.alpha - a.alpha) * t);
      }
    }
    pixels_.resize(rows);
    for (std::size_t r = 0; r < rows; ++r) {
      Rgba c = rows_[r];
      // Rectangles that overlap inside the column cover it once, not more.
      if (c.alpha > 1) c = {c.red / c.alpha, c.green / c.alpha, c.blue / c.alpha, 1};
      const std::uint32_t alpha = nearestByte(c.alpha);
      pixels_[r] = alpha << 24 | std::min(nearestByte(c.red), alpha) << 16 |
                   std::min(nearestByte(c.green), alpha) << 8 |
                   std::min(nearestByte(c.blue), alpha);
    }
    canvas.drawDeviceImage(
        {pixels_.data(), 1, static_cast<int>(rows), 1, static_cast<double>(column), firstRow});
    first = end;
  }
}

}  // namespace chartview
