// Zooming: a new factor and a full rebuild of the graph in its start position.

#include <string>

#include "linegraph/curvalo.h"
#include "linegraph/settings_check.h"
#include "platform/number_text.h"

namespace chartview {

void Curvalo::zoomIn() {
  zoomTo(settings_.zoomCoeficient * 2, "zoomIn");
}

void Curvalo::zoomOut() {
  zoomTo(settings_.zoomCoeficient / 2, "zoomOut");
}

void Curvalo::zoomTo(double factor, const char* operation) {
  const Log& log = platform_.log;
  if (!built()) {
    log.write(std::string(operation) + " ignored: the line graph is not built");
    return;
  }
  if (!isUsableZoom(factor)) {
    log.write(std::string(operation) + " refused: the zoom factor stays at " +
              numberText(settings_.zoomCoeficient) + ", within " + numberText(kMinZoom) + " to " +
              numberText(kMaxZoom));
    return;
  }
  settings_.zoomCoeficient = factor;
  log.write(factor);
  zoomCurvalo();
}

void Curvalo::zoomCurvalo() {
  if (!built()) return;
  // The container, its background, its touch handler and the listeners stay.
  drawGraph();
  returnToStart();
}

}  // namespace chartview
