#pragma once

// The options that `chartview run` and `chartview window` both take, and the usage text that lists
// them.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace chartview {

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct RunOptions {
  bool simulator = false;
  double width = 640, height = 960;
  std::optional<std::string> script;  // a file, or "-" for standard input
  std::optional<double> until;
  std::optional<double> epoch;
  double dpi = 160;
  std::optional<std::string> hostOut;
  std::string outDir = ".";
  std::string scene = "app";
  std::optional<std::string> style;  // a file holding the charts' style as JSON
  bool help = false;
};

// Throws UsageError for anything it does not take.
RunOptions parseRunOptions(const std::vector<std::string>& args);

inline constexpr const char* kRunUsage =
    "usage: chartview run [--simulator] [--size WxH] [--script FILE|-] [--until MS]\n"
    "                     [--epoch SECONDS] [--dpi N] [--host-out FILE] [--out-dir DIR]\n"
    "                     [--scene app|linegraph|view1|view2] [--style FILE]\n";

}  // namespace chartview
