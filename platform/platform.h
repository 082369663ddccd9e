#pragma once

// The services one running app gets from its platform. Every app owns one set: two views in
// one process, or two tests, never share any of it.

#include <optional>

#include "platform/display.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/system.h"
#include "platform/timers.h"
#include "platform/touch.h"

namespace chartview {

struct Platform {
  Platform(Environment environment, const TextMeasurer& textMeasurer)
      : env(environment), measurer(textMeasurer) {}
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  Environment env;
  const TextMeasurer& measurer;  // by the host's measure where it gave one, else the view's own
  Stage stage;                   // the top level of the display
  Timers timers;
  EventBus events;
  HostChannel host;
  Log log;
  Random random;
  TouchInput touchInput;
  Scenes scenes{stage, log};

  void touch(TouchPhase phase, Point at) { touchInput.dispatch(stage, phase, at); }
  void touch(TouchInput::PointerId pointer, TouchPhase phase, Point at) {
    touchInput.dispatch(stage, pointer, phase, at);
  }
  // Moves the clock as Timers::advanceTo does, and counts the frames that playing sprites
  // moved on to as changes of the stage. Returns how many timers ran.
  std::size_t advanceTo(double timeMs);
  // The view time at which something next happens by itself: a timer falls due, or a
  // playing sprite shows its next frame. None while nothing would.
  std::optional<double> nextDeadline() const;
  std::int64_t nowSeconds() const { return wallSeconds(env, timers.now()); }
};

}  // namespace chartview
