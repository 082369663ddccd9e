#pragma once

// Session scripts: JSON Lines, one entry a line, each with "at" (ms, not decreasing) and one
// action: "event", "touch", "snapshot", "tree" or "call".

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/touch.h"

namespace chartview {

struct ScriptEntry {
  enum class Kind { Event, Touch, Snapshot, Tree, Call };
  Kind kind = Kind::Event;
  double at = 0;
  int line = 0;
  std::string name;                           // event name, output file, or call name
  std::shared_ptr<const std::string> fields;  // an event's whole record, as written
  // The parse of `fields` made while checking the line; it goes with the event when sent.
  std::shared_ptr<const ParsedFields> parsed;
  TouchPhase phase = TouchPhase::Began;
  double x = 0, y = 0;
  std::vector<double> args;
};

struct ScriptError : std::runtime_error {
  ScriptError(int lineNumber, const std::string& what)
      : std::runtime_error("line " + std::to_string(lineNumber) + ": " + what), line(lineNumber) {}
  int line;
};

// Throws ScriptError naming the first malformed line. The text is taken over: an event line
// that makes up most of it keeps its buffer.
std::vector<ScriptEntry> parseScript(std::string text);

}  // namespace chartview
