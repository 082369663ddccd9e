// The stage counts every change that can alter the picture, and nothing else.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/rect_strip.h"

namespace chartview {
namespace {

// Measures without a font: a character is half the font size wide, so "a" at size 10 is 5 by 10,
// and the tests do not depend on real glyphs.
struct CharWidths : TextMeasurer {
  TextSize measure(std::string_view text, FontKind, double size) const override {
    return {static_cast<double>(text.size()) * size / 2, size};
  }
};

// A stage holding one of each kind of object, inside a container inside a group.
struct Scene {
  // The tree owns the objects. The raw pointers only borrow them and go stale once a test removes
  // or replaces what they point at.
  Scene() {
    group = &stage.insert(std::make_unique<Group>());
    container = &group->insert(std::make_unique<Container>(100, 100));
    rect = &container->insert(std::make_unique<Rect>(10, 10));
    strip = &container->insert(std::make_unique<RectStrip>());
    strip->append(0, 1, 1, Paint::solid({1, 0, 0, 1}));
    line = &container->insert(std::make_unique<Line>(Point{0, 0}, Point{1, 1}));
    text = &container->insert(std::make_unique<Text>(measurer, "a", FontKind::Regular, 10));
    // The sprite sits on the stage itself, beside the group, so a change inside the group has to
    // leave it unmarked.
    sprite = &stage.insert(
        std::make_unique<Sprite>("sheet.png", 10, 10, FrameSequence{"turn", 1, 4, 400, 0}));
  }
  // Members are destroyed in reverse order, so the measurer outlives the stage and the text that
  // was built with it.
  CharWidths measurer;
  Stage stage;
  Group* group;
  Container* container;
  Rect* rect;
  RectStrip* strip;
  Line* line;
  Text* text;
  Sprite* sprite;
};

TEST(ChangeTracking, EverySetterAndEveryChangeOfTheTreeCounts) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
  };
  const Case cases[] = {
      {"x", [](Scene& s) { s.rect->setX(3); }},
      {"y", [](Scene& s) { s.group->setY(3); }},
      {"anchorX", [](Scene& s) { s.text->setAnchorX(0); }},
      {"anchorY", [](Scene& s) { s.line->setAnchorY(0); }},
      {"alpha", [](Scene& s) { s.container->setAlpha(0.5f); }},
      {"the stage's x", [](Scene& s) { s.stage.setX(1); }},
      {"width", [](Scene& s) { s.rect->setWidth(3); }},
      {"height", [](Scene& s) { s.rect->setHeight(-3); }},
      {"fill",
       [](Scene& s) {
         s.rect->setFill(Paint::solid({0, 1, 0, 1}));
       }},
      {"stroke width", [](Scene& s) { s.rect->setStrokeWidth(2); }},
      {"stroke colour",
       [](Scene& s) {
         s.line->setStrokeColor({0, 0, 1, 1});
       }},
      {"line width", [](Scene& s) { s.line->setStrokeWidth(3); }},
      {"a point more",
       [](Scene& s) {
         s.line->append({2, 0});
       }},
      {"text", [](Scene& s) { s.text->setText(s.measurer, "b"); }},
      {"text colour",
       [](Scene& s) {
         s.text->setFill({1, 0, 0, 1});
       }},
      {"a bar more",
       [](Scene& s) {
         s.strip->append(1, 1, 2, Paint::solid({1, 0, 0, 1}));
       }},
      {"a bar placed", [](Scene& s) { s.strip->place(0, 0, 1, 5); }},
      {"all bars placed",
       [](Scene& s) {
         s.strip->placeAll(1, [](std::size_t) { return RectStrip::Placement{0, 1, 5}; });
       }},
      {"the bars placed as a row",
       [](Scene& s) {
         s.strip->placeRow({2, 1}, 1);
       }},
      {"a bar more in the row",
       [](Scene& s) {
         s.strip->placeRow({1, 1}, 1);
         s.strip->append(1, 1, 2, Paint::solid({1, 0, 0, 1}));
       }},
      {"insert", [](Scene& s) { s.group->insert(std::make_unique<Group>()); }},
      {"remove", [](Scene& s) { s.container->remove(*s.line); }},
      {"clear", [](Scene& s) { s.container->clear(); }},
      {"replace", [](Scene& s) { s.container->replace(*s.rect, std::make_unique<Rect>(1, 1)); }},
      {"play", [](Scene& s) { s.sprite->play(0); }},
  };
  for (const Case& c : cases) {
    Scene scene;
    const std::uint64_t before = scene.stage.revision();
    c.change(scene);
    EXPECT_GT(scene.stage.revision(), before) << c.what;
    EXPECT_EQ(scene.stage.lastChange(), scene.stage.revision()) << c.what;
  }
}

