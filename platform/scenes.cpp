// A scene change runs under a flag that refuses any change a screen's handler asks for meanwhile; a
// screen is made hidden and shown only once it is whole.

#include "platform/scenes.h"

#include <utility>

namespace chartview {

namespace {

// Clears the scene-change flag however the change ends.
class ChangeGuard {
 public:
  explicit ChangeGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~ChangeGuard() { flag_ = false; }
  ChangeGuard(const ChangeGuard&) = delete;
  ChangeGuard& operator=(const ChangeGuard&) = delete;

 private:
  bool& flag_;
};

}  // namespace

std::string_view scenePhaseName(ScenePhase phase) {
  return phase == ScenePhase::Will ? "will" : "did";
}

void Scenes::defineScene(std::string name, Maker make) {
  makers_[std::move(name)] = std::move(make);
}

Group* Scenes::view(std::string_view name) const {
  const auto it = made_.find(name);
  return it == made_.end() ? nullptr : it->second.view;
}

bool Scenes::busy(std::string_view operation, std::string_view name) const {
  if (!changing_) return false;
  log_.write(std::string(operation) + " refused: a scene change is under way (" +
             std::string(name) + ")");
  return true;
}

bool Scenes::gotoScene(std::string_view name) {
  if (busy("gotoScene", name)) return false;
  if (name == current_) return true;
  auto made = made_.find(name);
  if (made == made_.end()) {
    const auto maker = makers_.find(name);
    if (maker == makers_.end()) {
      log_.write("gotoScene ignored: no screen is named " + std::string(name));
      return false;
    }
    // This guard's scope closes before the next one opens: nested, the inner would clear the flag
    // while the outer change still ran.
    const ChangeGuard guard(changing_);
    std::unique_ptr<Screen> screen = maker->second();
    if (!screen) {
      log_.write("gotoScene ignored: the screen " + std::string(name) + " could not be made");
      return false;
    }
    // Made hidden: it comes on only when it is shown.
    auto fresh = std::make_unique<Group>();
    fresh->setAlpha(0);
    Group& view = stage_.insert(std::move(fresh));
    // Entered before "create" runs, so view(name) already finds the group from inside that
    // handler.
    made = made_.emplace(std::string(name), Made{std::move(screen), &view}).first;
    made->second.screen->create(view);
  }
  const ChangeGuard guard(changing_);
  hideCurrent();
  Made& next = made->second;
  next.screen->show(ScenePhase::Will, *next.view);
  next.view->setAlpha(1);
  // Set between the phases: currentScene() is null during "will" and names this screen during
  // "did".
  current_ = made->first;
  next.screen->show(ScenePhase::Did, *next.view);
  return true;
}

void Scenes::hideCurrent() {
  if (current_.empty()) return;
  Made& shown = made_.at(current_);
  shown.screen->hide(ScenePhase::Will, *shown.view);
  shown.view->setAlpha(0);
  current_.clear();
  shown.screen->hide(ScenePhase::Did, *shown.view);
}

bool Scenes::removeScene(std::string_view name) {
  if (busy("removeScene", name)) return false;
  const auto it = made_.find(name);
  if (it == made_.end()) {
    log_.write("removeScene ignored: no screen named " + std::string(name) + " is made");
    return false;
  }
  const ChangeGuard guard(changing_);
  if (current_ == name) hideCurrent();
  it->second.screen->destroy(*it->second.view);
  // Moved out so the screen outlives its map entry and view group; it is destroyed before the
  // guard lets go of the flag.
  Made gone = std::move(it->second);
  made_.erase(it);
  stage_.remove(*gone.view);
  return true;
}

}  // namespace chartview
