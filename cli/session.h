#pragma once

// One running app with what a frontend needs around it: the screen it shows, the script
// entries it performs, and where the console log and the host-bound events go.

#include <ostream>
#include <string>

#include "app/app.h"
#include "app/component_calls.h"
#include "cli/script.h"
#include "render/cairo/renderer.h"

namespace chartview {

struct SessionOptions {
  Environment env;
  // "app" (the start-up screen), "linegraph", or a demo screen: "view1" or "view2"
  std::string scene = "app";
  std::string outDir = ".";
};

class Session {
 public:
  // Throws std::invalid_argument for an unknown scene. Without a `log` the console log
  // goes nowhere (and formats nothing).
  Session(const SessionOptions& options, std::ostream* log, std::ostream* hostOut);

  static bool knownScene(const std::string& scene);

  // Shows the scene: the start-up screen runs the app's start-up, a demo screen is gone to
  // through the scene manager.
  void start();
  // Throws ScriptError for an entry this screen cannot perform.
  void check(const ScriptEntry& entry) const;
  // An event's parse goes with the event and leaves the entry.
  void perform(ScriptEntry& entry);

  App& app() { return app_; }
  Platform& platform() { return app_.platform(); }
  const CairoRenderer& renderer() const { return renderer_; }

 private:
  void writeHostEvent(std::string_view event);

  SessionOptions options_;
  App app_;
  CairoRenderer renderer_;
  std::ostream* hostOut_;
  ComponentCalls calls_;
};

}  // namespace chartview
