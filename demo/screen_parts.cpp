#include "demo/screen_parts.h"

#include <utility>

namespace chartview::demo {

TouchListener whileScreenLives(std::weak_ptr<const void> screenAlive, const Log& log,
                               std::string label, ButtonPress press) {
  return [alive = std::move(screenAlive), &log, label = std::move(label),
          press = std::move(press)](const TouchEvent& event) {
    if (!alive.expired()) return press(event);
    if (event.phase == TouchPhase::Ended) log.write(label + " ignored: its screen is removed");
    return false;
  };
}

Text& addTextButton(Platform& platform, std::string label, Point topLeft, TouchListener onTouch) {
  auto text =
      std::make_unique<Text>(platform.text, std::move(label), FontKind::Regular, kButtonFontSize);
  text->setAnchorX(0);
  text->setAnchorY(0);
  text->setX(topLeft.x);
  text->setY(topLeft.y);
  text->setFill({1, 1, 1, 1});
  text->setTouchListener(std::move(onTouch));
  return platform.stage.insert(std::move(text));
}

StatusPlace betweenTheButtons(const TextMeasurer& measurer) {
  StatusPlace place;
  const double zoomInRight =
      kZoomInAt.x + measurer.measure("ZoomIn", FontKind::Regular, kButtonFontSize).width;
  place.at = {(zoomInRight + kZoomOutAt.x) / 2,
              kZoomInAt.y + (kButtonFontSize - place.fontSize) / 2};
  return place;
}

Text& addStatusText(Platform& platform, Group& view, const StatusPlace& place) {
  auto text =
      std::make_unique<Text>(platform.text, std::string(), FontKind::Regular, place.fontSize);
  text->setAnchorX(place.anchorX);
  text->setAnchorY(0);
  text->setX(place.at.x);
  text->setY(place.at.y);
  text->setFill(Color::rgb255(210, 105, 0));
  return view.insert(std::move(text));
}

}  // namespace chartview::demo
