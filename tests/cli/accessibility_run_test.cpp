// The runner's selection calls and accessibility output, as a tool checks the model without
// a host.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/run_binary.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

using chartview::testing::readFile;

// Gives each test a fresh folder that holds the script, the host events and whatever the run
// writes, and deletes it afterwards.
class RunAccessibility : public ::testing::Test {
 protected:
  void SetUp() override { dir = chartview::testing::freshTestFolder("chartview-a11y"); }
  void TearDown() override { fs::remove_all(dir); }
  chartview::testing::RunResult run(const std::string& scene, const std::string& script) {
    const fs::path path = dir / "script.jsonl";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the binary starts. A second run in the same test overwrites it.
    std::ofstream(path) << script;
    return chartview::testing::runChartview("run --size 300x200 --scene " + scene + " --script " +
                                            path.string() + " --out-dir " + dir.string() +
                                            " --host-out " + (dir / "host.jsonl").string());
  }
  fs::path dir;
};

// Bars are counted from 0, so selectBar 1 picks the bar with y 8 and sends its record to the host.
// The model is written at 310, between selecting and clearing, which is why that bar reads as
// selected. Index 2 is past the end: it is logged, sends nothing and leaves the exit code at 0.
TEST_F(RunAccessibility, SelectionCallsReachTheHostAndTheModelIsWrittenUnderTheOutDir) {
  const auto result = run(
      "app",
      R"({"at":0,"event":"barChartSetData","otherKey":{"bars":[{"xLabel":1,"y":3},{"y":8,"t":1}]}})"
      "\n"
      R"({"at":300,"call":"selectBar","args":[1]})"
      "\n"
      R"({"at":310,"accessibility":"out/a11y.json"})"
      "\n"
      R"({"at":320,"call":"clearSelection"})"
      "\n"
      R"({"at":330,"call":"selectBar","args":[2]})"
      "\n");
  ASSERT_EQ(result.exitCode, 0) << result.out;
  EXPECT_EQ(readFile(dir / "host.jsonl"),
            "{\"at\":0,\"message\":\"chart-initialized\"}\n"
            "{\"at\":300,\"data\":{\"y\":8,\"t\":1}}\n"
            "{\"at\":320,\"message\":\"touch-up\"}\n");
  // A bar that is not there is the chart's to refuse, in its log.
  EXPECT_NE(result.out.find("selectBar: no bar 2 on this chart"), std::string::npos);
  // The test does not create the "out" folder; the run has to.
  const std::string model = readFile(dir / "out" / "a11y.json");
  EXPECT_EQ(model.rfind(R"({"summary":{"role":"chart","chartType":"usual","count":2,)", 0), 0u)
      << model;
  // The "1 d." part comes from xLabel, which the second bar lacks, so that bar's label starts with
  // its value.
  EXPECT_NE(model.find(R"("label":"1 d., 3 km., 1 of 2","value":3,"selected":false})"),
            std::string::npos)
      << model;
  EXPECT_NE(model.find(R"("label":"8 km., 2 of 2","value":8,"selected":true}]})"),
            std::string::npos)
      << model;
  EXPECT_EQ(model.back(), '\n');
}

TEST_F(RunAccessibility, TheLineGraphHasNodesButNoSelection) {
  auto result = run("linegraph", R"({"at":0,"accessibility":"graph.json"})"
                                 "\n");
  ASSERT_EQ(result.exitCode, 0) << result.out;
  EXPECT_NE(readFile(dir / "graph.json").find(R"("chartType":"line","count":6)"),
            std::string::npos);
  // Unlike a bar index out of range, a call that this scene does not offer fails the whole run.
  result = run("linegraph", R"({"at":0,"call":"selectBar","args":[0]})"
                            "\n");
  EXPECT_NE(result.exitCode, 0);
}

TEST_F(RunAccessibility, TheOutputNameIsHeldToTheOutDir) {
  for (const char* name : {"../escaped.json", "/tmp/abs.json"}) {
    const auto result = run("app", std::string(R"({"at":0,"accessibility":")") + name + "\"}\n");
    EXPECT_NE(result.exitCode, 0) << name;
  }
  // This is where the "../" name would have landed.
  EXPECT_FALSE(fs::exists(dir.parent_path() / "escaped.json"));
}

}  // namespace
