/*
 * Drives the scene manager with screens that write down every call they get, then compares the
 * order of those calls with what a change of scene should cause. A screen is made by its factory
 * on the first visit, kept while hidden, and made again only after it was removed. The notes also
 * carry whether the view was visible at that moment, which pins down when the manager switches it
 * on or off. Touches, refused calls and their log lines are checked through the same fixture.
 */
#include "platform/scenes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/touch.h"

namespace chartview {
namespace {

// Writes each event it hears, with the alpha its view has at that moment.
class RecordingScreen final : public Screen {
 public:
  using Hook = std::function<void()>;
  RecordingScreen(std::string name, std::vector<std::string>& heard, Hook onCreate = {})
      : name_(std::move(name)), heard_(heard), onCreate_(std::move(onCreate)) {}

  void create(Group& view) override {
    note("create", view);
    if (onCreate_) onCreate_();
  }
  void show(ScenePhase phase, Group& view) override {
    note("show " + std::string(scenePhaseName(phase)), view);
  }
  void hide(ScenePhase phase, Group& view) override {
    note("hide " + std::string(scenePhaseName(phase)), view);
  }
  void destroy(Group& view) override { note("destroy", view); }

 private:
  void note(const std::string& event, const Group& view) {
    // The alpha is read during the call, so the note tells on which side of the switch the call
    // came: a shown screen hears "will" while still off and "did" once on.
    heard_.push_back(name_ + " " + event + (view.alpha > 0 ? " (on)" : " (off)"));
  }
  std::string name_;
  std::vector<std::string>& heard_;
  Hook onCreate_;
};

struct SceneFixture {
  SceneFixture() {
    // Log lines are copied into strings, because the sink gets a view of text it does not own.
    log.setSink([this](std::string_view line) { logged.emplace_back(line); });
    for (const char* name : {"a", "b"}) {
      // The name is captured by value, since the loop variable is gone when the factory runs at
      // the first visit.
      scenes.defineScene(name, [this, name] {
        ++made;
        return std::make_unique<RecordingScreen>(name, heard);
      });
    }
  }
  // Hands over the notes and leaves the list empty, so the next expectation covers just the calls
  // made since.
  std::vector<std::string> take() { return std::exchange(heard, {}); }

  Group stage;
  Log log;
  // Members are built in the order they are declared, so the stage and the log must stand before
  // the manager that takes them.
  Scenes scenes{stage, log};
  std::vector<std::string> heard;
  std::vector<std::string> logged;
  int made = 0;
};

using Heard = std::vector<std::string>;

TEST(SceneManager, CreatesOnceHidesTheCurrentShowsTheNextAndDestroysOnRemoval) {
  SceneFixture f;
  ASSERT_TRUE(f.scenes.gotoScene("a"));
  EXPECT_EQ(f.take(), (Heard{"a create (off)", "a show will (off)", "a show did (on)"}));
  ASSERT_TRUE(f.scenes.gotoScene("b"));
  // The next screen is created before the current one is hidden, and shown after that.
  EXPECT_EQ(f.take(), (Heard{"b create (off)", "a hide will (on)", "a hide did (off)",
                             "b show will (off)", "b show did (on)"}));
  ASSERT_TRUE(f.scenes.gotoScene("a"));
  EXPECT_EQ(f.take(), (Heard{"b hide will (on)", "b hide did (off)", "a show will (off)",
                             "a show did (on)"}));
  EXPECT_EQ(f.made, 2);
  EXPECT_EQ(*f.scenes.currentScene(), "a");
  // Going to the screen shown changes nothing.
  ASSERT_TRUE(f.scenes.gotoScene("a"));
  EXPECT_TRUE(f.take().empty());

  ASSERT_TRUE(f.scenes.removeScene("b"));
  // This screen was already hidden, so it is destroyed without hide calls.
  EXPECT_EQ(f.take(), (Heard{"b destroy (off)"}));
  EXPECT_EQ(f.scenes.view("b"), nullptr);
  EXPECT_EQ(f.stage.size(), 1u);
  // The current screen is hidden before it goes; a later visit makes it anew.
  ASSERT_TRUE(f.scenes.removeScene("a"));
  EXPECT_EQ(f.take(), (Heard{"a hide will (on)", "a hide did (off)", "a destroy (off)"}));
  EXPECT_EQ(f.scenes.currentScene(), nullptr);
  EXPECT_EQ(f.stage.size(), 0u);
  ASSERT_TRUE(f.scenes.gotoScene("a"));
  EXPECT_EQ(f.take(), (Heard{"a create (off)", "a show will (off)", "a show did (on)"}));
  EXPECT_EQ(f.made, 3);
  EXPECT_TRUE(f.logged.empty());
}

TEST(SceneManager, AHiddenViewTakesNoTouches) {
  SceneFixture f;
  ASSERT_TRUE(f.scenes.gotoScene("a"));
  auto target = std::make_unique<Rect>(100, 100);
  int touches = 0;
  // The count is raised first, so the result is true and the touch counts as handled.
  target->setTouchListener([&](const TouchEvent&) { return ++touches > 0; });
  f.scenes.view("a")->insert(std::move(target));
  TouchInput input;
  // This touch reaches the target and raises the count to 1. It shows that the point lies on the
  // rectangle, so the second touch can miss it only because the scene changed.
  input.dispatch(f.stage, TouchPhase::Began, {0, 0});
  ASSERT_TRUE(f.scenes.gotoScene("b"));
  input.dispatch(f.stage, TouchPhase::Began, {0, 0});
  EXPECT_EQ(touches, 1);
}

TEST(SceneManager, RefusesUnknownNamesAndChangesFromInsideAChange) {
  SceneFixture f;
  EXPECT_FALSE(f.scenes.gotoScene("c"));
  EXPECT_FALSE(f.scenes.removeScene("a"));  // defined, not made
  // Both start as true, so a false can come only from the calls inside the hook.
  bool nestedGoto = true, nestedRemove = true;
  f.scenes.defineScene("nested", [&] {
    // The hook runs inside create, while the outer change is still under way. Both calls must then
    // be refused, even the removal of the very screen being made.
    return std::make_unique<RecordingScreen>("nested", f.heard, [&] {
      nestedGoto = f.scenes.gotoScene("a");
      nestedRemove = f.scenes.removeScene("nested");
    });
  });
  ASSERT_TRUE(f.scenes.gotoScene("nested"));
  EXPECT_FALSE(nestedGoto);
  EXPECT_FALSE(nestedRemove);
  EXPECT_EQ(*f.scenes.currentScene(), "nested");
  // Counts the factories of a and b alone; zero means that the refused visit did not make screen
  // a.
  EXPECT_EQ(f.made, 0);
  // The name in brackets is the one the refused call asked for, not the change under way: a for
  // the visit, nested for the removal.
  EXPECT_EQ(f.logged, (std::vector<std::string>{
                          "gotoScene ignored: no screen is named c",
                          "removeScene ignored: no screen named a is made",
                          "gotoScene refused: a scene change is under way (a)",
                          "removeScene refused: a scene change is under way (nested)"}));
}

}  // namespace
}  // namespace chartview
