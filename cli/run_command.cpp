#include "cli/run_command.h"

#include "cli/session_command.h"

namespace chartview {

int runCommand(const std::vector<std::string>& args) {
  return runSessionCommand(
      "run", args,
      [](Session& session, const RunOptions& options, std::vector<ScriptEntry>& entries) {
        // Virtual time: straight from one due timer or entry to the next.
        Platform& platform = session.platform();
        session.start();
        for (ScriptEntry& entry : entries) {
          platform.advanceTo(entry.at);
          session.perform(entry);
        }
        const double lastAt = entries.empty() ? 0 : entries.back().at;
        platform.advanceTo(options.until       ? *options.until
                           : options.simulator ? 10000
                                               : lastAt + 1000);
      });
}

}  // namespace chartview
