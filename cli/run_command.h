#pragma once

#include <string>
#include <vector>

namespace chartview {

// `chartview run`: a headless session on a virtual clock. Returns the exit code.
int runCommand(const std::vector<std::string>& args);

}  // namespace chartview
