#pragma once

// One running app with what a frontend needs around it: the screen it shows, the script
// entries it performs, and where the console log and the host-bound events go.

#include <optional>
#include <ostream>
#include <string>

#include "app/accessible_screen.h"
#include "app/app.h"
#include "app/component_calls.h"
#include "app/keyboard_selection.h"
#include "cli/output_files.h"
#include "cli/script.h"
#include "render/cairo/renderer.h"
#include "view/view_runtime.h"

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
  // The host-bound events go to `hostOut`, if given.
  Session(const SessionOptions& options, std::ostream* log, OutputFile* hostOut);

  static bool knownScene(const std::string& scene);

  // Shows the scene: the start-up screen runs the app's start-up, a demo screen is gone to
  // through the scene manager.
  void start();
  // Throws ScriptError for an entry this screen cannot perform.
  void check(const ScriptEntry& entry) const;
  // Checks the entry first. An event's parse goes with the event and leaves the entry.
  // Throws OutputError when a snapshot or tree cannot be written whole.
  void perform(ScriptEntry& entry);
  // Throws OutputError once the host-bound events or the console log could not be written.
  void checkOutputs() const;

  // Moves the bar chart's selection as a host's select_bar and clear_selection do; a screen
  // without a chart that takes a selection ignores the key.
  void pressKey(SelectionKey key);

  // The chart on screen as a screen reader hears it.
  AccessibleScreen accessibleScreen() const;

  App& app() { return app_; }
  Platform& platform() { return app_.platform(); }
  const CairoRenderer& renderer() const { return runtime_.renderer(); }
  ViewRuntime& runtime() { return runtime_; }

 private:
  void writeHostEvent(std::string_view event);

  SessionOptions options_;
  ViewRuntime runtime_;
  App& app_;
  std::ostream* log_;
  OutputFile* hostOut_;
  std::optional<std::string> hostOutFailure_;
  ComponentCalls calls_;
};

}  // namespace chartview
