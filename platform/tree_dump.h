#pragma once

// The display tree written as JSON, as a script's "tree" entry saves it and the tests and fuzzers
// compare it; beside it the JSON string writer that the screen reader's document uses too.

#include <string>
#include <string_view>

#include "platform/display.h"

namespace chartview {

// The text as a JSON string, quotes included; control characters as \u escapes.
void appendJsonString(std::string& out, std::string_view text);

// The display tree as JSON: {"type":"stage","children":[...]}, every node with its type,
// position, anchor, alpha, size, bounds on the stage ([xMin, yMin, xMax, yMax]) and whether
// it takes touches, plus what its kind draws. Colours are written at their stored precision.
std::string dumpTree(const Group& stage, double nowMs);

}  // namespace chartview
