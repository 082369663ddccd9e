#pragma once

// The entries of the script that --script names, read as they arrive: a script that never
// ends runs as it comes, and only the line being read is held. A long line of a regular file
// is mapped, not copied (ScriptLineReader::MapLine); it must then not be cut short while the
// run goes on, since the pages it lost would no longer be there to read.

#include <sys/types.h>

#include <optional>
#include <string>

#include "cli/script.h"

namespace chartview {

class ScriptFeed {
 public:
  // Without a script the feed has no entries. "-" reads standard input, unless it was closed
  // when the program started. Throws UsageError when the script cannot be opened.
  ScriptFeed(const std::optional<std::string>& script, bool inputClosed);
  ~ScriptFeed();
  ScriptFeed(const ScriptFeed&) = delete;
  ScriptFeed& operator=(const ScriptFeed&) = delete;

  // The next entry, waiting until its line has arrived; none at the end. Throws ScriptError
  // for a malformed line and ScriptReadError when the script cannot be read.
  std::optional<ScriptEntry> next();
  // The next entry if its whole line has arrived, without waiting.
  std::optional<ScriptEntry> nextIfArrived();
  // Every entry has been read.
  bool finished() const { return reader_.finished(); }

 private:
  std::size_t read(char* buffer, std::size_t size);
  std::optional<std::size_t> remaining() const;
  std::optional<ScriptLineReader::LineInPlace> mapLine(std::size_t lineStart);
  int fd_ = -1;
  // A regular file's size from where reading it began, and that place; none for a pipe or a
  // terminal.
  std::optional<std::size_t> fileSize_;
  off_t startedAt_ = 0;
  std::size_t consumed_ = 0;
  bool ownsFd_ = false;
  bool wait_ = true;
  std::string name_;
  ScriptLineReader reader_;
  ScriptParser parser_;
};

}  // namespace chartview
