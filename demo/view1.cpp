#include "demo/view1.h"

#include "demo/screen_parts.h"
#include "platform/number_text.h"

namespace chartview {

namespace {

LineParams lineParams(const Environment& env) {
  // The component's defaults, but sized to the viewable area rather than the content area.
  LineParams params;
  params.containerWidth = env.viewableContentWidth;
  params.containerHeight = env.viewableContentHeight - 100;
  params.visiblePadding = {50, 50, 100, 50};
  params.scrollsVertically = true;
  params.scrollsHorizontally = true;
  params.labelFontSize = 20;
  params.markerSide = 20;
  params.labelDistance = 20;
  params.gridSpacing = 50;
  params.gridLabelFontSize = 20;
  params.points = {100, 40, 160, 840, 170, 250, 250, -650, 900, 200, 1500, -300};
  params.zoom = 1;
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
  status_ = &demo::addStatusText(platform_, view, demo::betweenTheButtons(platform_.text));

  const Log& log = platform_.log;
  demo::addTextButton(platform_, "ZoomIn", demo::kZoomInAt,
                      demo::whileScreenLives(alive, log, "ZoomIn", [this](const TouchEvent& e) {
                        return zoomInButtonPress(e);
                      }));
  demo::addTextButton(platform_, "ZoomOut", demo::kZoomOutAt,
                      demo::whileScreenLives(alive, log, "ZoomOut", [this](const TouchEvent& e) {
                        return zoomOutButtonPress(e);
                      }));
}

bool View1::zoomInButtonPress(const TouchEvent& event) {
  if (event.phase == TouchPhase::Ended) graph_.zoomIn();
  return false;
}

bool View1::zoomOutButtonPress(const TouchEvent& event) {
  if (event.phase == TouchPhase::Ended) graph_.zoomOut();
  return false;
}

void View1::showMarkerValue(const MarkerTouch& touch) {
  if (status_) status_->setText(platform_.text, numberText(touch.value));
}

}  // namespace chartview
