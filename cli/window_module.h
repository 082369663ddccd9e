#pragma once

// `chartview window` is built as a module of its own (chartview-window.so) beside the program.
// Only that command loads it, and with it SDL2 and the window system's libraries, which
// would otherwise be loaded (and cost start-up time) on every headless `chartview run`.

#include <string>
#include <vector>

// The module's one entry point: the window command with the arguments after "window".
extern "C" int chartview_window_command(int argc, const char* const* argv);

namespace chartview {

inline constexpr const char* kWindowModuleEntry = "chartview_window_command";

// Loads the module from the program's own folder and runs the window command in it.
// Returns the exit code; a module that cannot be loaded is reported on standard error.
int runWindowModule(const std::vector<std::string>& args);

}  // namespace chartview
