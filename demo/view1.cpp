// The screen builds the graph with every field given (everyField), so it draws the defaults at its
// own size whatever a host's record built before.

#include "demo/view1.h"

#include "demo/screen_parts.h"
#include "platform/number_text.h"

namespace chartview {

namespace {

// The component's defaults, but sized to the viewable area rather than the content area.
LineParams lineParams(const Environment& env) {
  LineParams params = everyField(LineSettings{});
  params.containerWidth = env.viewableContentWidth;
  params.containerHeight = env.viewableContentHeight - 100;
  return params;
}

}  // namespace

View1::View1(Platform& platform, LineGraph& graph) : platform_(platform), graph_(graph) {}

void View1::create(Group& view) {
  const LineParams params = lineParams(platform_.env);
  std::unique_ptr<Container> graph = graph_.build(&params);
  const std::weak_ptr<const void> alive = alive_;
  graph_.addMarkerTouchListener([this, alive](const MarkerTouch& touch) {
    if (!alive.expired()) showMarkerValue(touch);
  });
  // A graph the component refused leaves the screen with its buttons only; the log says why.
  if (graph) view.insert(std::move(graph));
  // The band under the graph is free but for the buttons.
  status_ = &demo::addStatusText(platform_, view, demo::betweenTheButtons(platform_.measurer));
  demo::addZoomButtons(
      platform_, alive, [this] { graph_.zoomIn(); }, [this] { graph_.zoomOut(); });
}

void View1::showMarkerValue(const MarkerTouch& touch) {
  if (status_) status_->setText(platform_.measurer, numberText(touch.value));
}

}  // namespace chartview
