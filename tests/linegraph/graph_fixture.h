#pragma once

// A line graph on its own platform, its container on the stage, its log recorded.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/built_in_text.h"
#include "linegraph/line_graph.h"
#include "platform/tree_dump.h"

namespace chartview::testing {

class GraphFixture {
 public:
  // 640 by 960 of content gives the default container of 640 by 860.
  GraphFixture() : platform(environment(), fonts_), graph(platform) {
    // Both callbacks capture this, so the fixture must stay at one address.
    platform.log.setSink([this](std::string_view line) { log.emplace_back(line); });
    graph.addMarkerTouchListener(
        [this](const MarkerTouch& touch) { touched.push_back(touch.value); });
  }

  Container* build(const LineParams& params = {}) {
    std::unique_ptr<Container> made = graph.build(&params);
    // A refused build leaves the container pointer at its earlier value.
    if (!made) return nullptr;
    container = &platform.stage.insert(std::move(made));
    return container;
  }

  void drag(Point from, Point to) {
    platform.touch(TouchPhase::Began, from);
    platform.touch(TouchPhase::Moved, to);
    platform.touch(TouchPhase::Ended, to);
  }

  std::string tree() const { return dumpTree(platform.stage, 0); }
  Point offset(const Group& group) const { return {group.x, group.y}; }

  std::vector<std::string> logSince(std::size_t from) const {
    return {log.begin() + static_cast<std::ptrdiff_t>(from), log.end()};
  }

 private:
  static Environment environment() {
    Environment env;
    env.contentWidth = env.viewableContentWidth = 640;
    env.contentHeight = env.viewableContentHeight = 960;
    return env;
  }
  BuiltInText fonts_;

 public:
  Platform platform;
  LineGraph graph;
  Container* container = nullptr;
  std::vector<std::string> log;
  std::vector<double> touched;  // marker values the listener received, in order
};

// The cast is unchecked, so the child at this index must really be a Line.
inline const Line& lineAt(const Group& group, std::size_t index) {
  return static_cast<const Line&>(group.at(index));
}
inline const Text& textAt(const Group& group, std::size_t index) {
  return static_cast<const Text&>(group.at(index));
}

}  // namespace chartview::testing
