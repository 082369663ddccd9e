#include "cli/window_command.h"

#include <algorithm>
#include <fstream>
#include <iostream>

#include "app/chart_layer.h"
#include "app/config.h"
#include "cli/run_command.h"
#include "render/cairo/layered_frame.h"
#include "render/sdl/sdl_window.h"

namespace chartview {

namespace {

constexpr double kFrameMs = 1000.0 / config::kFramesPerSecond;

// A playing sprite (the loading indicator) needs a frame at every tick; nothing else moves
// by itself. Sprites live at the top level of the display.
bool animating(const Group& stage) {
  for (const auto& child : stage.children()) {
    if (child->kind() == ObjectKind::Sprite && static_cast<const Sprite&>(*child).playing()) return true;
  }
  return false;
}

}  // namespace

int windowCommand(const std::vector<std::string>& args) {
  RunOptions options;
  std::vector<ScriptEntry> entries;
  try {
    options = parseRunOptions(args);
    if (options.help) {
      std::cout << kRunUsage;
      return 0;
    }
    if (!Session::knownScene(options.scene)) throw UsageError("unknown scene '" + options.scene + "'");
    entries = readScript(options);
  } catch (const UsageError& e) {
    std::cerr << "chartview window: " << e.what() << '\n' << kRunUsage;
    return 2;
  } catch (const ScriptError& e) {
    std::cerr << "chartview window: script " << e.what() << '\n';
    return 2;
  }
  std::ofstream hostFile;
  if (options.hostOut) {
    hostFile.open(*options.hostOut, std::ios::binary);
    if (!hostFile) {
      std::cerr << "chartview window: cannot write " << *options.hostOut << '\n';
      return 2;
    }
  }

  try {
    Session session(sessionOptions(options), std::cout, options.hostOut ? &hostFile : nullptr);
    for (const ScriptEntry& entry : entries) session.check(entry);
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
      if (options.until && now >= *options.until) break;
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
        if (input.kind == WindowInput::Kind::Quit) {
          std::cout.flush();
          return 0;
        }
        if (input.kind == WindowInput::Kind::Touch) {
          if (timers.advanceTo(window.nowMs()) > 0) layer.changed();
          layer.touch(input.phase, input.at);
        }
        dirty = true;
      }
    }
  } catch (const ScriptError& e) {
    std::cout.flush();
    std::cerr << "chartview window: script " << e.what() << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "chartview window: " << e.what() << '\n';
    return 1;
  }
  std::cout.flush();
  return 0;
}

}  // namespace chartview
