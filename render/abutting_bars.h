#pragma once

// Rectangles of a pixel or wider drawn side by side, so that where two of them meet inside
// a pixel column their coverage adds up.
//
// A rasteriser antialiases each fill on its own: a column that two neighbours share is covered in
// part by the first, blended over what lies beneath, and in part by the second, blended over
// that, so some of the background shows through. A row of bars of one colour then comes out
// with lighter columns wherever an edge falls between pixels. Within one fill, though, Cairo
// adds up what every rectangle of the path covers: neighbours of one paint are filled as one
// path. The columns that rectangles of different paints share are worked out here instead,
// each pixel as the sum of what each rectangle covers of it, in that rectangle's colour; the
// rest of every rectangle goes to the canvas as before. Rectangles that meet no other inside a
// column come out exactly as drawn one by one.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/display.h"
#include "render/canvas.h"
#include "render/device_mapping.h"

namespace chartview {

class AbuttingBars {
 public:
  // Ready to draw rectangles given in the canvas's current user space, where `visible` is
  // the part of it that can show; none when that space is rotated or skewed against the
  // pixel grid.
  static std::optional<AbuttingBars> ifAxisAligned(const Canvas& canvas, const Box& visible);

  // Whether the rectangle is at least a device pixel wide and has nothing but a fill. Its
  // values must be finite.
  bool wide(const RectShape& rect) const;
  // Adds a wide rectangle, drawn at the given opacity, to those drawn next.
  void add(const RectShape& rect, double opacity);
  // Draws the rectangles added since the last draw, in the order added, and starts over.
  void draw(Canvas& canvas);

 private:
  // A rectangle as it will be drawn.
  struct Placed {
    Box shown;  // user space: its box cut to the visible part, as a lone rectangle is filled
    Box box;    // user space: its whole box, which places a gradient
    double left, right, top, bottom;  // device space
    Paint fill;
    double opacity;
    std::uint32_t run;  // rectangles of one run are filled as one path
  };
  // What a rectangle covers of a column that it shares with another run.
  struct Piece {
    std::int64_t column;
    double width;                        // of the column, 0..1
    double top, bottom;                  // device rows
    Rgba topColour, bottomColour;        // premultiplied, at the ends of the gradient; the same
                                         // for a solid
    double gradientTop, gradientBottom;  // device rows where those colours are
  };

  // Per device column of the clip: whose edges fall into it.
  struct ColumnEdges {
    std::uint32_t run;    // the run of the first edge, or kShared once another run's came
    std::uint32_t count;  // edges, of any run
  };

  AbuttingBars() = default;
  bool sameRun(const Placed& a, const Placed& b) const;
  // The column's edges, or none outside the clip.
  ColumnEdges* edgesOf(std::int64_t column);
  // Counts an edge of the run in the column, which is shared once another run's edge falls
  // there too.
  void countEdge(std::int64_t column, std::uint32_t run);
  bool shared(std::int64_t column);
  // Whether two or more edges, of any runs, fall into the column.
  bool edgesMeet(std::int64_t column);
  // The part of the rectangle that the canvas fills: all of its shown part but the columns it
  // shares with another run. Adds the pieces of those columns to pieces_. False when
  // nothing is left.
  bool canvasPart(const Placed& p, Box& part);
  // Adds the part to the run's path, split at the clip's border pixels where needed (below).
  void addToPaths(const Placed& p, const Box& part);
  void fillRuns(Canvas& canvas);
  void fillRun(Canvas& canvas, const Placed& lead);
  void composeSharedColumns(Canvas& canvas);

  DeviceMapping device_;
  Box visible_;
  // In user space, the clip's box less its outermost pixels, which the clip may cover in
  // part only: see addToPaths.
  Box inner_;
  bool oneShape_ = true;  // a run's rectangles are filled as one shape (else each is a run)
  bool exact_ = false;    // the target holds pixels, which the shared columns are worked out in
  std::int64_t firstColumn_ = 0;
  std::vector<Placed> placed_;
  std::vector<ColumnEdges> columns_;
  std::vector<Piece> pieces_;
  // The current run's rectangles: those inside inner_, and those that reach beyond it.
  std::vector<Box> innerPath_, borderPath_;
  std::vector<Rgba> rows_;  // premultiplied
  std::vector<std::uint32_t> pixels_;
};

}  // namespace chartview
