#pragma once

// The scene manager: named screens, each with a view group on the stage, made on the first
// visit and shown one at a time.
//
// A screen hears four events: "create" once, when it is first made; "show" and "hide", each
// in phase "will" and then "did", whenever it comes on or goes off; "destroy" when it is
// removed. A hidden screen keeps its view group on the stage at alpha 0: it draws nothing
// and takes no touches, and comes back as it was.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/log.h"

namespace chartview {

enum class ScenePhase { Will, Did };

std::string_view scenePhaseName(ScenePhase phase);

// What a screen does on each scene event. Every screen says what it does for all four, even
// when that is nothing.
class Screen {
 public:
  virtual ~Screen() = default;
  virtual void create(Group& view) = 0;
  virtual void show(ScenePhase phase, Group& view) = 0;
  virtual void hide(ScenePhase phase, Group& view) = 0;
  virtual void destroy(Group& view) = 0;
};

// Screens live from their first visit until they are removed, or until the platform goes.
// The platform outlives the app's components, so a screen's destructor must not reach them.
class Scenes {
 public:
  using Maker = std::function<std::unique_ptr<Screen>()>;

  Scenes(Group& stage, const Log& log) : stage_(stage), log_(log) {}
  Scenes(const Scenes&) = delete;
  Scenes& operator=(const Scenes&) = delete;

  // Names a screen; `make` runs on its first visit. A later definition under the same name
  // serves the visits after the screen is next removed.
  void defineScene(std::string name, Maker make);

  // Makes the screen on its first visit ("create"), hides the current one and shows this
  // one. False, with a log line, for a name that is not defined or while another scene
  // change is under way; going to the current screen does nothing.
  bool gotoScene(std::string_view name);
  // Hides the screen if it is current, sends it "destroy" and removes its view group with
  // all it holds. The next visit makes it anew. False, with a log line, for a screen that is
  // not made or while another scene change is under way.
  bool removeScene(std::string_view name);

  // The screen shown, if any.
  const std::string* currentScene() const { return current_.empty() ? nullptr : &current_; }
  // The view group of a screen that is made; null otherwise.
  Group* view(std::string_view name) const;

 private:
  struct Made {
    std::unique_ptr<Screen> screen;
    Group* view = nullptr;  // owned by the stage
  };
  void hideCurrent();
  // Refuses a nested scene change: a screen's handler may not pull the ground from under
  // the change that called it.
  bool busy(std::string_view operation, std::string_view name) const;

  Group& stage_;
  const Log& log_;
  std::map<std::string, Maker, std::less<>> makers_;
  std::map<std::string, Made, std::less<>> made_;
  std::string current_;
  bool changing_ = false;
};

}  // namespace chartview
