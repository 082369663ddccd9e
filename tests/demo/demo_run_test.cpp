// The demo screens as the session runner shows them.

#include <gtest/gtest.h>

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
  const fs::path path = fs::temp_directory_path() / ("chartview-demo-" + name + ".jsonl");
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
    EXPECT_NE(zoomed.out.find("\n2\n1\n"), std::string::npos) << zoomed.out;
    EXPECT_EQ(
        chartviewRun(std::string("--scene ") + scene + " --script " + append.string()).exitCode, 2);
  }
  fs::remove(zoom);
  fs::remove(append);
}

TEST(DemoRun, AContentTooSmallForTheLineGraphLeavesItUndrawnAndTheRunWhole) {
  for (const char* scene : {"linegraph", "view1", "view2"}) {
    SCOPED_TRACE(scene);
    const RunResult run =
        chartviewRun(std::string("--epoch 0 --size 640x50 --until 4100 --scene ") + scene);
    EXPECT_EQ(run.exitCode, 0);
    const bool lineGraph = std::string(scene) != "view2";
    EXPECT_EQ(run.out.find("rejected line graph settings") != std::string::npos, lineGraph);
  }
}

}  // namespace
