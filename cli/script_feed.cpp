#include "cli/script_feed.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/options.h"

namespace chartview {

ScriptFeed::ScriptFeed(const std::optional<std::string>& script, bool inputClosed)
    : reader_([this](char* buffer, std::size_t size) { return read(buffer, size); },
              [this] { return remaining(); }) {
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
  if (::fstat(fd_, &file) == 0 && S_ISREG(file.st_mode)) {
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at >= 0 && at <= file.st_size) fileSize_ = static_cast<std::size_t>(file.st_size - at);
  }
}

std::optional<std::size_t> ScriptFeed::remaining() const {
  if (!fileSize_ || consumed_ > *fileSize_) return std::nullopt;
  return *fileSize_ - consumed_;
}

ScriptFeed::~ScriptFeed() {
  if (ownsFd_) ::close(fd_);
}

std::size_t ScriptFeed::read(char* buffer, std::size_t size) {
  if (fd_ < 0) return 0;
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
  if (!line) return std::nullopt;
  return parser_.parse(std::move(*line));
}

}  // namespace chartview
