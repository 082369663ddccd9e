// The demo screens as the session runner shows them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;

using chartview::testing::RunResult;

RunResult chartviewRun(const std::string& args) {
  return chartview::testing::runChartview("run " + args);
}

fs::path writeScript(const std::string& name, const std::string& text) {
  const fs::path path = fs::temp_directory_path() /
                        ("chartview-demo-" + name + "-" + std::to_string(getpid()) + ".jsonl");
  std::ofstream(path) << text;
  return path;
}

TEST(DemoRun, EachDemoSceneTakesTheZoomCallsAndNoOther) {
  const fs::path zoom = writeScript("zoom", R"({"at":100,"call":"zoomIn"}
{"at":200,"call":"zoomOut"}
)");
  const fs::path append = writeScript("append", R"({"at":100,"call":"appendData","args":[1,2]})");
  for (const char* scene : {"view1", "view2"}) {
    SCOPED_TRACE(scene);
    const RunResult zoomed =
        chartviewRun(std::string("--epoch 0 --scene ") + scene + " --script " + zoom.string());
    ASSERT_EQ(zoomed.exitCode, 0);
    // Zooming in prints 2 and zooming out prints 1, on neighbouring lines. The line break in front
    // keeps a line such as 12 from matching.
    EXPECT_NE(zoomed.out.find("\n2\n1\n"), std::string::npos) << zoomed.out;
    EXPECT_EQ(
        chartviewRun(std::string("--scene ") + scene + " --script " + append.string()).exitCode, 2);
  }
  fs::remove(zoom);
  fs::remove(append);
}

TEST(DemoRun, TheAppsBarChartTakesOneValueToAppendAndCallsCheckTheirArguments) {
  const fs::path append = writeScript("app-append", R"({"at":0,"event":"barChartSetData"}
{"at":300,"call":"appendData","args":[7]}
)");
  const RunResult appended = chartviewRun("--epoch 0 --until 400 --script " + append.string());
  ASSERT_EQ(appended.exitCode, 0);
  // The lines that refuse or ignore an append begin with the method's name, so its absence from
  // the output means that the value was taken.
  EXPECT_EQ(appended.out.find("appendData"), std::string::npos) << "refused: " << appended.out;
  const auto builds = [&] {
    std::size_t count = 0;
    // Stepping one past each match keeps the search from finding the same one forever.
    for (std::size_t at = 0;
         (at = appended.out.find("entering getBarChart", at)) != std::string::npos; ++at) {
      ++count;
    }
    return count;
  };
  // The event at 0 builds the chart and the append at 300 builds it again, both before the run
  // stops at 400.
  EXPECT_EQ(builds(), 2u) << "the first chart, and again with the bar appended";

  struct Case {
    const char* scene;
    const char* entry;
  };
  // Each entry is a whole script with one argument too many: two values where an append takes one,
  // or one value for a zoom call that takes none. The run must end with exit code 2.
  for (const Case& c : {Case{"app", R"({"at":1,"call":"appendData","args":[1,2]})"},
                        Case{"app", R"({"at":1,"call":"zoomIn","args":[2]})"},
                        Case{"linegraph", R"({"at":1,"call":"zoomOut","args":[1]})"}}) {
    const fs::path script = writeScript("bad-args", c.entry);
    const RunResult run =
        chartviewRun(std::string("--scene ") + c.scene + " --script " + script.string());
    EXPECT_EQ(run.exitCode, 2) << c.entry;
    fs::remove(script);
  }
  fs::remove(append);
}

TEST(DemoRun, AContentTooSmallForTheLineGraphLeavesItUndrawnAndTheRunWhole) {
  for (const char* scene : {"linegraph", "view1", "view2"}) {
    SCOPED_TRACE(scene);
    const RunResult run =
        chartviewRun(std::string("--epoch 0 --size 640x50 --until 4100 --scene ") + scene);
    EXPECT_EQ(run.exitCode, 0);
    // The bar chart's screen, view2, has no line graph to reject, so the message must be missing
    // there and present for the other two. Comparing with the flag checks both directions.
    const bool lineGraph = std::string(scene) != "view2";
    EXPECT_EQ(run.out.find("rejected line graph settings") != std::string::npos, lineGraph);
  }
}

}  // namespace
