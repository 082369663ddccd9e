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
  take(current.isVeticalScroll, params.isVeticalScroll);
  take(current.isHorizontalScroll, params.isHorizontalScroll);
  take(current.labelTextsize, params.labelTextsize);
  take(current.circleSize, params.circleSize);
  take(current.circleAndLabelDistance, params.circleAndLabelDistance);
  take(current.historylineDiferent, params.historylineDiferent);
  take(current.historyLabelFontSize, params.historyLabelFontSize);
  take(current.points, params.points);
  take(current.zoomCoeficient, params.zoomCoeficient);
  return current;
}

}  // namespace chartview