TEST(ChangeTracking, WhatChangesNothingOnAStageCountsNothing) {
  Scene scene;
  const std::uint64_t before = scene.stage.revision();
  // The values already there, a name and a touch listener (neither is drawn), a sprite
  // paused that was not playing, an empty group cleared.
  scene.rect->setX(0);
  scene.rect->setWidth(10);
  // A default Paint equals the fill a new Rect starts with, so this is an equal value and not a
  // change.
  scene.rect->setFill(Paint{});
  scene.text->setAnchorX(0.5f);
  scene.rect->setName(std::string("bar"));
  scene.rect->setTouchListener([](const TouchEvent&) { return false; });
  scene.sprite->pause(0);
  scene.group->insert(std::make_unique<Group>()).clear();
  const std::uint64_t afterInsert = scene.stage.revision();
  EXPECT_EQ(afterInsert, before + 1) << "only the insert counted";

  // An object changes freely until it joins a stage; joining counts once.
  auto loose = std::make_unique<Group>();
  // The reference stays good after the group is moved into the stage below: moving a unique_ptr
  // hands over ownership and leaves the object where it is.
  Rect& inside = loose->insert(std::make_unique<Rect>(1, 1));
  inside.setX(5);
  inside.setFill(Paint::solid({0, 0, 1, 1}));
  EXPECT_EQ(scene.stage.revision(), afterInsert);
  Group& joined = scene.container->insert(std::move(loose));
  // Two setters ran on the rect while it was loose, yet the count moves by exactly one: earlier
  // changes are not added up on joining.
  EXPECT_EQ(scene.stage.revision(), afterInsert + 1);
  // A group taken off the stage no longer reports to it.
  std::unique_ptr<DisplayObject> taken = scene.container->release(joined);
  // The baseline is read after the release, so whatever the release itself counts does not matter
  // here. The pointer taken keeps the group, and with it the rect, alive for the setter below.
  const std::uint64_t afterRelease = scene.stage.revision();
  inside.setX(9);
  EXPECT_EQ(scene.stage.revision(), afterRelease);
}

TEST(ChangeTracking, AChangeMarksItsObjectAndEveryGroupAboveIt) {
  Scene scene;
  scene.text->setX(4);
  const std::uint64_t at = scene.stage.revision();
  // The casts give the braced list a single element type; pointers to three different classes
  // would leave none to deduce.
  for (const DisplayObject* o : {static_cast<const DisplayObject*>(scene.text),
                                 static_cast<const DisplayObject*>(scene.container),
                                 static_cast<const DisplayObject*>(scene.group)}) {
    EXPECT_EQ(o->lastChange(), at);
  }
  EXPECT_LT(scene.rect->lastChange(), at) << "a sibling stays";
  EXPECT_LT(scene.sprite->lastChange(), at);
  // The child that takes a removed one's place counts as changed.
  scene.container->remove(*scene.rect);
  // The strip stood right behind the rect and has moved up to its index, so its mark must equal
  // the revision of the removal.
  EXPECT_EQ(scene.strip->lastChange(), scene.stage.revision());
}

// Children placed together count as one change, which marks each that moved, and no other.
TEST(ChangeTracking, ChildrenPlacedTogetherCountOnceAndMarkOnlyWhatMoved) {
  Scene scene;
  Container& c = *scene.container;  // rect, strip, line, text
  const std::uint64_t before = scene.stage.revision();
  const std::uint64_t stripBefore = scene.strip->lastChange();
  // The strip stays where it is; the line and the text move.
  c.placeChildren(1, 3, [&](std::size_t i) {
    const DisplayObject& child = c.at(1 + i);
    return i == 0 ? Point{child.x, child.y} : Point{10.0 * i, -5.0 * i};
  });
  EXPECT_EQ(scene.stage.revision(), before + 1);
  EXPECT_EQ(scene.line->x, 10);
  EXPECT_EQ(scene.text->y, -10);
  for (const DisplayObject* o : {static_cast<const DisplayObject*>(scene.line),
                                 static_cast<const DisplayObject*>(scene.text),
                                 static_cast<const DisplayObject*>(scene.container),
                                 static_cast<const DisplayObject*>(scene.group)}) {
    EXPECT_EQ(o->lastChange(), before + 1);
  }
  EXPECT_EQ(scene.strip->lastChange(), stripBefore);
  EXPECT_LT(scene.rect->lastChange(), before + 1) << "before the range";

  // Placed where they are, nothing counts; a count past the end stops at the last child.
  c.placeChildren(0, 99, [&](std::size_t i) { return Point{c.at(i).x, c.at(i).y}; });
  EXPECT_EQ(scene.stage.revision(), before + 1);
}

