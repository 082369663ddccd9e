// One fault is reported, the first found; the checks run from the container's size to the points.

#include "linegraph/settings_check.h"

#include <cmath>

#include "platform/number_text.h"

namespace chartview {

// The limit itself is accepted, with either sign.
bool isUsableValue(double value) {
  return std::isfinite(value) && std::fabs(value) <= kMaxMagnitude;
}

std::optional<std::string> settingsProblem(const LineSettings& s) {
  const std::string prefix = "rejected line graph settings: ";
  const std::string range = " of magnitude at most " + numberText(kMaxMagnitude);
  const auto finite = [&](double v, const char* name) -> std::optional<std::string> {
    if (isUsableValue(v)) return std::nullopt;
    return prefix + name + " must be a finite number" + range;
  };
  const auto atLeastZero = [&](double v, const char* name) -> std::optional<std::string> {
    // Runs first so that a NaN is reported as not finite; it would also fail the comparison below
    // and be called negative.
    if (auto problem = finite(v, name)) return problem;
    if (v >= 0) return std::nullopt;
    return prefix + name + " must not be negative";
  };
  const auto positive = [&](double v, const char* name) -> std::optional<std::string> {
    if (auto problem = finite(v, name)) return problem;
    if (v > 0) return std::nullopt;
    return prefix + name + " must be greater than 0";
  };

  // The lines name the settings as the graph's records have always named them (labelTextsize,
  // circleSize, circleAndLabelDistance, historylineDiferent, historyLabelFontSize,
  // zoomCoeficient), which logs and the tools that read them match.
  if (auto p = positive(s.containerWidth, "containerWidth")) return p;
  if (auto p = positive(s.containerHeight, "containerHeight")) return p;
  // Margins need only be finite, so a negative one passes, as does a negative label distance
  // below.
  for (const double margin : s.visiblePadding) {
    if (auto p = finite(margin, "visiblePadding")) return p;
  }
  if (auto p = atLeastZero(s.labelFontSize, "labelTextsize")) return p;
  if (auto p = atLeastZero(s.markerSide, "circleSize")) return p;
  if (auto p = finite(s.labelDistance, "circleAndLabelDistance")) return p;
  if (auto p = positive(s.gridSpacing, "historylineDiferent")) return p;
  if (auto p = atLeastZero(s.gridLabelFontSize, "historyLabelFontSize")) return p;
  if (!isUsableZoom(s.zoom)) {
    return prefix + "zoomCoeficient must lie between " + numberText(kMinZoom) + " and " +
           numberText(kMaxZoom);
  }
  // Two x, y pairs are the least that makePolyline can join. An odd count would leave an x without
  // its y.
  if (s.points.size() < 4 || s.points.size() % 2 != 0) {
    return prefix + "points needs an even count of at least four numbers";
  }
  for (const double v : s.points) {
    if (!isUsableValue(v)) return prefix + "points must hold finite numbers" + range;
  }
  return std::nullopt;
}

}  // namespace chartview
