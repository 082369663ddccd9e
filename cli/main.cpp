#include <iostream>
#include <string>
#include <vector>

#include "cli/run_command.h"
#include "cli/window_module.h"

namespace {

constexpr const char* kUsage =
    "usage: chartview run [options]      a headless session on a virtual clock\n"
    "       chartview window [options]   the same in a real window, on the real clock\n";

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "run") return chartview::runCommand(rest);
  if (args[0] == "window") return chartview::runWindowModule(rest);
  std::cerr << "chartview: unknown command '" << args[0] << "'\n" << kUsage;
  return 2;
}
