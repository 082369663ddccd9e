// Failures are sorted into exit codes by their type; the console log is flushed first, so that a
// message comes after what the run logged.

#include "cli/session_command.h"

#include <unistd.h>

#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <optional>

#include "cli/output_files.h"
#include "cli/printable.h"

namespace chartview {

namespace {

SessionOptions sessionOptions(const RunOptions& options) {
  SessionOptions session;
  // Without a given epoch the app starts from the current wall-clock time, so only a given one
  // makes that input repeatable.
  session.env =
      frontendEnvironment(options.width, options.height, options.simulator, options.dpi,
                          options.epoch ? *options.epoch : static_cast<double>(std::time(nullptr)));
  session.scene = options.scene;
  session.outDir = options.outDir;
  return session;
}

// The style file's text, applied before the session starts; the app logs why it refuses one.
void applyStyleFile(Session& session, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) throw UsageError("cannot read the style file '" + path + "'");
  if (const auto reason = session.app().setStyle(text)) {
    throw UsageError("--style " + path + ": " + *reason);
  }
}

}  // namespace

int runSessionCommand(const std::string& command, const std::vector<std::string>& args,
                      const StandardStreams& streams, const SessionBody& body) {
  const std::string prefix = "chartview " + command + ": ";
  // What the log said so far comes before the message.
  const auto fail = [&](int code, const std::string& message, bool showUsage = false) {
    std::cout.flush();
    std::cerr << prefix << printable(message) << '\n';
    if (showUsage) std::cerr << kRunUsage;
    return code;
  };
  RunOptions options;
  try {
    options = parseRunOptions(args);
    if (options.help) {
      std::cout << kRunUsage << std::flush;
      return std::cout ? 0 : kExitOutputFailed;
    }
    if (!Session::knownScene(options.scene)) {
      throw UsageError("unknown scene '" + options.scene + "'");
    }
  } catch (const UsageError& e) {
    return fail(kExitUsage, e.what(), true);
  }

  try {
    ScriptFeed feed(options.script, streams.inputClosed);
    std::optional<OutputFile> hostFile;
    if (options.hostOut) hostFile = OutputFile::open(*options.hostOut);
    // A console log sent to the null device is read by nobody: it is not even formatted.
    std::ostream* log = writesToNullDevice(STDOUT_FILENO) ? nullptr : &std::cout;
    std::optional<int> code;
    {
      Session session(sessionOptions(options), log, hostFile ? &*hostFile : nullptr);
      if (options.style) applyStyleFile(session, *options.style);
      code = body(session, options, feed);
      session.checkOutputs();
    }
    if (!std::cout.flush()) throw OutputError("cannot write the console log to standard output");
    if (hostFile) hostFile->close();
    return code.value_or(0);
  } catch (const UsageError& e) {
    return fail(kExitUsage, e.what(), true);
  } catch (const ScriptError& e) {
    return fail(kExitUsage, std::string("script ") + e.what());
  } catch (const ScriptReadError& e) {
    return fail(kExitUsage, e.what());
  } catch (const std::bad_alloc&) {
    return fail(kExitOutputFailed, "out of memory");
  } catch (const std::exception& e) {
    return fail(kExitOutputFailed, e.what());
  }
}

}  // namespace chartview
