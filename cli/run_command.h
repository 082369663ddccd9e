#pragma once

#include <string>
#include <vector>

#include "cli/standard_streams.h"

namespace chartview {

// `chartview run`: a headless session on a virtual clock. Returns the exit code.
int runCommand(const std::vector<std::string>& args, const StandardStreams& streams = {});

}  // namespace chartview
