// The run's loop: each entry at its time, then the clock on to --until, or to 10 s for the
// simulator, or to a second past the last entry.

#include "cli/run_command.h"

#include <algorithm>

#include "cli/session_command.h"

namespace chartview {

int runCommand(const std::vector<std::string>& args, const StandardStreams& streams) {
  return runSessionCommand(
      "run", args, streams,
      [](Session& session, const RunOptions& options, ScriptFeed& feed) -> std::optional<int> {
        // Virtual time: straight from one due timer or entry to the next.
        Platform& platform = session.platform();
        session.start();
        session.checkOutputs();
        double lastAt = 0;
        while (std::optional<ScriptEntry> entry = feed.next()) {
          platform.advanceTo(entry->at);
          session.perform(*entry);
          session.checkOutputs();
          lastAt = entry->at;
        }
        // Without --until or --simulator, a last entry at 5000 ends the session at 6000, and an
        // empty script ends it at 1000.
        platform.advanceTo(options.until       ? *options.until
                           : options.simulator ? 10000
                                               : std::min(lastAt + 1000, kLatestClockMs));
        return std::nullopt;
      });
}

}  // namespace chartview
