#include "cli/window_command.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>

#include "app/chart_layer.h"
#include "app/config.h"
#include "cli/session_command.h"
#include "render/cairo/layered_frame.h"
#include "render/sdl/sdl_window.h"

namespace chartview {

namespace {

constexpr double kFrameMs = 1000.0 / config::kFramesPerSecond;

}  // namespace

int windowCommand(const std::vector<std::string>& args) {
  return runSessionCommand(
      "window", args,
      [](Session& session, const RunOptions& options, std::vector<ScriptEntry>& entries) {
        Platform& platform = session.platform();
        SdlWindow window("chartview", platform.env.contentWidth, platform.env.contentHeight);
        session.start();
        // Frames after a touch on the chart take the chart from the kept layer and draw only the
        // pointer line anew. The stage tells what changed: a frame is drawn only then, or when
        // the window needs its pixels again.
        ChartLayer layer(session.app());
        LayeredFrame frame(session.renderer());

        std::size_t next = 0;
        std::optional<std::uint64_t> shown;  // the stage's revision in the window
        bool exposed = true;
        double lastFrame = -kFrameMs;
        for (;;) {
          const double now = window.nowMs();
          if (options.until && now >= *options.until) return;
          for (; next < entries.size() && entries[next].at <= now; ++next) {
            platform.advanceTo(entries[next].at);
            session.perform(entries[next]);
          }
          platform.advanceTo(now);
          const bool pending = exposed || shown != platform.stage.revision();
          if (pending && now - lastFrame >= kFrameMs) {
            window.present([&](cairo_t* cr) {
              frame.draw(cr, platform.stage, now, layer.revision(), layer.end());
            });
            std::cout.flush();
            shown = platform.stage.revision();
            exposed = false;
            lastFrame = now;
          }
          // Sleep until the next frame that is owed, timer, animation frame or script entry,
          // whichever comes first.
          double wake = now + 250;
          if (exposed || shown != platform.stage.revision())
            wake = std::min(wake, lastFrame + kFrameMs);
          if (const auto due = platform.nextDeadline()) wake = std::min(wake, *due);
          if (next < entries.size()) wake = std::min(wake, entries[next].at);
          const int timeout = static_cast<int>(std::max(1.0, std::ceil(wake - now)));
          for (const WindowInput& input : window.waitForInput(timeout)) {
            switch (input.kind) {
              case WindowInput::Kind::Quit:
                return;
              case WindowInput::Kind::Touch:
                platform.advanceTo(window.nowMs());
                platform.touch(input.phase, input.at);
                break;
              case WindowInput::Kind::Exposed:
                exposed = true;
                break;
            }
          }
        }
      });
}

}  // namespace chartview
