// A record merged into the settings, and the settings written back as a record, field by field.

#include "linegraph/line_params.h"

namespace chartview {

namespace {

// Each setting beside the record's field for it: the one list that both directions follow.
template <class Visit>
void eachField(Visit&& visit) {
  visit(&LineSettings::containerWidth, &LineParams::containerWidth);
  visit(&LineSettings::containerHeight, &LineParams::containerHeight);
  visit(&LineSettings::visiblePadding, &LineParams::visiblePadding);
  visit(&LineSettings::scrollsVertically, &LineParams::scrollsVertically);
  visit(&LineSettings::scrollsHorizontally, &LineParams::scrollsHorizontally);
  visit(&LineSettings::labelFontSize, &LineParams::labelFontSize);
  visit(&LineSettings::markerSide, &LineParams::markerSide);
  visit(&LineSettings::labelDistance, &LineParams::labelDistance);
  visit(&LineSettings::gridSpacing, &LineParams::gridSpacing);
  visit(&LineSettings::gridLabelFontSize, &LineParams::gridLabelFontSize);
  visit(&LineSettings::points, &LineParams::points);
  visit(&LineSettings::zoom, &LineParams::zoom);
}

}  // namespace

LineSettings withParams(LineSettings current, const LineParams& params) {
  eachField([&](auto setting, auto field) {
    // Tests whether the field is present, not what it holds, so a false or a 0 in the record still
    // replaces the current setting.
    if (params.*field) current.*setting = *(params.*field);
  });
  return current;
}

LineParams everyField(const LineSettings& settings) {
  LineParams params;
  eachField([&](auto setting, auto field) { params.*field = settings.*setting; });
  return params;
}

}  // namespace chartview
