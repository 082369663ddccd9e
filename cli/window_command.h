#pragma once

#include <string>
#include <vector>

namespace chartview {

// `chartview window`: the app in a real window, on the real clock. Returns the exit code.
int windowCommand(const std::vector<std::string>& args);

}  // namespace chartview
