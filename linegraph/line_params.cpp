#include "linegraph/line_params.h"

namespace chartview {

namespace {
template <class T>
void take(T& setting, const std::optional<T>& field) {
  if (field) setting = *field;
}
}  // namespace

LineSettings withParams(LineSettings current, const LineParams& params) {
  take(current.containerWidth, params.containerWidth);
  take(current.containerHeight, params.containerHeight);
  take(current.visiblePadding, params.visiblePadding);
  take(current.scrollsVertically, params.scrollsVertically);
  take(current.scrollsHorizontally, params.scrollsHorizontally);
  take(current.labelFontSize, params.labelFontSize);
  take(current.markerSide, params.markerSide);
  take(current.labelDistance, params.labelDistance);
  take(current.gridSpacing, params.gridSpacing);
  take(current.gridLabelFontSize, params.gridLabelFontSize);
  take(current.points, params.points);
  take(current.zoom, params.zoom);
  return current;
}

LineParams everyField(const LineSettings& settings) {
  LineParams params;
  params.containerWidth = settings.containerWidth;
  params.containerHeight = settings.containerHeight;
  params.visiblePadding = settings.visiblePadding;
  params.scrollsVertically = settings.scrollsVertically;
  params.scrollsHorizontally = settings.scrollsHorizontally;
  params.labelFontSize = settings.labelFontSize;
  params.markerSide = settings.markerSide;
  params.labelDistance = settings.labelDistance;
  params.gridSpacing = settings.gridSpacing;
  params.gridLabelFontSize = settings.gridLabelFontSize;
  params.points = settings.points;
  params.zoom = settings.zoom;
  return params;
}

}  // namespace chartview
