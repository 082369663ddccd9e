// The feed over a descriptor: reads that wait, or a poll first when the window asks only for what
// has arrived; a long line of a regular file mapped where it lies.

#include "cli/script_feed.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/options.h"

namespace chartview {

ScriptFeed::ScriptFeed(const std::optional<std::string>& script, bool inputClosed)
    : reader_([this](char* buffer, std::size_t size) { return read(buffer, size); },
              [this] { return remaining(); },
              [this](std::size_t lineStart) { return mapLine(lineStart); }) {
  if (!script) return;
  if (*script == "-") {
    if (inputClosed) throw UsageError("cannot read the script from standard input: it is closed");
    fd_ = STDIN_FILENO;
    name_ = "from standard input";
  } else {
    name_ = *script;
    fd_ = ::open(script->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw UsageError("cannot read script " + *script + ": " + std::strerror(errno));
    ownsFd_ = true;
  }
  struct stat file {};
  // Sizes count from the current offset, since standard input may already be partly read: a
  // 100-byte file at offset 40 gives fileSize_ 60 and startedAt_ 40. For a pipe fileSize_ stays
  // empty, which turns off remaining() and mapLine().
  if (::fstat(fd_, &file) == 0 && S_ISREG(file.st_mode)) {
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at >= 0 && at <= file.st_size) {
      fileSize_ = static_cast<std::size_t>(file.st_size - at);
      startedAt_ = at;
    }
  }
}

std::optional<std::size_t> ScriptFeed::remaining() const {
  // A file that grew after opening can take consumed_ past the recorded size, where the unsigned
  // subtraction would wrap.
  if (!fileSize_ || consumed_ > *fileSize_) return std::nullopt;
  return *fileSize_ - consumed_;
}

// The line, if its line break is in the file as it is now; reading goes on after it. A line
// that has not ended yet is left to the reads, which wait for the rest.
std::optional<ScriptLineReader::LineInPlace> ScriptFeed::mapLine(std::size_t lineStart) {
  struct stat file {};
  if (!fileSize_ || ::fstat(fd_, &file) != 0 || !S_ISREG(file.st_mode)) return std::nullopt;
  const off_t from = startedAt_ + static_cast<off_t>(lineStart);
  if (from >= file.st_size) return std::nullopt;
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pageSize <= 0) return std::nullopt;
  const off_t base = from - from % pageSize;
  const auto length = static_cast<std::size_t>(file.st_size - base);
  void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd_, base);
  if (mapped == MAP_FAILED) return std::nullopt;
  std::shared_ptr<const void> mapping(
      mapped, [length](const void* at) { ::munmap(const_cast<void*>(at), length); });
  const char* line = static_cast<const char*>(mapped) + (from - base);
  const std::size_t rest = length - static_cast<std::size_t>(from - base);
  const auto* lineBreak = static_cast<const char*>(std::memchr(line, '\n', rest));
  if (!lineBreak) return std::nullopt;
  const auto lineLength = static_cast<std::size_t>(lineBreak - line);
  if (::lseek(fd_, from + static_cast<off_t>(lineLength) + 1, SEEK_SET) < 0) return std::nullopt;
  consumed_ = lineStart + lineLength + 1;
  // Past the line lie its line break, the rest of the file, and the zeros that fill the last
  // page: all of it may be read.
  const std::size_t pageTail = (static_cast<std::size_t>(pageSize) - length % pageSize) % pageSize;
  const std::size_t readablePast = rest - lineLength + pageTail;
  auto text = std::make_shared<const EventText>(std::string_view(line, lineLength), readablePast,
                                                std::move(mapping), EventText::Pages::FromFile);
  return ScriptLineReader::LineInPlace{std::move(text), lineLength + 1};
}

ScriptFeed::~ScriptFeed() {
  if (ownsFd_) ::close(fd_);
}

std::size_t ScriptFeed::read(char* buffer, std::size_t size) {
  if (fd_ < 0) return 0;
  // A blocking read would stall the caller, so poll asks first with a zero timeout. Other poll
  // errors go on to the read, which reports them.
  if (!wait_) {
    pollfd ready{fd_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, 0);
    if (polled == 0 || (polled < 0 && errno == EINTR)) return ScriptLineReader::kNothingYet;
  }
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) {
      consumed_ += static_cast<std::size_t>(n);
      return static_cast<std::size_t>(n);
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN && !wait_) return ScriptLineReader::kNothingYet;
    throw ScriptReadError("cannot read script " + name_ + ": " + std::strerror(errno));
  }
}

std::optional<ScriptEntry> ScriptFeed::next() {
  wait_ = true;
  std::optional<ScriptLine> line = reader_.next();
  if (!line) return std::nullopt;
  return parser_.parse(std::move(*line));
}

std::optional<ScriptEntry> ScriptFeed::nextIfArrived() {
  wait_ = false;
  std::optional<ScriptLine> line = reader_.next();
  // No line means either that none has arrived yet or that the script is over; finished() tells
  // the two apart.
  if (!line) return std::nullopt;
  return parser_.parse(std::move(*line));
}

}  // namespace chartview
