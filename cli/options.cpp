// Each number an option takes is held to the limits a host's arguments meet
// (platform/environment_limits.h), so a run refuses at the start what a view would refuse.

#include "cli/options.h"

#include <charconv>
#include <cmath>

#include "platform/environment_limits.h"

namespace chartview {

namespace {

// from_chars skips no blanks and stops at the first character it cannot use, so the end check
// rejects "12ms". It does accept "inf" and "nan", which isfinite turns away.
double parseNumber(const std::string& option, const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
    throw UsageError(option + " takes a number, not '" + text + "'");
  }
  return value;
}

}  // namespace

RunOptions parseRunOptions(const std::vector<std::string>& args) {
  RunOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--help") {
      options.help = true;
    } else if (arg == "--simulator") {
      options.simulator = true;
    } else if (arg == "--size") {
      const std::string& size = value();
      const auto x = size.find('x');
      if (x == std::string::npos) throw UsageError("--size takes WxH, not '" + size + "'");
      options.width = parseNumber(arg, size.substr(0, x));
      options.height = parseNumber(arg, size.substr(x + 1));
      if (!isContentSize(options.width) || !isContentSize(options.height)) {
        throw UsageError("--size takes a width and height from 1 to 16384");
      }
    } else if (arg == "--script") {
      options.script = value();
    } else if (arg == "--until") {
      options.until = parseNumber(arg, value());
      if (*options.until > kLatestClockMs) {
        throw UsageError("--until takes a time of at most 2^53 ms (9007199254740992)");
      }
    } else if (arg == "--epoch") {
      options.epoch = parseNumber(arg, value());
      if (!isEpochSeconds(*options.epoch)) {
        throw UsageError("--epoch takes seconds of magnitude at most 1e15");
      }
    } else if (arg == "--dpi") {
      options.dpi = parseNumber(arg, value());
      if (!isDensityDpi(options.dpi)) throw UsageError("--dpi takes a number above 0");
    } else if (arg == "--host-out") {
      options.hostOut = value();
    } else if (arg == "--out-dir") {
      options.outDir = value();
    } else if (arg == "--scene") {
      options.scene = value();
    } else if (arg == "--style") {
      options.style = value();
    } else {
      throw UsageError("unknown option '" + arg + "'");
    }
  }
  return options;
}

}  // namespace chartview