// Children changed in one pass count as one change, which marks each that changed, and no
// other; a pass that changes nothing counts nothing.
TEST(ChangeTracking, ChildrenChangedInOnePassCountOnceAndMarkOnlyWhatChanged) {
  Scene scene;
  Container& c = *scene.container;  // rect, strip, line, text
  const std::uint64_t before = scene.stage.revision();
  const std::uint64_t rectBefore = scene.rect->lastChange();
  const std::uint64_t stripBefore = scene.strip->lastChange();
  c.changeChildren([&] {
    scene.line->setEnds({4, 0}, {4, 9});
    scene.text->setX(4);
    scene.text->setFill({0, 1, 0, 1});
    scene.rect->setX(scene.rect->x);  // where it is: no change
  });
  EXPECT_EQ(scene.stage.revision(), before + 1);
  for (const DisplayObject* o : {static_cast<const DisplayObject*>(scene.line),
                                 static_cast<const DisplayObject*>(scene.text),
                                 static_cast<const DisplayObject*>(scene.container),
                                 static_cast<const DisplayObject*>(scene.group),
                                 static_cast<const DisplayObject*>(&scene.stage)}) {
    EXPECT_EQ(o->lastChange(), before + 1);
  }
  EXPECT_EQ(scene.rect->lastChange(), rectBefore);
  EXPECT_EQ(scene.strip->lastChange(), stripBefore);

  c.changeChildren([&] { scene.line->setEnds({4, 0}, {4, 9}); });
  EXPECT_EQ(scene.stage.revision(), before + 1) << "the same ends";
  // After the pass, each change counts on its own again.
  scene.text->setX(5);
  EXPECT_EQ(scene.stage.revision(), before + 2);
  EXPECT_EQ(scene.text->lastChange(), before + 2);
}

// A line's box is kept as points are appended: it must stay the box of all its points.
TEST(ChangeTracking, ALinesBoxIsTheBoxOfAllItsPoints) {
  Line line(std::vector<Point>{{3, 4}, {-1, 9}});
  line.append({7, -2});
  line.append({0, 0});
  const Box box = line.localBox();
  EXPECT_EQ(box.xMin, -1);
  EXPECT_EQ(box.yMin, -2);
  EXPECT_EQ(box.xMax, 7);
  EXPECT_EQ(box.yMax, 9);
}

TEST(ChangeTracking, APlayingSpriteCountsEachNewFrameAndSaysWhenTheNextComes) {
  Scene scene;
  EXPECT_EQ(scene.stage.nextFrameAfter(0), std::nullopt) << "paused";
  scene.sprite->play(0);  // four frames of 100 ms, without end
  std::uint64_t before = scene.stage.revision();
  // The call gets two times and counts a change if a playing sprite shows different frames at
  // them. 0 and 99 both fall in the first 100 ms, while 99 and 100 lie on either side of a frame
  // border.
  scene.stage.frameChanges(0, 99);
  EXPECT_EQ(scene.stage.revision(), before) << "still the first frame";
  scene.stage.frameChanges(99, 100);
  EXPECT_GT(scene.stage.revision(), before);
  before = scene.stage.revision();
  scene.stage.frameChanges(100, 500);
  EXPECT_EQ(scene.stage.revision(), before) << "a whole turn later, the same frame";
  EXPECT_EQ(scene.stage.nextFrameAfter(0), 100);
  // Borders fall on multiples of 100. From 250 the next is 300, but asked at 300 exactly the
  // answer is 400: the time returned is later than the one given, never equal to it.
  EXPECT_EQ(scene.stage.nextFrameAfter(250), 300);
  EXPECT_EQ(scene.stage.nextFrameAfter(300), 400);

  // A sprite deep in a group counts as well, and one off the stage not at all.
  auto deep = std::make_unique<Sprite>("sheet.png", 10, 10, FrameSequence{"once", 1, 2, 100, 1});
  // Started before it joins, so the insert has to add a sprite that is already playing to the
  // counts of the groups above it.
  deep->play(0);
  Sprite& once = scene.container->insert(std::move(deep));
  EXPECT_EQ(scene.group->playingBelow(), 1u);
  // Two frames in 100 ms last 50 ms each, so this sprite changes at 50 and the other at 100; the
  // stage answers with the earlier.
  EXPECT_EQ(scene.stage.nextFrameAfter(10), 50);
  EXPECT_EQ(once.nextFrameAfter(60), std::nullopt) << "its one loop ends on its last frame";
  scene.sprite->pause(60);
  // With one sprite paused and the other resting on its last frame, no further frame is due,
  // although the second one is still in the tree.
  EXPECT_EQ(scene.stage.nextFrameAfter(60), std::nullopt);
  scene.container->remove(once);
  // Removal takes the sprite off the counts of the groups above. It also ends the use of the
  // reference to it, which the tree no longer keeps.
  EXPECT_EQ(scene.stage.playingBelow(), 0u);
}

}  // namespace
}  // namespace chartview
