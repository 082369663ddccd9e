#pragma once

// Rectangles thinner than a device pixel, drawn as one rectangle per pixel column.
//
// Drawn one by one, a million bars on a thousand pixel columns each add a thousandth of a
// pixel's coverage, which rounds to nothing: the chart comes out blank, and slowly. Merged,
// each column shows the tallest extent of the bars that fall into it, in the average of
// their colours weighted by the area each covers there, with an opacity given by how much
// of the column's width they cover. The cost then follows the width of the picture, not
// the number of bars.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/rect_strip.h"
#include "render/canvas.h"
#include "render/device_mapping.h"

namespace chartview {

class ColumnMerge {
 public:
  // Ready to merge rectangles given in the canvas's current user space, within its
  // current clip; none when that space is rotated or skewed against the pixel grid.
  static std::optional<ColumnMerge> ifAxisAligned(const Canvas& canvas);

  // Whether the rectangle is thinner than a device pixel and has nothing but a fill, so
  // that merging loses nothing of it. The rectangle's values must be finite.
  bool thin(const RectShape& rect) const {
    return !(rect.strokeWidth > 0) && std::abs(rect.width * device_.scaleX) < 1;
  }
  // Adds a thin rectangle drawn at the given opacity. A gradient counts with the mean of
  // its two colours, the colour it shows on average over its height.
  void add(const RectShape& rect, double opacity);
  // Adds the strip's rectangles from `first` on while they are thin with finite numbers (the
  // strip's own numbers must be finite); returns the index of the first it did not add.
  std::size_t addThinRun(const RectStrip& strip, std::size_t first, double opacity);
  // Fills the merged columns onto the canvas and starts over.
  void draw(Canvas& canvas);

 private:
  // What rectangles cover of one pixel column: the part of its width, the area and the rows.
  struct Cover {
    // Device rows; they start beyond each other, so that the first rectangle sets both.
    double top = std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();
    double width = 0;  // fraction of the column's width covered, summed
    double area = 0;   // device pixels covered, summed

    // Takes in a rectangle covering `part` of the column's width from `from` down to `to`.
    void add(double part, double from, double to) {
      top = std::min(top, from);
      bottom = std::max(bottom, to);
      width += part;
      area += part * (to - from);
    }
  };
  struct Column {
    Cover cover;
    double red = 0, green = 0, blue = 0, alpha = 0;  // premultiplied, times area
    bool wholeRowsDrawn = false;                     // its whole rows are in the image already

    // Takes in what rectangles of one colour cover of the column.
    void take(const Cover& c, const Rgba& colour) {
      cover.top = std::min(cover.top, c.top);
      cover.bottom = std::max(cover.bottom, c.bottom);
      cover.area += c.area;
      red += colour.red * c.area;
      green += colour.green * c.area;
      blue += colour.blue * c.area;
      alpha += colour.alpha * c.area;
      cover.width += c.width;
    }
    bool shows() const { return cover.area > 0 && alpha > 0; }
    // The rows it covers from edge to edge: none where top is not above bottom.
    std::pair<double, double> wholeRows() const {
      return {std::ceil(cover.top), std::floor(cover.bottom)};
    }
  };
  ColumnMerge() = default;
  void mergeInto(const RectShape& rect, double opacity);
  static bool drawable(const Paint& fill);
  // Makes the paint the last one, with the colour it counts with; false, and nothing changed,
  // for a paint that draws nothing.
  bool usePaint(const Paint& fill, double opacity);
  static Rgba straightColour(const Column& column);
  void drawWholeRowsAsImage(Canvas& canvas);

  DeviceMapping device_;
  int firstColumn_ = 0;
  std::vector<Column> columns_;
  bool anything_ = false;
  // The paint of the last rectangle added, and the colour it counts with.
  Paint lastFill_;
  double lastOpacity_ = -1;
  Rgba lastColour_;
  // The columns' boxes of one colour, their whole rows and their part-covered end rows apart;
  // reused from one draw to the next.
  std::vector<Box> wholeRows_, ends_;
  // The whole rows of each column as drawWholeRowsAsImage lays them out: a pixel for the
  // image's rows `from` up to `to`.
  struct ColumnPixels {
    std::uint32_t pixel;
    std::int32_t from, to;
  };
  std::vector<ColumnPixels> columnPixels_;  // likewise
  // The image's pixels, likewise. Every pixel is written before the image is drawn, so none
  // is cleared first: on a phone's screen a first frame's image is up to seven megabytes.
  std::unique_ptr<std::uint32_t[]> image_;
  std::size_t imagePixels_ = 0;
};

}  // namespace chartview
