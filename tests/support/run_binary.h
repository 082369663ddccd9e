#pragma once

// Runs the chartview binary as other tools do, or a shell command, and collects what it
// prints.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace chartview::testing {

struct RunResult {
  int exitCode;
  std::string out;
};

// The chartview binary as a shell command line starts it: under the build's emulator where it
// was built for another processor (CHARTVIEW_EMULATOR, empty otherwise).
inline std::string chartviewCommand() {
  const std::string emulator = CHARTVIEW_EMULATOR;
  return emulator.empty() ? std::string(CHARTVIEW_BINARY) : emulator + " " + CHARTVIEW_BINARY;
}

// Runs a shell command line; collects its standard output and its exit code.
inline RunResult runCommand(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer{};
  std::size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// `args` follow the binary's name on a shell command line; `redirect` says where standard
// error goes (or swaps the two streams to read it); `environment` (NAME=value ...) comes
// before the binary's name.
inline RunResult runChartview(const std::string& args, const std::string& redirect = "2>/dev/null",
                              const std::string& environment = "") {
  return runCommand(environment + " " + chartviewCommand() + " " + args + " " + redirect);
}

}  // namespace chartview::testing
