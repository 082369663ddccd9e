#include "cli/run_command.h"

#include "cli/session_command.h"

namespace chartview {

int runCommand(const std::vector<std::string>& args) {
  return runSessionCommand(
      "run", args,
      [](Session& session, const RunOptions& options, std::vector<ScriptEntry>& entries) {
        // Virtual time: straight from one due timer or entry to the next.
        Timers& timers = session.platform().timers;
        session.start();
        for (ScriptEntry& entry : entries) {
          timers.advanceTo(entry.at);
          session.perform(entry);
        }
        const double lastAt = entries.empty() ? 0 : entries.back().at;
        timers.advanceTo(options.until       ? *options.until
                         : options.simulator ? 10000
                                             : lastAt + 1000);
      });
}

}  // namespace chartview
