#pragma once

#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/script.h"
#include "cli/session.h"

namespace chartview {

// `chartview run`: a headless session on a virtual clock. Returns the exit code.
int runCommand(const std::vector<std::string>& args);

// Shared with `chartview window`.
SessionOptions sessionOptions(const RunOptions& options);
std::vector<ScriptEntry> readScript(const RunOptions& options);

}  // namespace chartview
