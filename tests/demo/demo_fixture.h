#pragma once

// An app with the two demo screens defined on its scene manager, its log and host-bound
// events recorded.

#include <string>

#include "demo/view1.h"
#include "demo/view2.h"
#include "platform/tree_dump.h"
#include "support/recording_app.h"

namespace chartview::testing {

inline constexpr Point kZoomIn{30, 945}, kZoomOut{520, 945};

// A device whose viewable area is smaller than its content, so that a size taken from the
// wrong one shows.
inline Environment letterboxedPhone() {
  Environment env = deviceEnvironment(640, 960);
  env.viewableContentWidth = 600;
  env.viewableContentHeight = 900;
  return env;
}

struct DemoApp : RecordingApp {
  explicit DemoApp(Environment env = letterboxedPhone()) : RecordingApp(env) {
    scenes().defineScene("view1",
                         [this] { return std::make_unique<View1>(platform(), app.lineGraph()); });
    scenes().defineScene("view2",
                         [this] { return std::make_unique<View2>(platform(), app.barChart()); });
  }

  Scenes& scenes() { return platform().scenes; }
  void tap(Point at) {
    platform().touch(TouchPhase::Began, at);
    platform().touch(TouchPhase::Ended, at);
  }
  std::string tree() { return dumpTree(platform().stage, platform().timers.now()); }
  // The status text is the screen's only text in its view group.
  const Text& status(const std::string& screen) {
    for (const auto& child : scenes().view(screen)->children()) {
      if (child->kind() == ObjectKind::Text) return static_cast<const Text&>(*child);
    }
    throw std::logic_error("no status text on " + screen);
  }
};

}  // namespace chartview::testing
