#pragma once

// The parsers a reader keeps from event to event, with the copies they index: their buffers
// grow once, to the largest event, and are let go of after a huge one.

#include <memory>
#include <string>
#include <vector>

#include "app/reader/json_values.h"

namespace chartview::reading {

struct PartParser {
  od::parser parser;
  std::string window;
};

struct Parsers {
  od::parser whole;
  // For events read in windows: the windows' parser and text, and the event's text with its
  // list of bars left out.
  od::parser windowParser;
  std::string window, outline;
  // For a list read in parts, the same for each part but the first, which is read with the
  // windows' parser.
  std::vector<std::unique_ptr<PartParser>> parts;
};

}  // namespace chartview::reading
