#pragma once

// What `chartview run` and `chartview window` share: reading the options and the script,
// opening the host-event file, making the session, and turning failures into exit codes:
// 0 when every output was written whole, 1 when one was not (or the run failed otherwise),
// 2 for usage and script errors.

#include <functional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/script_feed.h"
#include "cli/session.h"
#include "cli/standard_streams.h"

namespace chartview {

inline constexpr int kExitOutputFailed = 1;
inline constexpr int kExitUsage = 2;

// Returns the exit code, or none for the one the session command gives.
using SessionBody = std::function<std::optional<int>(Session&, const RunOptions&, ScriptFeed&)>;

int runSessionCommand(const std::string& command, const std::vector<std::string>& args,
                      const StandardStreams& streams, const SessionBody& body);

}  // namespace chartview
