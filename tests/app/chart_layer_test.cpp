// Which part of the stage a frontend may keep drawn, and when the stage says it changed.

#include "app/chart_layer.h"

#include <gtest/gtest.h>

#include "tests/support/recording_app.h"

namespace chartview {
namespace {

using testing::barsJson;
using testing::RecordingApp;

class ChartLayerTest : public ::testing::Test {
 protected:
  ChartLayerTest() { recording.app.start(); }
  void show(const std::string& otherKey) {
    recording.send(R"({"otherKey":)" + otherKey + "}");
    recording.advance(200);
  }
  std::size_t indexOnStage(const DisplayObject* object) {
    const auto children = stage().children();
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (children[i].get() == object) return i;
    }
    return children.size();
  }
  Stage& stage() { return recording.platform().stage; }
  void touch(TouchPhase phase, Point at) { recording.platform().touch(phase, at); }

  RecordingApp recording;
  ChartLayer layer{recording.app};
};

TEST_F(ChartLayerTest, TheLayerEndsWithTheChartAndTouchesOnItMoveOnlyThePointer) {
  // The start-up screen takes no touches at all; all of it is the layer.
  EXPECT_EQ(layer.childCount(), stage().size());
  show(R"({"bars":)" + barsJson({3, 5, 2}) + "}");
  const Container* container = recording.app.barChart().container();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(layer.childCount(), indexOnStage(container) + 1);

  const std::uint64_t before = layer.revision();
  const std::uint64_t stageBefore = stage().revision();
  touch(TouchPhase::Began, {200, 500});
  touch(TouchPhase::Moved, {700, 500});
  ASSERT_EQ(stage().size(), layer.childCount() + 1) << "the pointer line lies above the layer";
  EXPECT_EQ(stage().at(layer.childCount()).kind(), ObjectKind::Line);
  touch(TouchPhase::Ended, {700, 500});
  EXPECT_EQ(layer.revision(), before);
  EXPECT_GT(stage().revision(), stageBefore) << "the pointer line is a change of the stage";
  EXPECT_EQ(recording.host.back(), R"({"message":"touch-up"})") << "the touches reached the app";

  recording.app.barChart().zoomIn();
  EXPECT_GT(layer.revision(), before) << "a zoom moves the bars in the layer";
}

TEST_F(ChartLayerTest, ChangesBelowTheChartAndWhatLeavesTheLayerChangeIt) {
  show(R"({"bars":)" + barsJson({3, 5, 2}) + "}");
  // The start-up background lies under the chart. A listener on it that changes nothing
  // leaves the layer as it was; one that fades it changes the layer.
  DisplayObject& background = stage().at(0);
  ASSERT_LT(0u, layer.childCount() - 1) << "the background lies below the chart";
  background.setTouchListener([](const TouchEvent&) { return false; });
  std::uint64_t before = layer.revision();
  touch(TouchPhase::Began, {900, 100});
  touch(TouchPhase::Ended, {900, 100});
  EXPECT_EQ(layer.revision(), before);
  background.setTouchListener([&background](const TouchEvent&) {
    background.setAlpha(0.5f);
    return true;
  });
  touch(TouchPhase::Began, {900, 100});
  EXPECT_GT(layer.revision(), before);

  // The background leaves: the chart moves down the stage and counts as changed.
  before = layer.revision();
  const std::size_t end = layer.childCount();
  stage().remove(background);
  EXPECT_EQ(layer.childCount(), end - 1);
  EXPECT_GT(layer.revision(), before);
}

}  // namespace
}  // namespace chartview
