#pragma once

// The line graph's settings: the record a caller passes to a build, where every field is
// optional, and the settings the component holds, where every field has its value.

#include <array>
#include <optional>
#include <vector>

namespace chartview {

struct LineSettings {
  double containerWidth = 640, containerHeight = 860;
  std::array<double, 4> visiblePadding{50, 50, 100, 50};  // left, top, right, bottom
  bool scrollsVertically = true;
  bool scrollsHorizontally = true;
  double labelFontSize = 20;
  double markerSide = 20;     // the markers are squares
  double labelDistance = 20;  // from a point to its label's left edge
  double gridSpacing = 50;    // in content units at every zoom
  double gridLabelFontSize = 20;
  std::vector<double> points{100, 40, 160, 840, 170, 250, 250, -650, 900, 200, 1500, -300};
  double zoom = 1;

  bool operator==(const LineSettings&) const = default;

  double paddingLeft() const { return visiblePadding[0]; }
  double paddingTop() const { return visiblePadding[1]; }
  double paddingRight() const { return visiblePadding[2]; }
  double paddingBottom() const { return visiblePadding[3]; }
};

struct LineParams {
  std::optional<double> containerWidth, containerHeight;
  std::optional<std::array<double, 4>> visiblePadding;
  std::optional<bool> scrollsVertically, scrollsHorizontally;
  std::optional<double> labelFontSize, markerSide, labelDistance;
  std::optional<double> gridSpacing, gridLabelFontSize;
  std::optional<std::vector<double>> points;
  std::optional<double> zoom;
};

// The settings with every field that the record carries put in place of the current one.
LineSettings withParams(LineSettings current, const LineParams& params);

// The record that carries every field, each with its value in `settings`: built from it, a
// graph draws as those settings do whatever an earlier build left.
LineParams everyField(const LineSettings& settings);

}  // namespace chartview
