#pragma once

// The headless command: the session on a virtual clock, so that a run costs its work and not the
// time its script spans.

#include <string>
#include <vector>

#include "cli/standard_streams.h"

namespace chartview {

// `chartview run`: a headless session on a virtual clock. Returns the exit code.
int runCommand(const std::vector<std::string>& args, const StandardStreams& streams = {});

}  // namespace chartview
