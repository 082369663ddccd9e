// Here: the buttons as plain texts with a listener, and the place between them: half way from
// ZoomIn's right edge to ZoomOut's left, the status text's height centred on the buttons' line.

#include "demo/screen_parts.h"

#include <string>
#include <utility>

namespace chartview::demo {

namespace {

// Acts on a touch that ends on the button while its screen lives.
TouchListener whenTouchEnds(std::weak_ptr<const void> screenAlive, const Log& log,
                            std::string label, std::function<void()> action) {
  // The weak pointer does not keep the screen alive. The log is held by reference and must outlive
  // the listener.
  return [alive = std::move(screenAlive), &log, label = std::move(label),
          action = std::move(action)](const TouchEvent& event) {
    if (event.phase != TouchPhase::Ended) return false;
    if (alive.expired()) {
      log.write(label + " ignored: its screen is removed");
    } else {
      action();
    }
    return false;
  };
}

void addTextButton(Platform& platform, std::string label, Point topLeft, TouchListener onTouch) {
  auto text = std::make_unique<Text>(platform.measurer, std::move(label), FontKind::Regular,
                                     kButtonFontSize);
  text->setAnchorX(0);
  text->setAnchorY(0);
  text->setX(topLeft.x);
  text->setY(topLeft.y);
  text->setFill({1, 1, 1, 1});
  text->setTouchListener(std::move(onTouch));
  platform.stage.insert(std::move(text));
}

}  // namespace

void addZoomButtons(Platform& platform, std::weak_ptr<const void> screenAlive,
                    std::function<void()> zoomIn, std::function<void()> zoomOut) {
  const Log& log = platform.log;
  // screenAlive is copied here because the second button still needs it; there it can be moved.
  addTextButton(platform, "ZoomIn", kZoomInAt,
                whenTouchEnds(screenAlive, log, "ZoomIn", std::move(zoomIn)));
  addTextButton(platform, "ZoomOut", kZoomOutAt,
                whenTouchEnds(std::move(screenAlive), log, "ZoomOut", std::move(zoomOut)));
}

StatusPlace betweenTheButtons(const TextMeasurer& measurer) {
  StatusPlace place;
  // The gap starts where the measured ZoomIn label ends: if that is 80 and ZoomOut starts at 200,
  // the centre is 140.
  const double zoomInRight =
      kZoomInAt.x + measurer.measure("ZoomIn", FontKind::Regular, kButtonFontSize).width;
  place.at = {(zoomInRight + kZoomOutAt.x) / 2,
              kZoomInAt.y + (kButtonFontSize - place.fontSize) / 2};
  return place;
}

Text& addStatusText(Platform& platform, Group& view, const StatusPlace& place) {
  auto text =
      std::make_unique<Text>(platform.measurer, std::string(), FontKind::Regular, place.fontSize);
  text->setAnchorX(place.anchorX);
  text->setAnchorY(0);
  text->setX(place.at.x);
  text->setY(place.at.y);
  text->setFill(Color::rgb255(210, 105, 0));
  return view.insert(std::move(text));
}

}  // namespace chartview::demo
