#pragma once

// What `chartview run` and `chartview window` share: reading the options and the script,
// opening the host-event file, making the session, and turning failures into exit codes
// (2 for usage and script errors, 1 for anything else).

#include <functional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/script.h"
#include "cli/session.h"

namespace chartview {

using SessionBody = std::function<void(Session&, const RunOptions&, std::vector<ScriptEntry>&)>;

int runSessionCommand(const std::string& command, const std::vector<std::string>& args,
                      const SessionBody& body);

}  // namespace chartview
