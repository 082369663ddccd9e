// The session runner as other tools drive it: options, script entries, outputs.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/run_binary.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

using chartview::testing::RunResult;

RunResult chartview(const std::string& args) {
  return chartview::testing::runChartview(args);
}

using chartview::testing::readFile;

class RunCommand : public ::testing::Test {
 protected:
  void SetUp() override { dir = chartview::testing::freshTestFolder("chartview-run"); }
  void TearDown() override { fs::remove_all(dir); }
  // Returns the path of a finished file, as the temporary stream closes within its statement. Each
  // call replaces the previous script.
  fs::path script(const std::string& text) {
    const fs::path path = dir / "script.jsonl";
    std::ofstream(path) << text;
    return path;
  }
  fs::path dir;
};

TEST_F(RunCommand, SimulatorPrintsTheStartUpLinesInOrder) {
  const RunResult run = chartview("run --simulator --until 300 --epoch 0");
  ASSERT_EQ(run.exitCode, 0);
  // Searching backwards from position 0 can match only at the very start, so this tests a prefix
  // and leaves the rest of the log open.
  EXPECT_EQ(run.out.rfind("creating purple circle\nRuntime dispatch\nLISTENER\n"
                          "sent chart-initialized event\nfirst call to chart\n"
                          "content width, height: \t640\t960\n",
                          0),
            0u)
      << run.out.substr(0, 300);
}

TEST_F(RunCommand, TimeLabelsShowTheZoneThatTZNames) {
  // The simulator's first chart starts at 15:50 UTC, and the log writes its first label.
  const std::pair<const char*, const char*> cases[] = {
      {"TZ=UTC", "\n3:50pm\tnil\n"},
      {"TZ=Asia/Kolkata", "\n9:20pm\tnil\n"},
      {"TZ=:America/New_York", "\n10:50am\tnil\n"},
  };
  for (const auto& [environment, firstLabel] : cases) {
    const RunResult run =
        chartview::testing::runChartview("run --simulator --until 300", "2>/dev/null", environment);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find(firstLabel), std::string::npos) << environment;
  }
}

// The script has an empty line, which must be skipped, and three outputs at the same time, which
// must all be written. The two snapshots differ in extension and in folder; "frames" does not
// exist before the run.
TEST_F(RunCommand, ScriptedEventsSnapshotsAndHostEvents) {
  const fs::path s =
      script(R"({"at":0,"event":"barChartSetData","otherKey":{"bars":[{"xLabel":1,"y":3}]}})"
             "\n"
             "\n"
             R"({"at":250,"snapshot":"frames/a.png"})"
             "\n"
             R"({"at":250,"snapshot":"a.svg"})"
             "\n"
             R"({"at":250,"tree":"tree.json"})"
             "\n");
  const RunResult run = chartview("run --size 300x200 --script " + s.string() + " --out-dir " +
                                  dir.string() + " --host-out " + (dir / "host.jsonl").string());
  ASSERT_EQ(run.exitCode, 0);
  // file_size throws when there is no such file, which also fails the test.
  EXPECT_TRUE(fs::file_size(dir / "frames" / "a.png") > 0);
  EXPECT_NE(readFile(dir / "a.svg").find("<svg"), std::string::npos);
  const std::string tree = readFile(dir / "tree.json");
  EXPECT_EQ(tree.rfind(R"({"type":"stage","children":[{"type":"rect")", 0), 0u);
  EXPECT_NE(tree.find(R"("type":"container")"), std::string::npos);
  // Snapshots and tree dumps leave no trace in the host events.
  EXPECT_EQ(readFile(dir / "host.jsonl"), "{\"at\":0,\"message\":\"chart-initialized\"}\n");
  EXPECT_NE(run.out.find("first call to chart"), std::string::npos);
}

TEST_F(RunCommand, UsageErrorsExitWithTwo) {
  // In order: no command, an unknown command, a size with one dimension, a time that is not a
  // number, an unknown option and a script that does not exist.
  for (const char* args : {"", "walk", "run --size 10", "run --until soon", "run --bogus",
                           "run --script /nonexistent/file"}) {
    EXPECT_EQ(chartview(args).exitCode, 2) << args;
  }
}

TEST_F(RunCommand, AnEventNestedBeyondTheHostsLimitIsTheAppsToRefuse) {
  // The 70 nested arrays alone exceed the limit of 64. The script line is still valid JSON, so the
  // runner must pass it on; the app's refusal shows up in the log and the run ends with 0.
  const std::string deep = std::string(70, '[') + std::string(70, ']');
  const fs::path s = script(
      "{\"at\":0,\"event\":\"barChartSetData\",\"otherKey\":{\"bars\":[{\"y\":1,\"d\":" + deep +
      "}]}}\n");
  const RunResult run =
      chartview::testing::runChartview("run --script " + s.string() + " --out-dir " + dir.string());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("rejected barChartSetData: nesting deeper than 64"), std::string::npos)
      << run.out;
}

TEST_F(RunCommand, MalformedScriptLinesAreNamed) {
  // The first two cases put the bad entry after a good one, so the number must come from counting
  // lines. The second fails because time goes back from 5 to 4. The others have an unknown touch
  // phase, nothing to do, an unknown call, or an output name that leaves the folder.
  const std::pair<std::string, std::string> cases[] = {
      {"{\"at\":0,\"snapshot\":\"a.png\"}\n{\"at\":\n", "line 2"},
      {"{\"at\":5,\"tree\":\"a.json\"}\n{\"at\":4,\"tree\":\"b.json\"}\n", "line 2"},
      {"{\"at\":0,\"touch\":\"pressed\",\"x\":1,\"y\":1}\n", "line 1"},
      {"{\"at\":0}\n", "line 1"},
      {"{\"at\":0,\"call\":\"explode\"}\n", "line 1"},
      {"{\"at\":0,\"snapshot\":\"../escape.png\"}\n", "line 1"},
      {"{\"at\":0,\"tree\":\"/tmp/abs.json\"}\n", "line 1"},
  };
  for (const auto& [text, where] : cases) {
    SCOPED_TRACE(text);
    const fs::path s = script(text);
    const RunResult run = chartview::testing::runChartview(
        "run --script " + s.string() + " --out-dir " + dir.string(), "2>&1 >/dev/null");
    const std::string& err = run.out;
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(err.find(where), std::string::npos) << err;
  }
  // "../escape.png" would have landed beside the test folder, so the exit code alone would not
  // prove that nothing was written.
  EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.png"));
}

}  // namespace
