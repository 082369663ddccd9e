// Appending one point: a segment, a marker and a label more, and a new grid; the rest of the
// drawing and the scroll offset stay.

#include "linegraph/coordinates.h"
#include "linegraph/line_graph.h"
#include "linegraph/settings_check.h"
#include "platform/number_text.h"

namespace chartview {

bool LineGraph::appendData(std::span<const double> data) {
  const Log& log = platform_.log;
  if (!built()) {
    log.write("appendData ignored: the line graph is not built");
    return false;
  }
  if (data.size() != 2) {
    log.write("appendData refused: it takes two numbers, x and y");
    return false;
  }
  const double x = data[0], y = data[1];
  if (!isUsableValue(x) || !isUsableValue(y)) {
    log.write("appendData refused: x and y must be finite numbers of magnitude at most " +
              numberText(kMaxMagnitude));
    return false;
  }

  settings_.points.push_back(x);
  settings_.points.push_back(y);

  const double z = settings_.zoom;
  const Point at = relativeTo(firstPoint_, x * z, y * z);
  if (polyline_) polyline_->append(at);
  groups_.polyline->insert(makeMarker(at, y));
  groups_.polyline->insert(makeLabel(at, x));

  // A build holds two points at least, so the first stays: the extent grows by the new point
  // alone, as a pass over them all would find it.
  extendTo(at);
  // The new grid shows at the present vertical scroll.
  remakeGrid();
  return true;
}

}  // namespace chartview
