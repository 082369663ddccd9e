// The demo screens as the session runner shows them.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode;
  std::string out;
};

RunResult chartviewRun(const std::string& args) {
  const std::string command = std::string(CHARTVIEW_BINARY) + " run " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer{};
  std::size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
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
