#pragma once

// Session scripts: JSON Lines, one entry a line, each with "at" (ms, not decreasing) and one
// action: "event", "touch", "snapshot", "tree", "accessibility" or "call".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/environment_limits.h"
#include "platform/event_text.h"
#include "platform/events.h"
#include "platform/touch.h"

namespace chartview {

struct HandedReading;  // app/reader/handed_reading.h

struct ScriptEntry {
  enum class Kind { Event, Touch, Snapshot, Tree, Accessibility, Call };
  Kind kind = Kind::Event;
  double at = 0;
  std::int64_t line = 0;
  std::string name;   // event name, output file, or call name
  SharedText fields;  // an event's whole record, as written
  // The reading of `fields` made while checking the line; it goes with the event when sent.
  std::shared_ptr<const HandedReading> parsed;
  TouchPhase phase = TouchPhase::Began;
  double x = 0, y = 0;
  std::vector<double> args;
};

struct ScriptError : std::runtime_error {
  ScriptError(std::int64_t lineNumber, const std::string& what)
      : std::runtime_error("line " + std::to_string(lineNumber) + ": " + what), line(lineNumber) {}
  std::int64_t line;
};

// The script's bytes could not be read (a folder, a device that refuses, a closed stream).
struct ScriptReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One line of the script's text, numbered from 1, without its line break.
struct ScriptLine {
  SharedText text;
  std::int64_t number = 0;
};

// Splits a stream of bytes into lines as they arrive, holding only the line being read.
// Lines of nothing but blanks are skipped.
class ScriptLineReader {
 public:
  // Reads up to `size` bytes into `buffer`: 0 at the end, kNothingYet when no byte has
  // arrived yet. Throws ScriptReadError when the bytes cannot be read.
  using Source = std::function<std::size_t(char* buffer, std::size_t size)>;
  static constexpr std::size_t kNothingYet = static_cast<std::size_t>(-1);
  // How many bytes are still to come, where the source knows it (a file's size, less what
  // was read). A long line is then held in one allocation of its size, not grown to it.
  using Remaining = std::function<std::optional<std::size_t>()>;
  // A long line read where it lies in a mapped file instead of copied out: the line that
  // begins `lineStart` bytes after the first the reader was given, and how many bytes it
  // takes with its line break, after which the source goes on. None where it cannot be.
  struct LineInPlace {
    SharedText text;
    std::size_t bytes = 0;
  };
  using MapLine = std::function<std::optional<LineInPlace>(std::size_t lineStart)>;
  explicit ScriptLineReader(Source source, Remaining remaining = nullptr,
                            MapLine mapLine = nullptr);

  // The next whole line, or none at the end of the bytes or while the rest of the line has
  // not arrived. A line too long to hold in memory is a ScriptError naming it.
  std::optional<ScriptLine> next();
  // Every line has been read.
  bool finished() const;

 private:
  bool fill();
  std::optional<ScriptLine> takeLineInPlace(std::int64_t number);
  void reserveForLongLine(std::size_t inBuffer);
  Source source_;
  Remaining remaining_;
  MapLine mapLine_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0, end_ = 0;
  std::size_t given_ = 0;  // bytes the source gave, up to the buffer's end
  bool atEnd_ = false;
  bool collecting_ = false;    // `line_` holds the start of a line
  bool inPlaceTried_ = false;  // the line being collected was asked of `mapLine_`
  std::string line_;
  std::int64_t lineNumber_ = 0;
};

// Turns script lines into entries, checking each line and that "at" never decreases.
class ScriptParser {
 public:
  ScriptParser();
  ~ScriptParser();
  ScriptParser(const ScriptParser&) = delete;
  ScriptParser& operator=(const ScriptParser&) = delete;

  // Throws ScriptError naming the line when it is malformed. An event line keeps the line's
  // text as its record.
  ScriptEntry parse(ScriptLine line);

 private:
  struct Parsers;
  std::unique_ptr<Parsers> parsers_;
  std::optional<double> lastAt_;
};

// A whole script held in memory, read entry by entry.
std::vector<ScriptEntry> parseScript(std::string text);

}  // namespace chartview
