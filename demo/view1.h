#pragma once

// The line graph's demo screen: the graph over the viewable content area less a 100-unit
// band at the bottom, where the zoom buttons and the status text lie.

#include <memory>

#include "linegraph/curvalo.h"
#include "platform/platform.h"

namespace chartview {

class View1 final : public Screen {
 public:
  View1(Platform& platform, Curvalo& curvalo);

  void create(Group& view) override;
  void show(ScenePhase, Group&) override {}
  void hide(ScenePhase, Group&) override {}
  void destroy(Group&) override {}

  // The zoom buttons' handlers: they act when the touch ends and let it go on.
  bool zoomInButtonPress(const TouchEvent& event);
  bool zoomOutButtonPress(const TouchEvent& event);
  // The label-touch listener: shows the touched point's value.
  void dwdccx(const MarkerTouch& touch);

 private:
  Platform& platform_;
  Curvalo& curvalo_;
  Text* status_ = nullptr;  // owned by the view group
  // The listeners outlive the screen, in the component and on the display.
  std::shared_ptr<const char> alive_ = std::make_shared<const char>(0);
};

}  // namespace chartview
