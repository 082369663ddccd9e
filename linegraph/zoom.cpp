// Zooming: a new factor and a full rebuild of the graph in its start position.

#include <string>

#include "chart/zoom_range.h"
#include "linegraph/line_graph.h"
#include "linegraph/settings_check.h"

namespace chartview {

void LineGraph::zoomIn() {
  zoomTo(settings_.zoom * 2, "zoomIn");
}

void LineGraph::zoomOut() {
  zoomTo(settings_.zoom / 2, "zoomOut");
}

void LineGraph::zoomTo(double factor, const char* operation) {
  const Log& log = platform_.log;
  if (!built()) {
    log.write(std::string(operation) + " ignored: the line graph is not built");
    return;
  }
  if (!isAllowedZoomStep(settings_.zoom, factor)) {
    log.write(zoomRefusal(operation, zoomOutOfRange(settings_.zoom)));
    return;
  }
  settings_.zoom = factor;
  log.write(factor);
  redrawAtZoom();
}

void LineGraph::redrawAtZoom() {
  if (!built()) return;
  // The container, its background, its touch handler and the listeners stay, and so do the
  // markers and labels, moved to their places at the new factor: a label's text and size do
  // not change with the zoom, and measuring a hundred thousand of them again would cost more
  // than all the rest of the frame.
  drawGraph(true);
  returnToStart();
}

}  // namespace chartview
