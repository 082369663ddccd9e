#pragma once

// The line graph's demo screen: the graph over the viewable content area less a 100-unit
// band at the bottom, where the zoom buttons and the status text lie.

#include <memory>

#include "linegraph/line_graph.h"
#include "platform/platform.h"

namespace chartview {

class View1 final : public Screen {
 public:
  View1(Platform& platform, LineGraph& graph);

  void create(Group& view) override;
  void show(ScenePhase, Group&) override {}
  void hide(ScenePhase, Group&) override {}
  void destroy(Group&) override {}

  // The marker-touch listener: shows the touched point's value.
  void showMarkerValue(const MarkerTouch& touch);

 private:
  Platform& platform_;
  LineGraph& graph_;
  Text* status_ = nullptr;  // owned by the view group
  // The listeners outlive the screen, in the component and on the display.
  std::shared_ptr<const char> alive_ = std::make_shared<const char>(0);
};

}  // namespace chartview
