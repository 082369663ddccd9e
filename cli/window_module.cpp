// The module's entry point, the one symbol window_module.map leaves visible.

#include "cli/window_module.h"

#include "cli/window_command.h"

extern "C" __attribute__((visibility("default"))) int chartview_window_command(
    int argc, const char* const* argv) {
  return chartview::windowCommand(std::vector<std::string>(argv, argv + argc));
}
