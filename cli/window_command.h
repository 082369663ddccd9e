#pragma once

// The window command, built into the window module alone (window_module.h), so that only the module
// links SDL2.

#include <string>
#include <vector>

#include "cli/standard_streams.h"

namespace chartview {

// `chartview window`: the app in a real window, on the real clock. Returns the exit code.
int windowCommand(const std::vector<std::string>& args, const StandardStreams& streams = {});

}  // namespace chartview
