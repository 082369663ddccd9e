// The chartview program: hands its arguments to `run`, or to the window module for `window`, and
// turns a failure that escapes either into one line on standard error and exit code 1.

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/printable.h"
#include "cli/run_command.h"
#include "cli/standard_streams.h"
#include "cli/window_module.h"

namespace {

constexpr const char* kUsage =
    "usage: chartview run [options]      a headless session on a virtual clock\n"
    "       chartview window [options]   the same in a real window, on the real clock\n";

int run(int argc, char** argv) {
  // A reader that went away makes a write fail with EPIPE, which ends the run with exit 1 and
  // the output it names; by default the signal would end it first, silently, with 141.
  std::signal(SIGPIPE, SIG_IGN);
  const chartview::StandardStreams streams = chartview::reserveStandardStreams();
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "run") return chartview::runCommand(rest, streams);
  // The module finds descriptors 0 to 2 held open; a standard input that was closed reads
  // as an empty script there.
  if (args[0] == "window") return chartview::runWindowModule(rest);
  std::cerr << "chartview: unknown command '" << chartview::printable(args[0]) << "'\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Whatever escapes the commands still ends in a message and an exit code.
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Straight to the descriptor: memory ran out perhaps while the streams were being set
    // up, which leaves std::cerr unable to write, and this message allocates nothing.
    const char* message = "chartview: out of memory\n";
    if (write(STDERR_FILENO, message, std::strlen(message)) < 0) return 1;
  } catch (const std::exception& e) {
    std::cerr << "chartview: " << chartview::printable(e.what()) << '\n';
  } catch (...) {
    std::cerr << "chartview: failed\n";
  }
  return 1;
}
