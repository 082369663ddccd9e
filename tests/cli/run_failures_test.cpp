// The runner's failures as a user meets them: an output that could not be written whole
// gives exit code 1 and names it, a script that cannot be read is an error rather than an
// empty script, and nothing a script holds can write outside the output folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/run_binary.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

using chartview::testing::RunResult;

// Runs a bash script in which $CHARTVIEW starts the binary; collects what it prints.
RunResult bash(const std::string& script) {
  return chartview::testing::runCommand("CHARTVIEW='" + chartview::testing::chartviewCommand() +
                                        "' bash -c '" + script + "' 2>&1");
}

using chartview::testing::readFile;

// The output folder is a subfolder, which leaves room beside it in `dir` for files that a run must
// not touch.
class RunFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = chartview::testing::freshTestFolder("chartview-failures");
    fs::create_directories(dir / "out");
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string script(const std::string& text) {
    const fs::path path = dir / "script.jsonl";
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  fs::path dir;
};

TEST_F(RunFailures, AnOutputNotWrittenWholeExitsWithOneAndNamesIt) {
  struct Case {
    const char* what;
    std::string command;
    const char* named;
  };
  const std::string tree = script("{\"at\":0,\"tree\":\"full\"}\n");
  const Case cases[] = {
      // A dump far smaller than any stream buffer: only its close can fail.
      {"tree dump", "$CHARTVIEW run --script " + tree + " --out-dir /dev >/dev/null", "/dev/full"},
      {"host events", "$CHARTVIEW run --host-out /dev/full >/dev/null", "/dev/full"},
      {"host events into no folder", "$CHARTVIEW run --host-out /nonexistent/h.jsonl >/dev/null",
       "/nonexistent/h.jsonl"},
      {"console log", "$CHARTVIEW run --simulator --until 300 >/dev/full",
       "console log to standard output"},
      // A pipe whose reading end is closed before the run starts.
      {"broken pipe, SIGPIPE ignored",
       "perl -e \"pipe(R, W); close R; open STDOUT, q(>&W); \\$SIG{PIPE} = q(IGNORE); exec "
       "@ARGV\" $CHARTVIEW run --simulator --until 300",
       "console log to standard output"},
      {"broken pipe, SIGPIPE at its default",
       "perl -e \"pipe(R, W); close R; open STDOUT, q(>&W); \\$SIG{PIPE} = q(DEFAULT); exec "
       "@ARGV\" $CHARTVIEW run --simulator --until 300",
       "console log to standard output"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult run = bash(c.command);
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find(c.named), std::string::npos) << run.out;
  }
}

TEST_F(RunFailures, ATimeZoneThatIsNotARegularFileIsUtcNotAHang) {
  const fs::path fifo = dir / "zone-fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Appended to the colon: GCC 12 warns (falsely, -Wrestrict) on a literal plus a temporary
  // string.
  std::string colonFifo = ":";
  colonFifo += fifo.string();
  const std::string zones[] = {fifo.string(), colonFifo, "/dev/zero", dir.string()};
  for (const std::string& zone : zones) {
    SCOPED_TRACE(zone);
    // Opening the FIFO would wait for a writer that never comes: the timeout ends it with 124.
    const RunResult run =
        bash("TZ=" + zone + " timeout 20 $CHARTVIEW run --until 300 >/dev/null; echo $?");
    EXPECT_EQ(run.out, "0\n");
  }
}

TEST_F(RunFailures, AScriptThatCannotBeReadIsAnErrorNotAnEmptyScript) {
  // On Linux a directory and /proc/self/mem can both be opened for reading and fail only at the
  // read, since address 0 is not mapped. The last case starts the program with standard input
  // closed. Unreadable input gives 2, where a failed output gives 1.
  const std::pair<std::string, const char*> cases[] = {
      {"$CHARTVIEW run --script " + dir.string(), "Is a directory"},
      {"$CHARTVIEW run --script /proc/self/mem", "Input/output error"},
      {"$CHARTVIEW run --script - <&-", "standard input: it is closed"},
  };
  for (const auto& [command, why] : cases) {
    SCOPED_TRACE(command);
    const RunResult run = bash(command + " >/dev/null");
    EXPECT_EQ(run.exitCode, 2) << run.out;
    EXPECT_NE(run.out.find(why), std::string::npos) << run.out;
  }
}

