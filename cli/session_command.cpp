#include "cli/session_command.h"

#include <unistd.h>

#include <ctime>
#include <fstream>
#include <iostream>

namespace chartview {

namespace {

// A script may carry a huge event: a file is read straight into one string of its size,
// with room to spare for the JSON parser's padding, so that the text is held only once.
std::string readAll(std::istream& in) {
  std::string text;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0) text.reserve(static_cast<std::size_t>(size) + 64);
  in.clear();
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  return text;
}

std::vector<ScriptEntry> readScript(const RunOptions& options) {
  if (!options.script) return {};
  if (*options.script == "-") return parseScript(readAll(std::cin));
  std::ifstream in(*options.script, std::ios::binary);
  if (!in) throw UsageError("cannot read script " + *options.script);
  return parseScript(readAll(in));
}

SessionOptions sessionOptions(const RunOptions& options) {
  SessionOptions session;
  Environment& env = session.env;
  env.contentWidth = env.viewableContentWidth = options.width;
  env.contentHeight = env.viewableContentHeight = options.height;
  env.simulator = options.simulator;
  env.horizontalDpi = options.dpi;
  env.epochSeconds = options.epoch ? *options.epoch : static_cast<double>(std::time(nullptr));
  env.timeZone = TimeZone::processDefault();  // the programs take the zone from TZ
  session.scene = options.scene;
  session.outDir = options.outDir;
  return session;
}

}  // namespace

int runSessionCommand(const std::string& command, const std::vector<std::string>& args,
                      const SessionBody& body) {
  const std::string prefix = "chartview " + command + ": ";
  RunOptions options;
  std::vector<ScriptEntry> entries;
  try {
    options = parseRunOptions(args);
    if (options.help) {
      std::cout << kRunUsage;
      return 0;
    }
    if (!Session::knownScene(options.scene)) {
      throw UsageError("unknown scene '" + options.scene + "'");
    }
    entries = readScript(options);
  } catch (const UsageError& e) {
    std::cerr << prefix << e.what() << '\n' << kRunUsage;
    return 2;
  } catch (const ScriptError& e) {
    std::cerr << prefix << "script " << e.what() << '\n';
    return 2;
  }

  std::ofstream hostFile;
  if (options.hostOut) {
    hostFile.open(*options.hostOut, std::ios::binary);
    if (!hostFile) {
      std::cerr << prefix << "cannot write " << *options.hostOut << '\n';
      return 2;
    }
  }

  try {
    // A console log sent to the null device is read by nobody: it is not even formatted.
    std::ostream* log = writesToNullDevice(STDOUT_FILENO) ? nullptr : &std::cout;
    Session session(sessionOptions(options), log, options.hostOut ? &hostFile : nullptr);
    for (const ScriptEntry& entry : entries) session.check(entry);
    body(session, options, entries);
  } catch (const ScriptError& e) {
    std::cout.flush();
    std::cerr << prefix << "script " << e.what() << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << prefix << e.what() << '\n';
    return 1;
  }
  std::cout.flush();
  return 0;
}

}  // namespace chartview
