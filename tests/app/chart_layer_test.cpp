// Which part of the stage a frontend may keep drawn, and which touches leave it as it was.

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
    const auto children = recording.platform().stage.children();
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (children[i].get() == object) return i;
    }
    return children.size();
  }

  RecordingApp recording;
  ChartLayer layer{recording.app};
};

TEST_F(ChartLayerTest, TheLayerEndsWithTheChartAndTouchesOnItMoveOnlyThePointer) {
  // The start-up screen takes no touches at all; all of it is the layer.
  EXPECT_EQ(layer.end(), recording.platform().stage.size());
  show(R"({"bars":)" + barsJson({3, 5, 2}) + "}");
  const Container* container = recording.app.barChart().container();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(layer.end(), indexOnStage(container) + 1);

  const std::uint64_t before = layer.revision();
  layer.touch(TouchPhase::Began, {200, 500});
  layer.touch(TouchPhase::Moved, {700, 500});
  const Group& stage = recording.platform().stage;
  ASSERT_EQ(stage.size(), layer.end() + 1) << "the pointer line lies above the layer";
  EXPECT_EQ(stage.at(layer.end()).kind(), ObjectKind::Line);
  layer.touch(TouchPhase::Ended, {700, 500});
  EXPECT_EQ(layer.revision(), before);
  EXPECT_EQ(recording.host.back(), R"({"message":"touch-up"})") << "the touches reached the app";
}

TEST_F(ChartLayerTest, TouchesThatCanReachAnythingElseCountAsChanges) {
  show(R"({"bars":)" + barsJson({3, 5, 2}) + "}");
  auto& other = recording.platform().stage.insert(std::make_unique<Rect>(100, 100));
  other.setTouchListener([](const TouchEvent&) { return false; });
  const std::uint64_t before = layer.revision();
  layer.touch(TouchPhase::Began, {900, 100});
  EXPECT_GT(layer.revision(), before);
  layer.changed();
  EXPECT_GT(layer.revision(), before + 1);
}

}  // namespace
}  // namespace chartview