TEST_F(RunFailures, MemoryIsBoundedByTheLongestLine) {
#if defined(CHARTVIEW_SANITIZED)
  GTEST_SKIP() << "the sanitizers' allocator ends the program where the heap would fail";
#endif
  if (!std::string(CHARTVIEW_EMULATOR).empty()) {
    GTEST_SKIP() << "under an emulator the address limit bounds the emulator, not the program";
  }
  // A million touches, 44 MB of script, run under an address limit of 150 MB.
  const std::string touches = (dir / "touches.jsonl").string();
  {
    std::ofstream out(touches, std::ios::binary);
    for (int i = 0; i < 1'000'000; ++i) {
      out << R"({"at":)" << i / 100 << R"(,"touch":"moved","x":)" << i % 400 << R"(,"y":500})"
          << '\n';
    }
  }
  ASSERT_GT(fs::file_size(touches), 40'000'000u);
  RunResult run = bash("ulimit -v 150000; $CHARTVIEW run --script " + touches + " >/dev/null");
  EXPECT_EQ(run.exitCode, 0) << run.out;

  // A sparse gigabyte without a line break after one good line, under a 300 MB limit.
  const std::string path = script("{\"at\":0,\"call\":\"zoomIn\"}\n");
  fs::resize_file(path, std::uintmax_t{1} << 30);
  run = bash("ulimit -v 300000; $CHARTVIEW run --script " + path + " >/dev/null");
  EXPECT_EQ(run.exitCode, 2) << run.out;
  EXPECT_NE(run.out.find("line 2: the line is too long to hold in memory"), std::string::npos)
      << run.out;
}

TEST_F(RunFailures, LinesAreCountedPastTwoToTheThirtyFirst) {
  // 2^31 + 11 empty lines, then a malformed one.
  const RunResult run = bash(
      "{ head -c 2147483659 /dev/zero | tr \"\\0\" \"\\n\"; echo \"{\\\"at\\\":\"; } | "
      "$CHARTVIEW run --script - >/dev/null");
  EXPECT_EQ(run.exitCode, 2) << run.out;
  EXPECT_NE(run.out.find("script line 2147483660: "), std::string::npos) << run.out;
}

// With descriptor 1 closed, the next file opened would normally receive that number, and log lines
// meant for standard output would land in the host events. The exact comparison catches a single
// stray line. A closed output is no failure, unlike a full one.
TEST_F(RunFailures, WithStandardOutputClosedTheLogStaysOutOfTheHostEvents) {
  const fs::path host = dir / "host.jsonl";
  const RunResult run =
      bash("$CHARTVIEW run --simulator --until 300 --host-out " + host.string() + " >&-");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(readFile(host), "{\"at\":0,\"message\":\"chart-initialized\"}\n");
}

