#include "cli/window_command.h"

#include <algorithm>
#include <fstream>
#include <iostream>

#include "app/chart_layer.h"
#include "app/config.h"
#include "cli/session_command.h"
#include "render/cairo/layered_frame.h"
#include "render/sdl/sdl_window.h"

namespace chartview {

namespace {

constexpr double kFrameMs = 1000.0 / config::kFramesPerSecond;

// A playing sprite (the loading indicator) needs a frame at every tick; nothing else moves
// by itself. Sprites live at the top level of the display.
bool animating(const Group& stage) {
  for (const auto& child : stage.children()) {
    if (child->kind() == ObjectKind::Sprite && static_cast<const Sprite&>(*child).playing())
      return true;
  }
  return false;
}

}  // namespace

int windowCommand(const std::vector<std::string>& args) {
  return runSessionCommand(
      "window", args,
      [](Session& session, const RunOptions& options, std::vector<ScriptEntry>& entries) {
        const Environment& env = session.platform().env;
        SdlWindow window("chartview", env.contentWidth, env.contentHeight);
        Timers& timers = session.platform().timers;
        session.start();
        // Frames after a touch on the chart take the chart from the kept layer and draw only the
        // pointer line anew; everything else the session does counts as a change of the chart.
        ChartLayer layer(session.app());
        LayeredFrame frame(session.renderer());

        std::size_t next = 0;
        bool dirty = true;
        double lastFrame = -kFrameMs;
        for (;;) {
          const double now = window.nowMs();
          if (options.until && now >= *options.until) return;
          for (; next < entries.size() && entries[next].at <= now; ++next) {
            timers.advanceTo(entries[next].at);
            session.perform(entries[next]);
            layer.changed();
            dirty = true;
          }
          if (timers.advanceTo(now) > 0) {
            layer.changed();
            dirty = true;
          }
          const bool moving = animating(session.platform().stage);
          if ((dirty || moving) && now - lastFrame >= kFrameMs) {
            window.present([&](cairo_t* cr) {
              frame.draw(cr, session.platform().stage, now, layer.revision(), layer.end());
            });
            std::cout.flush();
            lastFrame = now;
            dirty = false;
          }
          // Sleep until the next frame, timer or script entry, whichever comes first.
          double wake = now + 250;
          if (dirty || moving) wake = std::min(wake, lastFrame + kFrameMs);
          if (const auto due = timers.nextDue()) wake = std::min(wake, *due);
          if (next < entries.size()) wake = std::min(wake, entries[next].at);
          const int timeout = static_cast<int>(std::max(1.0, wake - now));
          for (const WindowInput& input : window.waitForInput(timeout)) {
            if (input.kind == WindowInput::Kind::Quit) return;
            if (input.kind == WindowInput::Kind::Touch) {
              if (timers.advanceTo(window.nowMs()) > 0) layer.changed();
              layer.touch(input.phase, input.at);
            }
            dirty = true;
          }
        }
      });
}

}  // namespace chartview
