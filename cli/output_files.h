#pragma once

// The files a session writes: opened under the output folder without following a symbolic
// link on the way or leaving the folder, and closed with every write checked, so that an
// output is reported written only when all of it is.

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace chartview {

// An output could not be written whole. The message names it.
struct OutputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Why `name` cannot name a file under the output folder, if it cannot: empty, absolute, with
// a ".." part or a NUL.
std::optional<std::string> outputNameProblem(std::string_view name);

class OutputFile {
 public:
  // Opens `name` (relative, see outputNameProblem) under `folder` for writing, making the
  // folders on the way. The folder itself may be reached through symbolic links; below it
  // none is followed, and a link where the file goes is not written through.
  static OutputFile openUnder(const std::string& folder, const std::string& name);
  // Opens a file the user named, as the user named it.
  static OutputFile open(const std::string& path);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  ~OutputFile();

  std::FILE* stream() const { return file_; }
  const std::string& name() const { return name_; }
  // Throws OutputError when a write has failed so far.
  void write(std::string_view text);
  void flush();
  // Throws OutputError when any write, or the closing, failed.
  void close();

 private:
  OutputFile(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {}
  [[noreturn]] void fail(int error);
  std::FILE* file_;
  std::string name_;
};

}  // namespace chartview