TEST_F(RunFailures, OutputsFollowNoSymbolicLinkAndHoldNoNul) {
  fs::create_directories(dir / "elsewhere");
  fs::create_directory_symlink(dir / "elsewhere", dir / "out" / "link");
  std::ofstream(dir / "target") << "keep";
  fs::create_symlink(dir / "target", dir / "out" / "frame.png");
  struct Case {
    const char* entry;
    int exitCode;
    const char* says;
  };
  // A link is found when the output is written, giving 1, while a NUL in a name is refused when
  // the line is read, giving 2. Used as a C string, such a name would end at the NUL, so the run
  // would create "nul" or "name.png"; the checks at the end look for those.
  const Case cases[] = {
      {R"({"at":0,"snapshot":"link/escaped.png"})", 1, "symbolic link stands at link"},
      {R"({"at":0,"tree":"link/deeper/escaped.json"})", 1, "symbolic link stands at link"},
      {R"({"at":0,"snapshot":"frame.png"})", 1, "symbolic link stands at frame.png"},
      {R"({"at":0,"snapshot":"nul\u0000.svg"})", 2, "line 1: output file names may not hold a NUL"},
      {R"({"at":0,"tree":"name.png\u0000.svg"})", 2,
       "line 1: output file names may not hold a NUL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // The order of the redirections matters: standard error first takes over the captured stream,
    // then standard output is dropped, so only error messages are searched.
    const RunResult run =
        chartview::testing::runChartview("run --script " + script(std::string(c.entry) + "\n") +
                                             " --out-dir " + (dir / "out").string(),
                                         "2>&1 >/dev/null");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
  }
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
  EXPECT_EQ(readFile(dir / "target"), "keep");
  EXPECT_FALSE(fs::exists(dir / "out" / "nul"));
  EXPECT_FALSE(fs::exists(dir / "out" / "name.png"));
}

TEST_F(RunFailures, ControlCharactersOfAnEntryAreEscapedOnStandardError) {
  const RunResult run = chartview::testing::runChartview(
      "run --script " + script(R"({"at":0,"call":"a\u001b[2Jb\r\nforged\u0085"})"
                               "\n"),
      "2>&1 >/dev/null");
  EXPECT_EQ(run.exitCode, 2);
  // Escaping works on UTF-8 bytes: U+0085 is stored as c2 85 and appears as two escapes. The raw
  // string means that the backslashes are literal characters of the message.
  EXPECT_NE(run.out.find(R"(no operation "a\x1b[2Jb\r\nforged\xc2\x85" on this screen)"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(run.out.find('\r'), std::string::npos);
  // The first line break must also be the last character, so the entry cannot add a line of its
  // own to the output.
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line";
}

TEST_F(RunFailures, NumbersOutOfTheirRangeAreRefusedWhereTheyEnter) {
  // The huge values, such as 1e308, are still finite doubles, so they parse as numbers and only a
  // range check can refuse them. Up to 2^53 a double holds every whole millisecond exactly. The
  // script of the last case is written while this table is built, before the loop starts.
  const std::pair<std::string, const char*> cases[] = {
      {"run --size 0.5x0.5", "from 1 to 16384"},
      {"run --size 640x0.99", "from 1 to 16384"},
      {"run --dpi 0", "--dpi takes a number above 0"},
      {"run --dpi -160", "--dpi takes a number above 0"},
      {"run --epoch 1e300", "--epoch takes seconds of magnitude at most 1e15"},
      {"run --epoch -2e15", "--epoch takes seconds of magnitude at most 1e15"},
      {"run --until 1e308", "--until takes a time of at most 2^53 ms"},
      {"run --scene view2 --script " + script("{\"at\":1e308,\"call\":\"zoomIn\"}\n"),
       "line 1: \"at\" must be at most 2^53 ms"},
  };
  for (const auto& [args, says] : cases) {
    SCOPED_TRACE(args);
    const RunResult run = chartview::testing::runChartview(args, "2>&1 >/dev/null");
    EXPECT_EQ(run.exitCode, 2) << run.out;
    EXPECT_NE(run.out.find(says), std::string::npos) << run.out;
  }
}

TEST_F(RunFailures, AStyleTheViewRefusesIsAUsageErrorWithItsReason) {
  const std::pair<std::string, const char*> cases[] = {
      {R"({"colors":{"axis":[0,0,256]}})", "\"colors.axis\" has a component outside 0..255"},
      {R"({"theme":"sepia"})", "\"theme\" must be \"light\" or \"dark\""},
  };
  for (const auto& [style, says] : cases) {
    SCOPED_TRACE(style);
    const RunResult run =
        chartview::testing::runChartview("run --style " + script(style), "2>&1 >/dev/null");
    EXPECT_EQ(run.exitCode, 2) << run.out;
    EXPECT_NE(run.out.find(says), std::string::npos) << run.out;
  }
  const RunResult missing = chartview::testing::runChartview(
      "run --style " + (dir / "no-such-style.json").string(), "2>&1 >/dev/null");
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.out.find("cannot read the style file"), std::string::npos) << missing.out;
}

}  // namespace
